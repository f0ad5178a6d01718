// The factory as a host sees it, through the shipped module's two exported names.
#include <gtest/gtest.h>

#include "korvane/av/av_interfaces.h"

namespace korvane::av {
namespace {

TEST(RootViewFactory, EachNameMakesARootViewOfItsOwn) {
  AVVideoRootView* first = AVVideoRootView::CreateInstance();
  AVVideoRootView* second = AVAPI_CreateInstance();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetRendererKind(), 2);
  EXPECT_EQ(second->GetRendererKind(), 2);

  const ViewLayout layout{VIEW_MODE_STRETCH, false, 0, 0, 16, 16, 0};
  first->SetView("camera", 1, &layout, false);
  EXPECT_TRUE(first->HasView("camera", 1));
  EXPECT_FALSE(second->HasView("camera", 1));
  EXPECT_EQ(second->GetViewCount(), 0);
  first->Release();
  second->Release();
}

}  // namespace
}  // namespace korvane::av
