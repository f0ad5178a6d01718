// Every interface class has the bases that the class list gives, in that order, each part one
// dispatch pointer after the one before. The type information that the module exports says so
// to any host.
#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "korvane/av/av_interfaces.h"

namespace korvane::av {
namespace {

struct Base {
  std::string name;
  std::ptrdiff_t offset;  // in dispatch pointers
  bool operator==(const Base& other) const { return name == other.name && offset == other.offset; }
};

std::ostream& operator<<(std::ostream& out, const Base& base) {
  return out << base.name << " at " << base.offset;
}

std::string NameOf(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 ? demangled : type.name();
  std::free(demangled);
  return name.substr(name.rfind(':') + 1);
}

// The direct bases that the type information lists, in order.
std::vector<Base> BasesOf(const std::type_info& type) {
  const auto pointer = static_cast<std::ptrdiff_t>(sizeof(void*));
  if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
    return {{NameOf(*single->__base_type), 0}};
  }
  std::vector<Base> bases;
  if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
    for (unsigned i = 0; i < multiple->__base_count; ++i) {
      const abi::__base_class_type_info& base = multiple->__base_info[i];
      EXPECT_TRUE(base.__is_public_p());
      EXPECT_FALSE(base.__is_virtual_p());
      bases.push_back({NameOf(*base.__base_type), base.__offset() / pointer});
    }
  }
  return bases;
}

// The bases that the class list gives: the primary base, if any, then the mix-in parts.
std::vector<Base> ListedBases(const std::string& primary, int mixins) {
  std::vector<Base> bases;
  if (primary != "AV_NO_BASE") bases.push_back({primary, 0});
  if (mixins >= 1) bases.push_back({"AVSupportVideoPreview", 1});
  if (mixins >= 2) bases.push_back({"AVSupportVideoPreTreatment", 2});
  return bases;
}

// An interface object is its dispatch pointers: the primary one and one a mix-in part.
#define AV_INTERFACE(Class, base, slots, mixins) \
  static_assert(sizeof(Class) == (1 + (mixins)) * sizeof(void*));
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

TEST(InterfaceBases, EachClassHasItsBasesInOrderOnePointerApart) {
  const struct {
    const std::type_info& type;
    const char* primary;
    int mixins;
  } cases[] = {
#define AV_INTERFACE(Class, base, slots, mixins) {typeid(Class), #base, mixins},
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.type));
    EXPECT_EQ(BasesOf(c.type), ListedBases(c.primary, c.mixins));
  }
}

}  // namespace
}  // namespace korvane::av
