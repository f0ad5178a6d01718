// A root view's state over a recorder of the platform's own drawing layer, attached to a real
// test window, for driving the composition functions directly.
#ifndef AVROOTVIEW_TESTS_COMPOSE_COMPOSE_FIXTURE_H
#define AVROOTVIEW_TESTS_COMPOSE_COMPOSE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compose/back_buffer.h"
#include "state/root_view_state.h"
#include "support/recording_layer.h"
#include "support/test_window.h"

namespace korvane::av::testing {

class ComposeTest : public ::testing::Test {
 protected:
  explicit ComposeTest(int width = 800, int height = 600) : window(width, height) {
    state.window = window.Handle();
  }
  ~ComposeTest() override { ReleaseDrawingObjects(state); }

  // What the last call of `name` gave, handles as the recorder logs them; 0 when none was made.
  int64_t ResultOf(const std::string& name) const {
    const auto calls = recorder.CallsOf(name);
    if (calls.empty()) {
      ADD_FAILURE() << "no call of " << name;
      return 0;
    }
    return calls.back().result;
  }

  TestWindow window;
  RecordingLayer recorder;
  RootViewState state{recorder};
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_COMPOSE_FIXTURE_H
