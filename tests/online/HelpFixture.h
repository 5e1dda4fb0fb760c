#pragma once
// Help-front tests: the screen-shell fixture, the help screens made afresh,
// the desktop opener faked (its calls recorded), and a resources folder of
// the test's own when a test needs files the bundle lacks.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "online/OVHelpManager.h"
#include "platform/device/UrlOpener.h"
#include "support/TestSupport.h"
#include "ui/UiFixture.h"

class HelpTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    OVHelpManager::resetForTesting();
    ov::UrlOpener::setLauncherForTesting([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return launcherWorks;
    });
  }
  void TearDown() override {
    OVHelpManager::resetForTesting();
    ov::UrlOpener::setLauncherForTesting(nullptr);
    if (m_ChangedResources) {
      if (m_SavedResources)
        setenv("ORVANE_RESOURCES", m_SavedResources->c_str(), 1);
      else
        unsetenv("ORVANE_RESOURCES");
    }
    UiTest::TearDown();
  }
  // A fresh resources folder holding these files (name -> text) for this test.
  std::string useResources(const std::vector<std::pair<std::string, std::string>>& files) {
    if (!m_ChangedResources) {
      m_ChangedResources = true;
      if (const char* env = std::getenv("ORVANE_RESOURCES")) m_SavedResources = env;
    }
    const std::string dir = ovtest::makeTempDir("res");
    for (const auto& [name, text] : files) writeFile(dir + "/" + name, text);
    setenv("ORVANE_RESOURCES", dir.c_str(), 1);
    return dir;
  }
  static void writeFile(const std::string& path, const std::string& text) {
    const auto slash = path.rfind('/');
    std::string cmd = path.substr(0, slash);
    std::error_code ec;
    std::filesystem::create_directories(cmd, ec);
    std::ofstream(path, std::ios::binary) << text;
  }

  std::vector<std::vector<std::string>> launched;
  bool launcherWorks = true;

 private:
  bool m_ChangedResources = false;
  std::optional<std::string> m_SavedResources;
};
