// One main for every test program: the stand-in host is started once before the run and shut
// down after it.
#include <gtest/gtest.h>

#include "hostctl.h"
#include "hostctl_view.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  hostctl::ResetAllocator();
  // A thread that takes a host lock it already holds would deadlock in the real host.
  hostctl::SetLockFaultHandler([](const std::string& what) { ADD_FAILURE() << "host lock fault: " << what; });
  int rc = RUN_ALL_TESTS();
  // Ends and unloads every plug-in module and frees the registry, so leak checkers see a clean
  // host.
  hostctl::ShutdownHost();
  return rc;
}
