// Every interface class has its bases in the published order, each part one dispatch pointer
// after the one before. The type information that the module exports says so to any host.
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

TEST(InterfaceBases, EachClassHasItsBasesInOrderOnePointerApart) {
  const std::vector<Base> none;
  const std::vector<Base> audio = {{"AVAudioDevice", 0}};
  const std::vector<Base> video = {{"AVVideoDevice", 0}};
  const std::vector<Base> preview = {{"AVVideoDevice", 0}, {"AVSupportVideoPreview", 1}};
  const std::vector<Base> both = {
      {"AVVideoDevice", 0}, {"AVSupportVideoPreview", 1}, {"AVSupportVideoPreTreatment", 2}};
  const struct {
    const std::type_info& type;
    std::vector<Base> bases;
  } cases[] = {
      {typeid(AVEndpoint), none},
      {typeid(AVDevice), none},
      {typeid(AVAudioDevice), {{"AVDevice", 0}}},
      {typeid(AVRemoteAudioDevice), audio},
      {typeid(AVMicDevice), audio},
      {typeid(AVPlayerDevice), audio},
      {typeid(AVAccompanyDevice), audio},
      {typeid(AVVideoDevice), {{"AVDevice", 0}}},
      {typeid(AVSupportVideoPreview), none},
      {typeid(AVSupportVideoPreTreatment), none},
      {typeid(AVRemoteVideoDevice), preview},
      {typeid(AVCameraDevice), both},
      {typeid(AVExternalCapture), video},
      {typeid(AVRemoteScreenVideoDevice), preview},
      {typeid(AVLocalScreenVideoDevice), both},
      {typeid(AVRemoteMediaFileVideoDevice), preview},
      {typeid(AVLocalMediaFileVideoDevice), both},
      {typeid(AVDeviceMgr), none},
      {typeid(AVAudioCtrl), none},
      {typeid(AVVideoCtrl), none},
      {typeid(AVCloudZephelEngineCtrl), none},
      {typeid(AVCustomZephelEngineCtrl), none},
      {typeid(AVMp4Recorder), none},
      {typeid(AVDeviceTest), none},
      {typeid(AVContext), none},
      {typeid(AVVideoRootView), none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.type));
    EXPECT_EQ(BasesOf(c.type), c.bases);
  }
}

}  // namespace
}  // namespace korvane::av
