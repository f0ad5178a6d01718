// A SetView that runs out of memory while it adds a view leaves every view as it was, the other
// views' fullscreen flags included, so that the Windows module's boundary, which stops the
// exception, can report the change as simply not made.
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "compose/compose_fixture.h"
#include "support/allocation_counter.h"
#include "views/view_registry.h"

namespace korvane::av::testing {
namespace {

class RegistryFailureTest : public ComposeTest {
 protected:
  RegistryFailureTest() : ComposeTest(16, 16) {}
};

TEST_F(RegistryFailureTest, AddingAViewThatRunsOutOfMemoryChangesNothing) {
  const ViewLayout fullscreen{VIEW_MODE_STRETCH, true, 0, 0, 8, 8, 1};
  SetView(state, "first", 1, &fullscreen);
  state.views.shrink_to_fit();
  ASSERT_EQ(state.views.size(), state.views.capacity());

  // The identifier is the caller's; the list's growth is the allocation that fails.
  std::string identifier(40, 'x');
  {
    const FailedAllocations failure(0);
    EXPECT_THROW(SetView(state, std::move(identifier), 2, &fullscreen), std::bad_alloc);
  }
  ASSERT_EQ(state.views.size(), 1u);
  EXPECT_EQ(state.views[0].identifier, "first");
  EXPECT_TRUE(state.views[0].fullscreen);
}

}  // namespace
}  // namespace korvane::av::testing
