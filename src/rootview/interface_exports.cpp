// The special members of every interface class. They are defined here, out of line, so that
// the module holds (and exports) each class's constructors, copy assignment, destructor and
// dispatch tables; a host links against them rather than making its own copies.
//
// The copy constructor builds a fresh object exactly as the default constructor does, and copy
// assignment changes nothing: an interface part has no state to copy, and each object must
// keep the dispatch tables of its own class.
#include "korvane/av/av_interfaces.h"

// The copy constructors deliberately start their bases afresh instead of copying them.
#pragma GCC diagnostic ignored "-Wextra"

namespace korvane::av {

#define AV_DEFINE_INTERFACE_MEMBERS(Class)                           \
  Class::Class() = default;                                          \
  Class::Class(const Class& /*other*/) {}                            \
  Class& Class::operator=(const Class& /*other*/) { return *this; } \
  Class::~Class() = default;

AV_DEFINE_INTERFACE_MEMBERS(AVEndpoint)
AV_DEFINE_INTERFACE_MEMBERS(AVDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVAudioDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVRemoteAudioDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVMicDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVPlayerDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVAccompanyDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVSupportVideoPreview)
AV_DEFINE_INTERFACE_MEMBERS(AVSupportVideoPreTreatment)
AV_DEFINE_INTERFACE_MEMBERS(AVRemoteVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVCameraDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVExternalCapture)
AV_DEFINE_INTERFACE_MEMBERS(AVRemoteScreenVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVLocalScreenVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVRemoteMediaFileVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVLocalMediaFileVideoDevice)
AV_DEFINE_INTERFACE_MEMBERS(AVDeviceMgr)
AV_DEFINE_INTERFACE_MEMBERS(AVAudioCtrl)
AV_DEFINE_INTERFACE_MEMBERS(AVVideoCtrl)
AV_DEFINE_INTERFACE_MEMBERS(AVCloudZephelEngineCtrl)
AV_DEFINE_INTERFACE_MEMBERS(AVCustomZephelEngineCtrl)
AV_DEFINE_INTERFACE_MEMBERS(AVMp4Recorder)
AV_DEFINE_INTERFACE_MEMBERS(AVDeviceTest)
AV_DEFINE_INTERFACE_MEMBERS(AVContext)
AV_DEFINE_INTERFACE_MEMBERS(AVVideoRootView)

#undef AV_DEFINE_INTERFACE_MEMBERS

}  // namespace korvane::av
