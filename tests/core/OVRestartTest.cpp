// Starting again after the normal exit: nothing without a request; with one,
// the binary this process runs is started once with the same arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OVRestart.h"

namespace {

struct Started {
  std::string path;
  std::vector<std::string> args;
};

}  // namespace

TEST(Restart, StartsTheSameBinaryWithTheSameArgumentsOnlyWhenAsked) {
  OVRestart::resetForTesting();
  std::string a0 = "build/orvane", a1 = "--size", a2 = "1024x768";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  std::vector<Started> started;
  auto stub = [&](const char* path, char* const args[]) {
    Started s{path, {}};
    for (char* const* a = args; *a; ++a) s.args.emplace_back(*a);
    started.push_back(s);
    return -1;  // as a failed exec answers: the caller goes on
  };

  EXPECT_FALSE(OVRestart::restartIfRequested(argv, stub));
  EXPECT_TRUE(started.empty()) << "no restart without a request";

  OVRestart::request();
  EXPECT_TRUE(OVRestart::requested());
  EXPECT_TRUE(OVRestart::restartIfRequested(argv, stub));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].path, "/proc/self/exe") << "the running binary, wherever it was started from";
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"build/orvane", "--size", "1024x768"}));

  // The request is used up: a later exit ends the program.
  EXPECT_FALSE(OVRestart::requested());
  EXPECT_FALSE(OVRestart::restartIfRequested(argv, stub));
  EXPECT_EQ(started.size(), 1u);
}
