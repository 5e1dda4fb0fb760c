#pragma once
// Settings tests: the screen-shell fixture (tablet unless asked), the flag
// changes recorded with their user info, a navigation controller to push
// on, the choosers' slots filled with plain screens, and the themed
// questions answered by the test.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/OVNotificationName.h"
#include "core/RNBlurModalView.h"
#include "core/OVError.h"
#include "platform/kit/ViewController.h"
#include "settings/OVPrefsViewController.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVStarPrefsMinitagViewController.h"
#include "settings/OVStarPrefsViewController.h"
#include "skyview/OVViewpointManager.h"
#include "ui/UiFixture.h"

class SettingsTest : public UiTest {
 protected:
  struct Change {
    std::string name;
    int64_t flag = -1, flagState = -1;  // -1: not in the user info
    bool operator==(const Change&) const = default;
  };

  void SetUp() override {
    UiTest::SetUp();
    m_Changes.observe(
        {OVNotificationName::prefsChanged, OVNotificationName::showComets, OVNotificationName::showNekkidPlanets,
         OVNotificationName::beaconStateChanged, OVNotificationName::dismissPopover, OVNotificationName::quitApp,
         OVNotificationName::starColorUpdated, OVNotificationName::chartMode, OVNotificationName::nightvision,
         OVNotificationName::compassDialStateChanged, OVNotificationName::timeToNow,
         OVNotificationName::preventDragging, OVNotificationName::allowDragging},
        [this](const ov::Notification& n) {
          Change c{std::string(n.name)};
          if (n.userInfo) {
            if (auto it = n.userInfo->find("flag"); it != n.userInfo->end()) c.flag = it->second.toInt();
            if (auto it = n.userInfo->find("flagState"); it != n.userInfo->end()) c.flagState = it->second.toInt();
          }
          changes.push_back(c);
        });
  }
  void TearDown() override {
    m_Changes.reset();
    m_Nav.reset();
    OVSettingsChoosers::resetForTesting();
    OVStarPrefsViewController::resetForTesting();
    OVStarPrefsMinitagViewController::resetForTesting();
    OVViewpointManager::resetForTesting();
    OVError::resetForTesting();
    UiTest::TearDown();
  }

  // The screen at the root of a navigation controller on the screen, which
  // tells it (and every screen pushed later) that it appears.
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    m_Nav = ovtest::showInNavigation(screen, {0, 0, 320, 600});
    return screen;
  }
  ov::kit::NavigationController& nav() { return *m_Nav; }

  // Fills a chooser slot with a plain screen, the same one every time.
  std::shared_ptr<ov::kit::ViewController> fillChooser(OVSettingsChoosers::Chooser which) {
    auto chooser = std::make_shared<OVParentTableViewController>();
    OVSettingsChoosers::setMaker(which, [chooser] { return chooser; });
    return chooser;
  }

  // The question on the screen now, or none.
  RNBlurModalView* question() {
    advance(0.5);
    std::function<RNBlurModalView*(ov::kit::View&)> find = [&](ov::kit::View& v) -> RNBlurModalView* {
      if (auto* m = dynamic_cast<RNBlurModalView*>(&v); m && m->superview()) return m;
      for (auto& s : v.subviews())
        if (auto* m = find(*s)) return m;
      return nullptr;
    };
    return find(root());
  }

  // The row with the command, as the table shows it.
  static int rowOf(const OVPrefsViewController& screen, const std::string& command) {
    const auto& list = screen.menuList();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].command == command) return static_cast<int>(i);
    return -1;
  }
  // A tap on the row's middle through the screen, the table dragged first
  // when the row is out of view.
  void tapRow(OVPrefsViewController& screen, const std::string& command) {
    const int row = rowOf(screen, command);
    ASSERT_GE(row, 0) << command;
    ASSERT_TRUE(screen.tableView().isDescendantOf(&root())) << command << ": the table is not on the screen";
    ASSERT_TRUE(finger().tapRow(screen.tableView(), {0, row})) << command << " never came into view";
  }
  OVPrefsCell2& cellOf(OVPrefsViewController& screen, const std::string& command) {
    screen.tableView().layoutIfNeeded();
    auto* cell = screen.tableView().cellForRow({0, rowOf(screen, command)});
    EXPECT_NE(cell, nullptr) << command;
    return static_cast<OVPrefsCell2&>(*cell);
  }
  bool stored(OVPrefFlag flag) { return prefs().userSettings().isOn(flag); }

  std::vector<Change> changes;

 private:
  ov::ObserverToken m_Changes;
  std::shared_ptr<ov::kit::NavigationController> m_Nav;
};
