// Wayland surfaces under the tests' own compositor, which keeps to the letter of the protocol
// where weston forgives: the subsurface and each new place show only with the host's commit of
// its surface, the module's own commits show without one, and what the module makes and
// destroys leaves the compositor's objects as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host_wayland_window.h"
#include "korvane/av/host_wayland_surface.h"
#include "soft_test_support.h"
#include "strict_compositor.h"
#include "wayland_test_scene.h"

namespace korvane::av::drawing::soft::testing {
namespace {

constexpr int kOutputWidth = 1280, kOutputHeight = 720;

class StrictCompositorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor_.Running());
    host_ = std::make_unique<HostWaylandWindow>(compositor_.Socket(), kHostColor, 1);
    ASSERT_TRUE(host_->Shown());
  }
  void TearDown() override {
    Settle();
    EXPECT_EQ(compositor_.Errors(), 0) << "the compositor sent protocol errors";
    EXPECT_EQ(wl_display_get_error(host_->Display()), 0);
  }

  // Once the compositor has handled every request on the host's connection, the module's too.
  void Settle() { wl_display_roundtrip(host_->Display()); }

  ::testing::AssertionResult Shows(const std::function<COLORREF(int, int)>& expected) {
    Settle();
    return PixelsMatch(compositor_.Read(), kOutputWidth, kOutputHeight, expected);
  }

  StrictCompositor compositor_{kOutputWidth, kOutputHeight};
  std::unique_ptr<HostWaylandWindow> host_;
};

TEST_F(StrictCompositorTest, PlacesShowWithTheHostsCommitAndFramesWithoutOne) {
  const Rect first{100, 50, 320, 240};
  const HWND handle = AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), first.x,
                                                 first.y, first.width, first.height, 1);
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  viewer.Frame({320, 240, ROTATE_0, Pattern});
  // Until the host commits its surface, the subsurface is not there.
  EXPECT_TRUE(Shows([](int, int) { return kHostColor; }));
  host_->Commit();
  EXPECT_TRUE(Shows(HostAround(first, Pattern)));
  // The module's own commits show at once: the subsurface is in desync mode.
  const auto shifted = [](int x, int y) { return Pattern(x + 11, y); };
  viewer.Frame({320, 240, ROTATE_0, shifted});
  EXPECT_TRUE(Shows(HostAround(first, shifted)));
  // A new place: the size at once, the position with the host's next commit.
  ASSERT_EQ(AVAPI_PlaceWaylandSurface(handle, 600, 300, 400, 200, 1), 1);
  viewer.Frame({400, 200, ROTATE_0, Pattern});
  EXPECT_TRUE(Shows(HostAround({first.x, first.y, 400, 200}, Pattern)));
  host_->Commit();
  EXPECT_TRUE(Shows(HostAround({600, 300, 400, 200}, Pattern)));
  EXPECT_EQ(AVAPI_DetachWaylandSurface(handle), 1);
  EXPECT_TRUE(Shows([](int, int) { return kHostColor; }));
}

TEST_F(StrictCompositorTest, AttachAndDetachCyclesLeaveTheCompositorsObjectsAsTheyWere) {
  Settle();
  const int before = compositor_.Objects();
  // Another surface keeps the module's use of the connection: its bindings stay.
  const HWND kept = AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), 0, 0, 64, 64, 1);
  ASSERT_NE(kept, nullptr);
  Settle();
  const int withOne = compositor_.Objects();
  for (int i = 0; i < 200; ++i) {
    const HWND handle =
        AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), 100, 100, 320, 180, 1);
    ASSERT_NE(handle, nullptr) << "cycle " << i;
    {
      SceneViewer viewer(handle);
      viewer.Frame({320, 180, ROTATE_0, Pattern});
    }
    ASSERT_EQ(AVAPI_DetachWaylandSurface(handle), 1);
  }
  Settle();
  EXPECT_EQ(compositor_.Objects(), withOne);
  EXPECT_EQ(AVAPI_DetachWaylandSurface(kept), 1);
  Settle();
  // What the core protocol gives no way to free: the registry, wl_compositor and wl_shm
  // bindings, once for the connection.
  EXPECT_EQ(compositor_.Objects(), before + 3);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
