// What a host relies on when it holds a device through one of its mix-in parts: where the part
// sits in the object, that copying never moves a dispatch pointer, and that the destructor slot
// of a part's table destroys and frees the whole object.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "korvane/av/av_interfaces.h"

#if defined(_WIN32) && defined(__i386__)
// 32-bit Windows passes `this` in a register.
#define AV_TEST_THISCALL __attribute__((thiscall))
#else
#define AV_TEST_THISCALL
#endif

namespace korvane::av {
namespace {

// Interface objects hold their dispatch pointers and nothing else.
static_assert(sizeof(AVDevice) == sizeof(void*));
static_assert(sizeof(AVRemoteVideoDevice) == 2 * sizeof(void*));
static_assert(sizeof(AVCameraDevice) == 3 * sizeof(void*));

// The operations of a video device with a preview part; each remembers the object it ran on.
template <typename Interface>
class VideoDeviceStub : public Interface {
 public:
  explicit VideoDeviceStub(const char* name) : name_(name) {}

  int32_t GetType() override { return 0; }
  const char* GetId() override { return name_; }
  const char* GetName() override { return name_; }
  int32_t GetState() override { return 0; }
  bool IsSelected() override { return false; }
  int32_t SetSelected(bool) override { return 0; }
  int32_t GetFrameRate() override { return 0; }
  void SetFrameRate(int32_t) override {}
  bool GetResolution(int32_t*, int32_t*) override { return false; }
  bool StartPreview() override { return false; }
  void StopPreview() override { ranOn = this; }
  bool IsPreviewing() override { return false; }
  void SetPreviewParam(int32_t, int32_t, int32_t) override {}
  bool GetPreviewParam(int32_t*, int32_t*, int32_t*) override { return false; }

  const void* ranOn = nullptr;

 private:
  const char* name_;
};

class TestRemoteVideo final : public VideoDeviceStub<AVRemoteVideoDevice> {
 public:
  TestRemoteVideo() : VideoDeviceStub("remote") {}
};

class TestCamera final : public VideoDeviceStub<AVCameraDevice> {
 public:
  explicit TestCamera(bool* destroyed = nullptr)
      : VideoDeviceStub("camera"), destroyed_(destroyed) {}
  ~TestCamera() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

  void SetPreTreatmentFun(AVPreTreatmentFun, void*) override { ranOn = this; }

  // Where the deleting destructor handed the storage back, and how much of it.
  static void operator delete(void* storage, std::size_t size) {
    freedAddress = reinterpret_cast<uintptr_t>(storage);
    freedSize = size;
    ::operator delete(storage);
  }
  static inline uintptr_t freedAddress = 0;
  static inline std::size_t freedSize = 0;

 private:
  bool* destroyed_;
};

template <std::size_t Count>
std::array<const void*, Count> DispatchPointers(const void* object) {
  std::array<const void*, Count> pointers{};
  std::memcpy(pointers.data(), object, sizeof pointers);
  return pointers;
}

// Runs the deleting destructor from the destructor slot of the table that `part` points to, as a
// host compiled apart from the module does. In GCC's C++ ABI that slot holds two entries: the
// complete-object destructor, then the deleting one.
void CallDeletingDestructor(void* part) {
  using Entry = void(AV_TEST_THISCALL*)(void*);
  const Entry* table = nullptr;
  std::memcpy(&table, part, sizeof table);
  table[1](part);
}

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

TEST(MixInParts, CameraPartsAreItsSecondAndThirdDispatchPointers) {
  TestCamera camera;
  AVCameraDevice* whole = &camera;
  AVSupportVideoPreview* preview = whole;
  AVSupportVideoPreTreatment* preTreatment = whole;
  EXPECT_EQ(Address(preview), Address(whole) + sizeof(void*));
  EXPECT_EQ(Address(preTreatment), Address(whole) + 2 * sizeof(void*));
  EXPECT_EQ(static_cast<AVCameraDevice*>(preview), whole);
  EXPECT_EQ(static_cast<AVCameraDevice*>(preTreatment), whole);

  // A call through a part's table reaches the operation with the whole object as `this`.
  preview->StopPreview();
  EXPECT_EQ(camera.ranOn, &camera);
  camera.ranOn = nullptr;
  preTreatment->SetPreTreatmentFun(nullptr, nullptr);
  EXPECT_EQ(camera.ranOn, &camera);
}

TEST(MixInParts, AssignmentThroughACommonInterfaceKeepsEachObjectsTables) {
  TestCamera camera;
  TestRemoteVideo remote;
  const auto cameraTables = DispatchPointers<3>(&camera);
  const auto remoteTables = DispatchPointers<2>(&remote);

  // Through the primary part, at the object's start, and through a mix-in part, inside it.
  AVVideoDevice& cameraDevice = camera;
  AVSupportVideoPreview& cameraPreview = camera;
  EXPECT_EQ(&(cameraDevice = static_cast<AVVideoDevice&>(remote)), &cameraDevice);
  EXPECT_EQ(&(cameraPreview = static_cast<AVSupportVideoPreview&>(remote)), &cameraPreview);
  AVVideoDevice& remoteDevice = remote;
  AVSupportVideoPreview& remotePreview = remote;
  EXPECT_EQ(&(remoteDevice = static_cast<AVVideoDevice&>(camera)), &remoteDevice);
  EXPECT_EQ(&(remotePreview = static_cast<AVSupportVideoPreview&>(camera)), &remotePreview);

  EXPECT_EQ(DispatchPointers<3>(&camera), cameraTables);
  EXPECT_EQ(DispatchPointers<2>(&remote), remoteTables);
  EXPECT_STREQ(cameraDevice.GetName(), "camera");
  EXPECT_STREQ(remoteDevice.GetName(), "remote");
  cameraPreview.StopPreview();
  remotePreview.StopPreview();
  EXPECT_EQ(camera.ranOn, &camera);
  EXPECT_EQ(remote.ranOn, &remote);
}

TEST(MixInParts, DestructorSlotOfAMixInPartFreesTheWholeObject) {
  for (int part : {1, 2}) {
    SCOPED_TRACE(part == 1 ? "AVSupportVideoPreview part" : "AVSupportVideoPreTreatment part");
    bool destroyed = false;
    auto* camera = new TestCamera(&destroyed);
    const uintptr_t whole = Address(camera);
    void* partPointer = part == 1
                            ? static_cast<void*>(static_cast<AVSupportVideoPreview*>(camera))
                            : static_cast<void*>(static_cast<AVSupportVideoPreTreatment*>(camera));
    TestCamera::freedAddress = 0;
    TestCamera::freedSize = 0;
    CallDeletingDestructor(partPointer);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(TestCamera::freedAddress, whole);
    EXPECT_EQ(TestCamera::freedSize, sizeof(TestCamera));
  }
}

}  // namespace
}  // namespace korvane::av
