// Helpers shared by the tests of the host's plug-in side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hostctl.h"
#include "plugin_paths.h"

namespace plugintest {

inline std::string TestPluginPath() { return ModulePath(TEST_PLUGIN_DIR, "testplugin"); }

// Picks the test plug-in's failure mode for the loads that follow (see tests/testplugin/main.cpp).
inline void SetMode(const char* mode) {
  if (mode && mode[0]) setenv("ORVEL_TESTPLUGIN_MODE", mode, 1);
  else unsetenv("ORVEL_TESTPLUGIN_MODE");
}

inline bool ConsoleHas(const std::string& fragment) {
  return hostctl::ConsoleText().find(fragment) != std::string::npos;
}

// Every test starts with an empty host and leaves one behind.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostctl::ShutdownHost();
    hostctl::ClearConsole();
    SetMode("");
  }
  void TearDown() override {
    hostctl::ShutdownHost();
    SetMode("");
  }
};

}  // namespace plugintest
