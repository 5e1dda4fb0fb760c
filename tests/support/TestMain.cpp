// Test entry: every binary starts with its own empty user folders, so no
// test reads or writes the real user's settings.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ovtest::isolateUserFolders();
  return RUN_ALL_TESTS();
}
