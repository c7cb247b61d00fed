// One main for every test program: the stand-in host is started once before the run and shut
// down after it.
#include <gtest/gtest.h>

#include "hostctl.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  hostctl::ResetAllocator();
  int rc = RUN_ALL_TESTS();
  return rc;
}
