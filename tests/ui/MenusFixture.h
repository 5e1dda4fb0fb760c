#pragma once
// Popup-menu tests: the shipped menu files, the screen's root view as the
// menus' host, notifications recorded with their user info.

#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/OVUtilsUI.h"
#include "platform/device/Device.h"
#include "ui/OVPopupMenu.h"
#include "ui/OVToolbarManager.h"

class MenusTest : public UiTest {
 protected:
  void TearDown() override {
    m_Observer.reset();
    OVToolbarManager::resetForTesting();
    OVPopupMenu::resetForTesting();
    UiTest::TearDown();
  }
  struct Note {
    std::string name;
    const void* object;
    ov::Dict info;
    bool hasInfo;
  };
  // Records these names with their user info from now on.
  void watch(const std::vector<std::string>& names) {
    m_Observer.observe(names, [this](const ov::Notification& n) {
      notes.push_back({std::string(n.name), n.object, n.info(), n.userInfo.has_value()});
    });
  }
  std::vector<std::string> noteNames() const {
    std::vector<std::string> out;
    for (const Note& n : notes) out.push_back(n.name);
    return out;
  }
  // A device of this idiom and screen scale with a screen of w x h points.
  void useDevice(ov::Device::Idiom idiom, float scale, float w, float h) {
    freshStart(idiom, scale);
    ov::Device::setScreen(w, h, scale);
    initAppState();
    startKit(w, h);
  }
  // The screen turns or the window changes size.
  void resizeTo(float w, float h) {
    screen().setSize({w, h});
    ov::Device::setScreen(w, h, getScreenScale());
    setScreenSize(h > w ? 1 : 2, w, h);
    ov::NotificationCenter::defaultCenter().post("orientationChanged");
  }
  std::vector<Note> notes;
  ov::ObserverToken m_Observer;
};
