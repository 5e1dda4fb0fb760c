// Night vision in the running program, on a 1024 x 768 screen with the
// toolbar, the controls, the time strip, the Find window, the main menu and
// a data pane open: every pixel is red on black (no green or blue above its
// red), and turned off again the interface has its colours back, the menu
// rows included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "info/OVDataPaneManager.h"
#include "platform/kit/Screen.h"
#include "ui/OVToolbarManager.h"

namespace {

using menurows::menus;
using menurows::rowPoint;

constexpr int kNightVisionW = 1024, kNightVisionH = 768;
// What the eye cannot tell from black or from red in the dark.
constexpr int kMargin = 8;

struct Colours {
  long notRed = 0;  // green or blue above red by more than the margin
  long lit = 0;     // any channel above 40
  long blue = 0;    // blue above red by 40 or more
};

Colours colours(const ov::Image& picture) {
  Colours c;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      if (p[1] > p[0] + kMargin || p[2] > p[0] + kMargin) ++c.notRed;
      if (p[0] > 40 || p[1] > 40 || p[2] > 40) ++c.lit;
      if (p[2] >= p[0] + 40) ++c.blue;
    }
  return c;
}

void setNightVision(ShellHarness& shell, bool on) {
  OVPrefs& prefs = OVPrefs::getObject();
  on ? prefs.turnOn(OVPrefFlag::NightVision) : prefs.turnOff(OVPrefFlag::NightVision);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::nightvision);
  shell.frames(20);
}

}  // namespace

TEST(NightVisionEndToEnd, EveryPixelIsRedOnBlackAndOffAgainTheColoursComeBack) {
  ShellHarness shell(kNightVisionW, kNightVisionH);
  shell.showToolbar();
  shell.showControls();
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  setNightVision(shell, true);

  // A floating window, a pane and the main menu, opened while night vision is on.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
  shell.frames(40);
  OVDataPaneManager::getObject().showPickDataPane(nullptr,
                                                  SkyObject::fromRecord(ObjectRecord{{"datatype", 4}, {"uuid", 499}}));
  shell.frames(40);
  ASSERT_TRUE(menurows::openMainMenu(shell));

  const ov::Image night = shell.picture();
  keepPicture(night, "night-vision-on.png");
  const Colours n = colours(night);
  EXPECT_GT(n.lit, 20000) << "the windows, the menu and the bars show";
  EXPECT_EQ(n.notRed, 0) << "no pixel shows green or blue above its red";

  // Off again (no restart): the theme's colours, in the menu (closed by its
  // title row and opened again) as elsewhere.
  setNightVision(shell, false);
  shell.click(rowPoint(*menus().mainMenuCurrent(), ""));
  shell.frames(40);
  ASSERT_FALSE(menus().mainMenuCurrent()->isShown());
  ASSERT_TRUE(menurows::openMainMenu(shell));
  const ov::Image day = shell.picture();
  keepPicture(day, "night-vision-off.png");
  const Colours d = colours(day);
  EXPECT_GT(d.blue, 5000) << "the blue of the bars and windows is back";
  const auto& row = menus().mainMenuCurrent()->rowNamed("find");
  ASSERT_TRUE(row && row->foreColor);
  EXPECT_EQ(*row->foreColor, OVThemeManager::getObject().getColorForTheme(row->themeColor))
      << "the menu's rows take the theme's colour again";
  EXPECT_GT(row->foreColor->green + row->foreColor->blue, 0.1f) << "not night vision's red";
}
