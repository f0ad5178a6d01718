// Attaching an X11 window on a display the host names, with DISPLAY unset as in a host that opens
// its display by name; and every failed attach telling the host why.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_x11_window.h"
#include "x11/x11_host_server.h"
#include "x11/x11_private_server.h"

namespace korvane::av::drawing::soft::testing {
namespace {

struct Report {
  AVVideoRootView* root;
  int32_t code;
  std::string message;
};

void Receive(void* context, AVVideoRootView* root, int32_t, int32_t code, const char* message) {
  static_cast<std::vector<Report>*>(context)->push_back({root, code, message});
}

class AttachOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "no Xvfb to start";
    AVAPI_SetDiagnosticCallback(&Receive, &reports_);
  }
  void TearDown() override { AVAPI_SetDiagnosticCallback(nullptr, nullptr); }

  PrivateXServer server_;
  // DISPLAY unset, as in a host that opens its display by name.
  ScopedDisplay noDisplay_;
  std::vector<Report> reports_;
};

TEST_F(AttachOnDisplay, ANamedServerTakesTheWindowAndShowsItsFrames) {
  HostServer host(server_.Name());
  ASSERT_TRUE(host.Connected());
  // The private server's screen is 64 x 64.
  const uint32_t id = host.Window(48, 32);
  HWND window = AVAPI_AttachX11WindowOnDisplay(server_.Name().c_str(), id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(reports_.empty());

  AVVideoRootView* root = AVAPI_CreateInstance();
  ASSERT_TRUE(root->Init(window));
  const ViewLayout layout{VIEW_MODE_STRETCH, true, 0, 0, 0, 0, 0};
  root->SetView("camera", 1, &layout, false);
  // Blue 0x10, green 0x20, red 0x30 in every pixel.
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 64 * 48; ++i) pixels.insert(pixels.end(), {0x10, 0x20, 0x30});
  VideoFrame frame{};
  frame.identifier = "camera";
  frame.videoSrcType = 1;
  frame.colorFormat = FRAME_FORMAT_RGB24;
  frame.width = 64;
  frame.height = 48;
  frame.dataSize = static_cast<uint32_t>(pixels.size());
  frame.data = pixels.data();
  root->RenderFrame(&frame);
  // The server shows the picture in its own time; a redraw sends it again while we wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  COLORREF shown = 0;
  while ((shown = host.PixelAt(id, 20, 10)) != 0x00102030 &&
         std::chrono::steady_clock::now() < deadline) {
    root->RemoveAllViews(false);
    root->SetView("camera", 1, &layout, true);
    root->RenderFrame(&frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(shown, 0x00102030u);
  root->Release();
  EXPECT_EQ(AVAPI_DetachX11Window(window), 1);
}

TEST_F(AttachOnDisplay, EachFailedAttachSaysWhy) {
  HostServer host(server_.Name());
  ASSERT_TRUE(host.Connected());
  const uint32_t id = host.Window(48, 32);
  // A display number no server listens on.
  const std::string nobody = ":" + std::to_string(server_.Number() + 1000);
  struct Case {
    const char* name;
    const char* display;
    uint32_t window;
    int32_t code;
    std::string says;
  };
  const Case cases[] = {
      {"no name and no DISPLAY", nullptr, id, DIAG_NO_DISPLAY, "DISPLAY is not set"},
      {"an empty name and no DISPLAY", "", id, DIAG_NO_DISPLAY, "DISPLAY is not set"},
      {"a display without a server", nobody.c_str(), id, DIAG_ATTACH_FAILED, "\"" + nobody + "\""},
      {"a window the server does not have", server_.Name().c_str(), 0x1fffff, DIAG_ATTACH_FAILED,
       "0x1fffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    // Each failed call is reported, not only the first.
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(AVAPI_AttachX11WindowOnDisplay(c.display, c.window), nullptr);
    }
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].root, nullptr);
    EXPECT_EQ(reports_[0].code, c.code);
    EXPECT_NE(reports_[0].message.find(c.says), std::string::npos) << reports_[0].message;
  }
  reports_.clear();
  EXPECT_EQ(AVAPI_AttachX11Window(id), nullptr);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, DIAG_NO_DISPLAY);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
