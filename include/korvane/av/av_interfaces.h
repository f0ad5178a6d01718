// The interface family that avrootview shares with its host media engine.
//
// Every class here is an abstract interface without data members. The order of the operations
// is part of the binary interface: the host calls them by their place in the dispatch table, so
// operations are only ever appended, never reordered. Destructors are protected: objects end
// their life through an operation of their own (for the root view, Release).
//
// The module implements AVVideoRootView; the other classes belong to the host engine, and the
// module exports only their special members and dispatch tables.
#ifndef KORVANE_AV_AV_INTERFACES_H
#define KORVANE_AV_AV_INTERFACES_H

#include <cstdint>
#include <string>

// The two Windows names the interface needs, declared as the Windows headers declare them, so
// that hosts may include those headers (or X11's, which have names of their own for the rest)
// before or after this one. Nothing else of this header lives at global scope.
struct HWND__;
typedef struct HWND__* HWND;
#if defined(_WIN32)
typedef unsigned long COLORREF;  // 0x00BBGGRR
#else
typedef uint32_t COLORREF;  // 0x00BBGGRR, four bytes as on Windows
#endif

// AV_API marks what the module exports. It means that only up to the end of this header, where
// a host's own AV_API, if it has one, comes back.
#pragma push_macro("AV_API")
#undef AV_API
// Inside the Windows module only the files that define the family's members mark it exported
// (AVROOTVIEW_EXPORTING): GCC would put the classes' type information, and its export, into
// every file that saw the mark. The module's other files, and the platform-ABI boundary, which
// exports the family by means of its own, see it unmarked (AVROOTVIEW_BUILDING).
#if defined(_WIN32)
#if defined(AVROOTVIEW_EXPORTING)
#define AV_API __declspec(dllexport)
#elif defined(AVROOTVIEW_BUILDING)
#define AV_API
#else
#define AV_API __declspec(dllimport)
#endif
#else
#define AV_API __attribute__((visibility("default")))
#endif

namespace korvane {
namespace av {

// How a view's picture fills its rectangle. Other values are stored, but the view draws nothing.
constexpr int32_t VIEW_MODE_STRETCH = 1;  // fill the rectangle, proportions ignored
constexpr int32_t VIEW_MODE_FIT = 2;      // largest size that keeps the aspect ratio, centred

// The only pixel format RenderFrame accepts: three bytes a pixel, blue, green, red.
constexpr int32_t FRAME_FORMAT_RGB24 = 8;

// How a frame is to be turned before it is shown.
constexpr int32_t ROTATE_0 = 0;
constexpr int32_t ROTATE_90 = 1;   // a quarter turn clockwise
constexpr int32_t ROTATE_180 = 2;  // a half turn
constexpr int32_t ROTATE_270 = 3;  // a quarter turn counter-clockwise

// Where and how a view is drawn, in client-area pixels.
struct ViewLayout {
  int32_t mode;     // VIEW_MODE_STRETCH or VIEW_MODE_FIT
  bool fullscreen;  // the whole client area; x, y, width and height are then not used
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  uint32_t zOrder;  // higher values are drawn on top
};

// One decoded picture for the view whose key is (identifier, videoSrcType). Rows are top first,
// 3 * width bytes each, back to back.
struct VideoFrame {
  std::string identifier;
  int32_t colorFormat;  // FRAME_FORMAT_RGB24
  int32_t width;
  int32_t height;
  uint8_t hostReserved[8];  // the host's own; the module never reads it
  int32_t rotate;           // ROTATE_0 .. ROTATE_270
  int32_t videoSrcType;
  uint32_t dataSize;        // bytes at data; 3 * width * height for a well-formed frame
  const uint8_t* data;
};

class AVVideoRootView;

// Called by an engine with each captured frame before it is encoded.
typedef void (*AVPreTreatmentFun)(VideoFrame* frame, void* context);
// Called by an engine when something happens to a device or a room.
typedef void (*AVEventCallback)(int32_t event, const char* detail, void* context);

// A remote party in a room.
class AV_API AVEndpoint {
 protected:
  virtual ~AVEndpoint();

 public:
  AVEndpoint();
  AVEndpoint(const AVEndpoint& other);
  AVEndpoint& operator=(const AVEndpoint& other);

  virtual const char* GetId() = 0;
  virtual int32_t GetRole() = 0;
  virtual bool HasAudio() = 0;
  virtual bool HasCameraVideo() = 0;
  virtual bool HasScreenVideo() = 0;
  virtual bool HasMediaFileVideo() = 0;
  virtual bool IsAudioMuted() = 0;
  virtual bool RequestView(int32_t videoSrcType, int32_t width, int32_t height) = 0;
  virtual bool CancelView(int32_t videoSrcType) = 0;
};

// Any audio or video device, local or remote.
class AV_API AVDevice {
 protected:
  virtual ~AVDevice();

 public:
  AVDevice();
  AVDevice(const AVDevice& other);
  AVDevice& operator=(const AVDevice& other);

  virtual int32_t GetType() = 0;
  virtual const char* GetId() = 0;
  virtual const char* GetName() = 0;
  virtual int32_t GetState() = 0;
  virtual bool IsSelected() = 0;
  virtual int32_t SetSelected(bool selected) = 0;
};

class AV_API AVAudioDevice : public AVDevice {
 protected:
  ~AVAudioDevice() override;

 public:
  AVAudioDevice();
  AVAudioDevice(const AVAudioDevice& other);
  AVAudioDevice& operator=(const AVAudioDevice& other);

  virtual uint32_t GetVolume() = 0;
  virtual void SetVolume(uint32_t volume) = 0;
  virtual uint32_t GetDynamicVolume() = 0;
};

class AV_API AVRemoteAudioDevice : public AVAudioDevice {
 protected:
  ~AVRemoteAudioDevice() override;

 public:
  AVRemoteAudioDevice();
  AVRemoteAudioDevice(const AVRemoteAudioDevice& other);
  AVRemoteAudioDevice& operator=(const AVRemoteAudioDevice& other);
};

class AV_API AVMicDevice : public AVAudioDevice {
 protected:
  ~AVMicDevice() override;

 public:
  AVMicDevice();
  AVMicDevice(const AVMicDevice& other);
  AVMicDevice& operator=(const AVMicDevice& other);
};

class AV_API AVPlayerDevice : public AVAudioDevice {
 protected:
  ~AVPlayerDevice() override;

 public:
  AVPlayerDevice();
  AVPlayerDevice(const AVPlayerDevice& other);
  AVPlayerDevice& operator=(const AVPlayerDevice& other);
};

// Plays a local file or another program's sound into the room along with the microphone.
class AV_API AVAccompanyDevice : public AVAudioDevice {
 protected:
  ~AVAccompanyDevice() override;

 public:
  AVAccompanyDevice();
  AVAccompanyDevice(const AVAccompanyDevice& other);
  AVAccompanyDevice& operator=(const AVAccompanyDevice& other);

  virtual void SetPlayerPath(const char* path) = 0;
  virtual void SetMediaFilePath(const char* path) = 0;
  virtual void SetSourceType(int32_t sourceType) = 0;
  virtual int32_t GetSourceType() = 0;
};

class AV_API AVVideoDevice : public AVDevice {
 protected:
  ~AVVideoDevice() override;

 public:
  AVVideoDevice();
  AVVideoDevice(const AVVideoDevice& other);
  AVVideoDevice& operator=(const AVVideoDevice& other);

  virtual int32_t GetFrameRate() = 0;
  virtual void SetFrameRate(int32_t framesPerSecond) = 0;
  virtual bool GetResolution(int32_t* width, int32_t* height) = 0;
};

// Mix-in: a device whose frames can be previewed locally.
class AV_API AVSupportVideoPreview {
 protected:
  virtual ~AVSupportVideoPreview();

 public:
  AVSupportVideoPreview();
  AVSupportVideoPreview(const AVSupportVideoPreview& other);
  AVSupportVideoPreview& operator=(const AVSupportVideoPreview& other);

  virtual bool StartPreview() = 0;
  virtual void StopPreview() = 0;
  virtual bool IsPreviewing() = 0;
  virtual void SetPreviewParam(int32_t width, int32_t height, int32_t colorFormat) = 0;
  virtual bool GetPreviewParam(int32_t* width, int32_t* height, int32_t* colorFormat) = 0;
};

// Mix-in: a device whose captured frames the host may alter before they are encoded.
class AV_API AVSupportVideoPreTreatment {
 protected:
  virtual ~AVSupportVideoPreTreatment();

 public:
  AVSupportVideoPreTreatment();
  AVSupportVideoPreTreatment(const AVSupportVideoPreTreatment& other);
  AVSupportVideoPreTreatment& operator=(const AVSupportVideoPreTreatment& other);

  virtual void SetPreTreatmentFun(AVPreTreatmentFun fun, void* context) = 0;
};

class AV_API AVRemoteVideoDevice : public AVVideoDevice, public AVSupportVideoPreview {
 protected:
  ~AVRemoteVideoDevice() override;

 public:
  AVRemoteVideoDevice();
  AVRemoteVideoDevice(const AVRemoteVideoDevice& other);
  AVRemoteVideoDevice& operator=(const AVRemoteVideoDevice& other);
};

class AV_API AVCameraDevice : public AVVideoDevice,
                              public AVSupportVideoPreview,
                              public AVSupportVideoPreTreatment {
 protected:
  ~AVCameraDevice() override;

 public:
  AVCameraDevice();
  AVCameraDevice(const AVCameraDevice& other);
  AVCameraDevice& operator=(const AVCameraDevice& other);
};

// Frames that the host captures itself and hands to the engine.
class AV_API AVExternalCapture : public AVVideoDevice {
 protected:
  ~AVExternalCapture() override;

 public:
  AVExternalCapture();
  AVExternalCapture(const AVExternalCapture& other);
  AVExternalCapture& operator=(const AVExternalCapture& other);

  virtual int32_t OnCaptureFrame(const VideoFrame& frame) = 0;
};

class AV_API AVRemoteScreenVideoDevice : public AVVideoDevice, public AVSupportVideoPreview {
 protected:
  ~AVRemoteScreenVideoDevice() override;

 public:
  AVRemoteScreenVideoDevice();
  AVRemoteScreenVideoDevice(const AVRemoteScreenVideoDevice& other);
  AVRemoteScreenVideoDevice& operator=(const AVRemoteScreenVideoDevice& other);
};

class AV_API AVLocalScreenVideoDevice : public AVVideoDevice,
                                        public AVSupportVideoPreview,
                                        public AVSupportVideoPreTreatment {
 protected:
  ~AVLocalScreenVideoDevice() override;

 public:
  AVLocalScreenVideoDevice();
  AVLocalScreenVideoDevice(const AVLocalScreenVideoDevice& other);
  AVLocalScreenVideoDevice& operator=(const AVLocalScreenVideoDevice& other);

  virtual void SetScreenArea(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual bool GetScreenArea(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = 0;
  virtual void SetCaptureFps(int32_t framesPerSecond) = 0;
  virtual int32_t GetCaptureFps() = 0;
};

class AV_API AVRemoteMediaFileVideoDevice : public AVVideoDevice, public AVSupportVideoPreview {
 protected:
  ~AVRemoteMediaFileVideoDevice() override;

 public:
  AVRemoteMediaFileVideoDevice();
  AVRemoteMediaFileVideoDevice(const AVRemoteMediaFileVideoDevice& other);
  AVRemoteMediaFileVideoDevice& operator=(const AVRemoteMediaFileVideoDevice& other);
};

// Plays a local media file into the room as a video source.
class AV_API AVLocalMediaFileVideoDevice : public AVVideoDevice,
                                           public AVSupportVideoPreview,
                                           public AVSupportVideoPreTreatment {
 protected:
  ~AVLocalMediaFileVideoDevice() override;

 public:
  AVLocalMediaFileVideoDevice();
  AVLocalMediaFileVideoDevice(const AVLocalMediaFileVideoDevice& other);
  AVLocalMediaFileVideoDevice& operator=(const AVLocalMediaFileVideoDevice& other);

  virtual int32_t SetFilePath(const char* path) = 0;
  virtual const char* GetFilePath() = 0;
  virtual int32_t Play(bool loop) = 0;
  virtual int32_t Pause() = 0;
  virtual int32_t Resume() = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t Seek(int64_t positionMs) = 0;
  virtual int64_t GetDurationMs() = 0;
};

// Finds, selects and enables the devices of a room.
class AV_API AVDeviceMgr {
 protected:
  virtual ~AVDeviceMgr();

 public:
  AVDeviceMgr();
  AVDeviceMgr(const AVDeviceMgr& other);
  AVDeviceMgr& operator=(const AVDeviceMgr& other);

  virtual int32_t GetDeviceCount(int32_t deviceType) = 0;
  virtual AVDevice* GetDeviceByIndex(int32_t deviceType, int32_t index) = 0;
  virtual AVDevice* GetDeviceById(const char* deviceId) = 0;
  virtual AVDevice* GetSelectedDevice(int32_t deviceType) = 0;
  virtual int32_t SelectInputDevice(int32_t deviceType, const char* deviceId, bool selected) = 0;
  virtual int32_t EnableDevice(int32_t deviceType, bool enabled) = 0;
  virtual bool IsDeviceEnabled(int32_t deviceType) = 0;
  virtual void SetDeviceOperationCallback(AVEventCallback callback, void* context) = 0;
  virtual void SetDeviceChangeCallback(AVEventCallback callback, void* context) = 0;
  virtual AVMicDevice* GetMicDevice() = 0;
  virtual AVPlayerDevice* GetPlayerDevice() = 0;
  virtual AVAccompanyDevice* GetAccompanyDevice() = 0;
  virtual AVRemoteAudioDevice* GetRemoteAudioDevice() = 0;
  virtual AVCameraDevice* GetCameraDevice(const char* deviceId) = 0;
  virtual AVExternalCapture* GetExternalCapture() = 0;
  virtual AVLocalScreenVideoDevice* GetLocalScreenVideoDevice() = 0;
  virtual AVLocalMediaFileVideoDevice* GetLocalMediaFileVideoDevice() = 0;
  virtual AVRemoteVideoDevice* GetRemoteVideoDevice(const char* endpointId) = 0;
  virtual AVRemoteScreenVideoDevice* GetRemoteScreenVideoDevice(const char* endpointId) = 0;
  virtual AVRemoteMediaFileVideoDevice* GetRemoteMediaFileVideoDevice(const char* endpointId) = 0;
  virtual int32_t RefreshDevices() = 0;
};

class AV_API AVAudioCtrl {
 protected:
  virtual ~AVAudioCtrl();

 public:
  AVAudioCtrl();
  AVAudioCtrl(const AVAudioCtrl& other);
  AVAudioCtrl& operator=(const AVAudioCtrl& other);

  virtual int32_t EnableMic(bool enabled) = 0;
  virtual bool IsMicEnabled() = 0;
  virtual int32_t EnableSpeaker(bool enabled) = 0;
  virtual bool IsSpeakerEnabled() = 0;
  virtual void SetMicVolume(uint32_t volume) = 0;
  virtual uint32_t GetMicVolume() = 0;
  virtual void SetSpeakerVolume(uint32_t volume) = 0;
  virtual uint32_t GetSpeakerVolume() = 0;
  virtual uint32_t GetDynamicVolume(const char* endpointId) = 0;
  virtual int32_t EnableNoiseSuppression(bool enabled) = 0;
  virtual int32_t EnableEchoCancellation(bool enabled) = 0;
  virtual int32_t EnableAutoGain(bool enabled) = 0;
  virtual int32_t SetAudioCategory(int32_t category) = 0;
  virtual int32_t GetAudioCategory() = 0;
  virtual int32_t SetAudioDataFormat(int32_t sampleRate, int32_t channels) = 0;
};

class AV_API AVVideoCtrl {
 protected:
  virtual ~AVVideoCtrl();

 public:
  AVVideoCtrl();
  AVVideoCtrl(const AVVideoCtrl& other);
  AVVideoCtrl& operator=(const AVVideoCtrl& other);

  virtual int32_t EnableCamera(const char* deviceId, bool enabled) = 0;
  virtual bool IsCameraEnabled() = 0;
  virtual int32_t EnableScreenShare(bool enabled) = 0;
  virtual int32_t SetVideoQuality(int32_t quality) = 0;
  virtual int32_t GetVideoQuality() = 0;
};

class AV_API AVCloudZephelEngineCtrl {
 protected:
  virtual ~AVCloudZephelEngineCtrl();

 public:
  AVCloudZephelEngineCtrl();
  AVCloudZephelEngineCtrl(const AVCloudZephelEngineCtrl& other);
  AVCloudZephelEngineCtrl& operator=(const AVCloudZephelEngineCtrl& other);

  virtual int32_t SetCloudParam(const char* param) = 0;
};

class AV_API AVCustomZephelEngineCtrl {
 protected:
  virtual ~AVCustomZephelEngineCtrl();

 public:
  AVCustomZephelEngineCtrl();
  AVCustomZephelEngineCtrl(const AVCustomZephelEngineCtrl& other);
  AVCustomZephelEngineCtrl& operator=(const AVCustomZephelEngineCtrl& other);

  virtual int32_t SetEncodeParam(int32_t width, int32_t height, int32_t fps, int32_t kbps) = 0;
  virtual bool GetEncodeParam(int32_t* width, int32_t* height, int32_t* fps, int32_t* kbps) = 0;
  virtual int32_t SetDecodeParam(int32_t maxWidth, int32_t maxHeight) = 0;
  virtual int32_t EnableHardwareCodec(bool enabled) = 0;
  virtual bool IsHardwareCodecEnabled() = 0;
  virtual int32_t SetQosParam(const char* param) = 0;
  virtual const char* GetQosParam() = 0;
  virtual void ResetParams() = 0;
};

class AV_API AVMp4Recorder {
 protected:
  virtual ~AVMp4Recorder();

 public:
  AVMp4Recorder();
  AVMp4Recorder(const AVMp4Recorder& other);
  AVMp4Recorder& operator=(const AVMp4Recorder& other);

  virtual int32_t StartRecord(const char* path) = 0;
  virtual int32_t StopRecord() = 0;
  virtual bool IsRecording() = 0;
};

// Checks microphone, speaker and camera before a call.
class AV_API AVDeviceTest {
 protected:
  virtual ~AVDeviceTest();

 public:
  AVDeviceTest();
  AVDeviceTest(const AVDeviceTest& other);
  AVDeviceTest& operator=(const AVDeviceTest& other);

  virtual int32_t StartMicTest() = 0;
  virtual int32_t StopMicTest() = 0;
  virtual uint32_t GetMicTestVolume() = 0;
  virtual int32_t StartSpeakerTest(const char* soundPath) = 0;
  virtual int32_t StopSpeakerTest() = 0;
  virtual uint32_t GetSpeakerTestVolume() = 0;
  virtual int32_t StartCameraTest(const char* deviceId, AVVideoRootView* rootView) = 0;
  virtual int32_t StopCameraTest() = 0;
};

// The engine as a whole: rooms, endpoints and the controls above.
class AV_API AVContext {
 protected:
  virtual ~AVContext();

 public:
  AVContext();
  AVContext(const AVContext& other);
  AVContext& operator=(const AVContext& other);

  virtual int32_t StartContext(const char* config) = 0;
  virtual int32_t StopContext() = 0;
  virtual int32_t EnterRoom(const char* roomId) = 0;
  virtual int32_t ExitRoom() = 0;
  virtual const char* GetRoomId() = 0;
  virtual const char* GetSelfIdentifier() = 0;
  virtual int32_t ChangeRole(const char* role) = 0;
  virtual const char* GetRole() = 0;
  virtual AVAudioCtrl* GetAudioCtrl() = 0;
  virtual AVVideoCtrl* GetVideoCtrl() = 0;
  virtual AVDeviceMgr* GetDeviceMgr() = 0;
  virtual AVDeviceTest* GetDeviceTest() = 0;
  virtual AVMp4Recorder* GetMp4Recorder() = 0;
  virtual AVCloudZephelEngineCtrl* GetCloudEngineCtrl() = 0;
  virtual AVCustomZephelEngineCtrl* GetCustomEngineCtrl() = 0;
  virtual int32_t GetEndpointCount() = 0;
  virtual AVEndpoint* GetEndpointByIndex(int32_t index) = 0;
  virtual AVEndpoint* GetEndpointById(const char* endpointId) = 0;
  virtual void SetRoomEventCallback(AVEventCallback callback, void* context) = 0;
  virtual int32_t RequestViewList(const char* const* endpointIds, const int32_t* videoSrcTypes,
                                  int32_t count) = 0;
  virtual int32_t CancelAllViews() = 0;
  virtual const char* GetQualityTips() = 0;
  virtual void SetLogLevel(int32_t level) = 0;
  virtual const char* GetVersion() = 0;
  virtual void SetAppVersion(const char* version) = 0;
  virtual int32_t PauseAudio(bool paused) = 0;
};

// Shows decoded video in a window: declared views, composed double-buffered in z-order.
// Calls on one root view must not overlap; separate root views may live on separate threads.
class AV_API AVVideoRootView {
 protected:
  virtual ~AVVideoRootView();

 public:
  AVVideoRootView();
  AVVideoRootView(const AVVideoRootView& other);
  AVVideoRootView& operator=(const AVVideoRootView& other);

  // A new root view of the module's own kind; null only when memory is short.
  static AVVideoRootView* CreateInstance();

  // Attaches the window to draw into; false, and no window, when the handle is not a window.
  virtual bool Init(HWND window) = 0;
  // Frees the drawing objects; they come back when a frame finds the client size changed.
  virtual void Uninit() = 0;
  // Destroys the root view.
  virtual void Release() = 0;
  // The kind of renderer behind this interface: always 2.
  virtual int32_t GetRendererKind() = 0;
  // The background colour (0x00BBGGRR) used from the next back-buffer build on.
  virtual void SetBackgroundColor(COLORREF color) = 0;
  // Stores the frame in the view with its key, turned as it asks; composes at most every 33 ms.
  virtual void RenderFrame(const VideoFrame* frame) = 0;
  // The number of declared views.
  virtual int32_t GetViewCount() = 0;
  // The view at a drawing position (0 is drawn first); false and nothing written when out of range.
  virtual bool GetView(uint32_t index, std::string* identifier, int32_t* videoSrcType,
                       ViewLayout* layout) = 0;
  // Declares a view or changes its layout; redraw composes the window at once.
  virtual void SetView(std::string identifier, int32_t videoSrcType, const ViewLayout* layout,
                       bool redraw) = 0;
  // Removes the view with that key, if any; redraw composes the window at once.
  virtual void RemoveView(std::string identifier, int32_t videoSrcType, bool redraw) = 0;
  // Removes every view; redraw composes the background alone at once.
  virtual void RemoveAllViews(bool redraw) = 0;
  // Whether a view with that key is declared.
  virtual bool HasView(std::string identifier, int32_t videoSrcType) = 0;
};

}  // namespace av
}  // namespace korvane

// The factory under a plain, undecorated name, for hosts that look it up at run time.
extern "C" AV_API korvane::av::AVVideoRootView* AVAPI_CreateInstance();

#undef AV_API
#pragma pop_macro("AV_API")

#endif  // KORVANE_AV_AV_INTERFACES_H
