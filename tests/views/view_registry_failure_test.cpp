// A SetView that runs out of memory while it adds a view leaves every view as it was, the other
// views' fullscreen flags included, so that the Windows module's boundary, which stops the
// exception, can report the change as simply not made.
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "compose/compose_fixture.h"
#include "views/view_registry.h"

namespace {

// The next allocation of this program fails when set.
bool failNextAllocation = false;

}  // namespace

// GCC takes the replacement pair below for a mismatch of its own operators with malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (failNextAllocation) {
    failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { operator delete(block); }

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
  failNextAllocation = true;
  EXPECT_THROW(SetView(state, std::move(identifier), 2, &fullscreen), std::bad_alloc);
  failNextAllocation = false;
  ASSERT_EQ(state.views.size(), 1u);
  EXPECT_EQ(state.views[0].identifier, "first");
  EXPECT_TRUE(state.views[0].fullscreen);
}

}  // namespace
}  // namespace korvane::av::testing
