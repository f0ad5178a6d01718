// The public header compiled as a host built the platform's way compiles it, and linked to the
// module's import library: a class derived from each interface class calls that class's four
// special members by the names the platform's compiler gives them, so the link fails when the
// module's names differ from the compiler's. The root view is then used through the header's own
// declaration of its table.
#include "korvane/av/av_interfaces.h"

#include "host_check.h"
#include "host_support.h"

namespace probe {
using namespace korvane::av;

#define AV_INTERFACE(Class, Base, slots, mixins)                           \
  struct Class##Probe : Class {                                            \
    Class##Probe();                                                        \
    Class##Probe(const Class##Probe& other);                               \
    Class##Probe& operator=(const Class##Probe& other);                    \
    ~Class##Probe() override;                                              \
  };                                                                       \
  Class##Probe::Class##Probe() {}                                          \
  Class##Probe::Class##Probe(const Class##Probe& other) : Class(other) {}  \
  Class##Probe& Class##Probe::operator=(const Class##Probe& other) {       \
    Class::operator=(other);                                               \
    return *this;                                                          \
  }                                                                        \
  Class##Probe::~Class##Probe() {}
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

}  // namespace probe

void TestHeaderAsAHostSeesIt() {
  using korvane::av::AVVideoRootView;
  AVVideoRootView* byMember = AVVideoRootView::CreateInstance();
  AVVideoRootView* byName = AVAPI_CreateInstance();
  HOST_CHECK(byMember != nullptr && byName != nullptr && byMember != byName);
  HOST_CHECK_EQ(byMember->GetRendererKind(), 2);
  HOST_CHECK_EQ(byName->GetViewCount(), 0);
  HOST_CHECK(!byName->Init(nullptr));
  byMember->Release();
  byName->Release();
}
