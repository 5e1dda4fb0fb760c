// Test entry: every binary starts with its own empty user folders, so no
// test reads or writes the real user's settings.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

namespace {

// With ORVANE_TEST_CPU naming a file, each case appends a line to it: the
// process's CPU seconds (user + system, every thread, and the children it
// waited for) and the wall seconds the case took, then its name. What the
// suite's time goes to (docs/measuring.md).
class CaseCost : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseCost(const char* path) : m_File(std::fopen(path, "a")) {}
  ~CaseCost() override {
    if (m_File) std::fclose(m_File);
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    m_Cpu = cpuSeconds();
    m_Wall = wallSeconds();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (!m_File) return;
    std::fprintf(m_File, "%.3f %.3f %s.%s\n", cpuSeconds() - m_Cpu, wallSeconds() - m_Wall, info.test_suite_name(),
                 info.name());
    std::fflush(m_File);
  }

 private:
  static double seconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  }
  static double cpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self) + seconds(children);
  }
  static double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  std::FILE* m_File;
  double m_Cpu = 0, m_Wall = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ovtest::isolateUserFolders();
  // The software renderer starts a drawing thread per core for every context;
  // CTest runs the binaries side by side, so two each keep the machine from
  // thrashing (the pictures are the same whatever the count). A value set
  // outside wins.
  setenv("LP_NUM_THREADS", "2", 0);
  if (const char* path = std::getenv("ORVANE_TEST_CPU"))
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseCost(path));
  return RUN_ALL_TESTS();
}
