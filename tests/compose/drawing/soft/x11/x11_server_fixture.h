// Tests that run once on a private server with MIT-SHM and once on one without, each with the
// host's connection to it.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_SERVER_FIXTURE_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_SERVER_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "x11_host_server.h"
#include "x11_private_server.h"

namespace korvane::av::drawing::soft::testing {

class ServerPerPathTest : public ::testing::TestWithParam<bool> {
 public:
  static std::string NameOf(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "SharedMemory" : "NoSharedMemory";
  }

 protected:
  void SetUp() override {
    server_ = std::make_unique<PrivateXServer>(SharedMemory());
    if (!server_->Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
    host_ = std::make_unique<HostServer>(server_->Name());
    ASSERT_TRUE(host_->Connected());
    ASSERT_EQ(host_->HasSharedMemory(), SharedMemory());
  }

  static bool SharedMemory() { return GetParam(); }
  static const char* Path() { return SharedMemory() ? "MIT-SHM" : "no MIT-SHM"; }
  std::unique_ptr<PrivateXServer> server_;
  std::unique_ptr<HostServer> host_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_SERVER_FIXTURE_H
