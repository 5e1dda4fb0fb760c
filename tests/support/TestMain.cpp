// Test entry: every binary starts with its own empty user folders, so no
// test reads or writes the real user's settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ovtest::isolateUserFolders();
  // The software renderer starts a drawing thread per core for every context;
  // CTest runs the binaries side by side, so two each keep the machine from
  // thrashing (the pictures are the same whatever the count). A value set
  // outside wins.
  setenv("LP_NUM_THREADS", "2", 0);
  return RUN_ALL_TESTS();
}
