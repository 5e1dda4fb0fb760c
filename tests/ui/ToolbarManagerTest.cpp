// The hamburger button: its place by device class and after drags and
// rotations, opening the main menu, shy mode.

#include <gtest/gtest.h>

#include "MenusFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"

namespace N = OVNotificationName;

namespace {

class ToolbarManagerTest : public MenusTest {
 protected:
  OVToolbarManager& toolbar() { return OVToolbarManager::getObject(); }
  OVDraggableButton& hamburger() { return *toolbar().hamburgerButton(); }
};

}  // namespace

TEST_F(ToolbarManagerTest, HamburgerCornerByDeviceClass) {
  struct Case {
    ov::Device::Idiom idiom;
    float w, h;
    ov::kit::Rect frame;
  } cases[] = {
      {ov::Device::Idiom::Phone, 375, 667, {375 - 188.0f / 3, 47, 47, 47}},
      {ov::Device::Idiom::Tablet, 1024, 768, {930, 94, 47, 47}},
  };
  for (const Case& c : cases) {
    useDevice(c.idiom, 2, c.w, c.h);
    OVToolbarManager::resetForTesting();
    EXPECT_EQ(OVToolbarManager::getElementFrame(1), c.frame);
    EXPECT_EQ(OVToolbarManager::getElementFrame(2), ov::kit::Rect{});
    EXPECT_EQ(hamburger().frame(), c.frame);
    EXPECT_FLOAT_EQ(hamburger().alpha(), 0.5f);
    EXPECT_EQ(hamburger().superview(), &root());
    EXPECT_EQ(hamburger().getID(), 1);
  }
}

TEST_F(ToolbarManagerTest, StartsInvisibleWhenTheMenuWasOpen) {
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  EXPECT_FLOAT_EQ(hamburger().alpha(), 0);
}

TEST_F(ToolbarManagerTest, TapOpensTheMenuAndEndsShyMode) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::ShyMode);
  watch({N::exitShyMode});
  const ov::kit::Rect f = hamburger().frame();
  advance(0.1);
  tap(f.midX(), f.midY());
  advance(0.6);
  EXPECT_TRUE(prefs.isOn(OVPrefFlag::ToolbarMenus));
  EXPECT_FALSE(prefs.isOn(OVPrefFlag::ShyMode));
  EXPECT_EQ(noteNames(), std::vector<std::string>{N::exitShyMode});
  ASSERT_TRUE(toolbar().mainPopupMenuManager().mainMenuCurrent());
  EXPECT_TRUE(toolbar().mainPopupMenuManager().mainMenuCurrent()->isShown());
  EXPECT_FLOAT_EQ(hamburger().presentedAlpha(), 0);

  // The title row closes the menu and brings the button back.
  toolbar().mainPopupMenuManager().mainMenuCurrent()->menuItems().front()->performAction();
  advance(0.6);
  EXPECT_FALSE(prefs.isOn(OVPrefFlag::ToolbarMenus));
  EXPECT_FLOAT_EQ(hamburger().presentedAlpha(), 0.5f);
}

TEST_F(ToolbarManagerTest, ShyModeFadesTheButton) {
  toolbar();
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  center.post(N::enterShyMode);
  advance(0.6);
  EXPECT_FLOAT_EQ(hamburger().presentedAlpha(), 0);
  // With the menu open, the end of shy mode still brings it back (its own fader).
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  center.post(N::exitShyMode);
  advance(0.6);
  EXPECT_FLOAT_EQ(hamburger().presentedAlpha(), 0.5f);
  EXPECT_FALSE(hamburger().fadable()->isFaded(OVFadable::kShyMode));
}

TEST_F(ToolbarManagerTest, DraggedButtonFollowsRotationsAndResizes) {
  toolbar();
  hamburger().setFrame({100, 600, 47, 47});
  toolbar().doneDragging(hamburger().frame());
  // A true rotation: the stored portrait origin.
  const ov::kit::Point portrait = toolbar().hamburgerPortrait();
  EXPECT_EQ(portrait, (ov::kit::Point{100, 1024 - 168}));
  resizeTo(768, 1024);
  advance(1.1);
  EXPECT_EQ(hamburger().frame().origin(), portrait);
  // A window of another size: as far from the left and bottom, inside it.
  resizeTo(1300, 700);
  advance(1.1);
  EXPECT_EQ(hamburger().frame().origin(), (ov::kit::Point{100, 700 - 168}));
  resizeTo(90, 100);
  advance(1.1);
  EXPECT_EQ(hamburger().frame().origin(), (ov::kit::Point{90 - 47, 0}));
}
