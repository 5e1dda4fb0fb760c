// The screen end to end: the splash in the first frame, then the sky with
// its controls where they belong, at the tablet's and the phone's sizes and
// after a turn of the window; the status line, the icon panel and the
// head-up display at work in the running program.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Screen.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVHUDManager.h"
#include "ui/OVSplashManager.h"
#include "ui/OVStatusManager.h"
#include "ui/OVStatusStateViewController.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"
#include "ui/OVTopBarView.h"

namespace {

namespace N = OVNotificationName;

int brightness(const ov::Image& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  return p[0] + p[1] + p[2];
}

// Every control inside the screen of the given size.
void expectControlsInside(float w, float h) {
  OVDisplayManager& dm = *OVDisplayManager::existing();
  const ov::kit::Rect bar = dm.topBar()->presentedFrame();
  EXPECT_EQ(bar, (ov::kit::Rect{0, 0, w, OVTopBarView::kHeight}));
  const ov::kit::Rect panel = OVStatusManager::getObject().iconPanel().view()->presentedFrame();
  EXPECT_FLOAT_EQ(panel.maxX(), w);
  EXPECT_FLOAT_EQ(panel.maxY(), h);
  const ov::kit::Rect strip = OVTimeWidgetView::existing()->presentedFrame();
  EXPECT_EQ(strip, (ov::kit::Rect{0, 0, OVTimeWidgetView::kWidth, h}));
  const ov::kit::Rect dial = OVHUDManager::getObject().dial()->frame();
  const float side = OVHUDManager::dialSide(getDeviceClass());
  EXPECT_EQ(dial, (ov::kit::Rect{20, 80, side, side}));
  // The hamburger inside the screen.
  const ov::kit::Rect hamburger = OVToolbarManager::existing()->hamburgerButton()->presentedFrame();
  EXPECT_GE(hamburger.x, 0);
  EXPECT_GE(hamburger.y, 0);
  EXPECT_LE(hamburger.maxX(), w);
  EXPECT_LE(hamburger.maxY(), h);
}

}  // namespace

TEST(ScreenEndToEnd, TheSplashFadesToTheSkyAndItsControls) {
  for (const WindowKind& c : kWideAndPhone) {
    SCOPED_TRACE(c.phone ? "phone" : "tablet");
    // The sky at a fixed moment: at the run's own time a bright star or a
    // label may stand on the title's row.
    ShellHarness shell(c.width, c.height, "orvane://commandURL?year=2025&month=1&day=15&hour=21&min=0&GMT=1", c.phone);
    shell.keepSplash();
    shell.showControls();
    shell.showTimeStrip();
    ASSERT_TRUE(shell.start());
    // Frame 1: the splash, its title art bright over the dark launch picture.
    shell.frames(1);
    ASSERT_TRUE(OVSplashManager::getObject().controller());
    const std::weak_ptr<ov::kit::View> splash = OVSplashManager::getObject().controller()->view();
    const std::weak_ptr<const ov::kit::Bitmap> launchPicture =
        OVSplashManager::getObject().controller()->backgroundImageView()->image();
    ASSERT_FALSE(launchPicture.expired());
    const ov::Image first = shell.picture();
    const int titleX = c.width / 2, titleY = static_cast<int>(c.height * 0.1f + c.width * 0.8f / 4 * 0.35f);
    int lit = 0;
    for (int dx = -40; dx <= 40; ++dx) lit += brightness(first, titleX + dx, titleY) > 500;
    EXPECT_GT(lit, 10) << "the title art";
    // Frame 90: the sky; where the title was is sky now.
    shell.frames(89);
    const ov::Image sky = shell.picture();
    int stillLit = 0;
    for (int dx = -40; dx <= 40; ++dx) stillLit += brightness(sky, titleX + dx, titleY) > 500;
    EXPECT_LT(stillLit, 5);
    // Faded away, the splash and its launch picture (a window of pixels) are
    // let go: it never shows again.
    for (int i = 0; i < 240 && !splash.expired(); ++i) shell.frames(1);
    EXPECT_TRUE(splash.expired()) << "the splash is still held";
    EXPECT_TRUE(launchPicture.expired()) << "the launch picture is still held";
    EXPECT_FALSE(OVSplashManager::getObject().controller());
    OVDisplayManager& dm = *OVDisplayManager::existing();
    EXPECT_FLOAT_EQ(dm.hostView()->presentedAlpha(), 1);
    expectControlsInside(static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_EQ(dm.topBar()->statusLabel()->text().rfind("FOV: ", 0), 0u) << dm.topBar()->statusLabel()->text();
    EXPECT_EQ(dm.topBar()->titleLabel()->text(), "Orvane (Local)");

    // Turned to portrait (or landscape): everything re-lays inside.
    shell.resize(c.height, c.width);
    shell.frames(60);
    expectControlsInside(static_cast<float>(c.height), static_cast<float>(c.width));
  }
}

// A snapshot of the first frames (the program started with --frames 1)
// shows the status line, never a placeholder.
TEST(ScreenEndToEnd, TheTopBarShowsTheStatusFromTheFirstFrame) {
  for (int frames : {1, 2}) {
    ShellHarness shell(1024, 768);
    shell.keepSplash();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    shell.frames(frames);
    const std::string status = OVDisplayManager::existing()->topBar()->statusLabel()->text();
    EXPECT_EQ(status.rfind("FOV: ", 0), 0u) << "frame " << frames << ": " << status;
  }
}

// The status line posts only when its packet changes; the head-up dial
// turns on its one timer, at 0.25 in Clear; VR brings two panels in front of
// the eyes, fresh each time; the icon panel's taps.
TEST(ScreenEndToEnd, StatusLineHeadUpDisplayAndIcons) {
  ShellHarness shell(1024, 768);
  shell.keepSplash();
  shell.showControls();
  ASSERT_TRUE(shell.start());
  shell.frames(3);
  OVStatusManager& status = OVStatusManager::getObject();
  auto statusChanged = [] { ov::NotificationCenter::defaultCenter().post(N::statusChanged); };
  OVViewpointManager::getObject().setFOV(0, 1, 0.7);
  const int posts = status.postCount();
  statusChanged();
  EXPECT_EQ(status.postCount(), posts + 1);
  EXPECT_NE(status.statusText().find("FOV: 40.11"), std::string::npos) << status.statusText();
  // The packet stays in the manager; the top bar reads it from there.
  EXPECT_EQ(OVDisplayManager::existing()->topBar()->statusLabel()->text(), status.statusText());
  statusChanged();  // the same view, the same minute: nothing new to tell
  EXPECT_EQ(status.postCount(), posts + 1);

  OVPrefs& prefs = OVPrefs::getObject();
  OVHUDManager& hud = OVHUDManager::getObject();
  prefs.turnOn(OVPrefFlag::CompassDial);
  ov::NotificationCenter::defaultCenter().post(N::compassDialStateChanged);
  ov::NotificationCenter::defaultCenter().post(N::compassDialStateChanged);
  EXPECT_TRUE(hud.dialTurning());
  prefs.turnOn(OVPrefFlag::Clear);
  shell.frames(40);
  EXPECT_FLOAT_EQ(hud.dial()->alpha(), 0.25f);
  prefs.turnOff(OVPrefFlag::Clear);
  prefs.turnOff(OVPrefFlag::CompassDial);
  ov::NotificationCenter::defaultCenter().post(N::compassDialStateChanged);
  EXPECT_FALSE(hud.dialTurning());
  shell.frames(40);
  EXPECT_FLOAT_EQ(hud.dial()->presentedAlpha(), 0);

  // VR: the panels at 1024 x 768, each running one timer; off and on again: new ones.
  ov::NotificationCenter::defaultCenter().post(N::updatedVRMode);
  ASSERT_TRUE(hud.leftPanel() && hud.rightPanel());
  EXPECT_EQ(hud.leftPanel()->view()->frame(), (ov::kit::Rect{90, 364, 200, 100}));
  EXPECT_EQ(hud.rightPanel()->view()->frame(), (ov::kit::Rect{602, 364, 200, 100}));
  EXPECT_TRUE(hud.leftPanel()->isRunning());
  EXPECT_TRUE(hud.dial()->isHidden());
  shell.frames(5);
  // "RA/Dec" and the date from the manager's packet.
  const std::string raDec = hud.leftPanel()->raDecValue()->text();
  const size_t slash = raDec.find('/');
  ASSERT_NE(slash, std::string::npos) << raDec;
  EXPECT_GT(slash, 0u) << raDec;
  EXPECT_LT(slash + 1, raDec.size()) << raDec;
  EXPECT_FALSE(hud.leftPanel()->dateValue()->text().empty());
  const std::weak_ptr<OVVRStatusViewController> before = hud.leftPanel();
  ov::NotificationCenter::defaultCenter().post(N::updatedVRMode);
  EXPECT_EQ(hud.leftPanel(), nullptr);
  ov::NotificationCenter::defaultCenter().post(N::updatedVRMode);
  ASSERT_TRUE(hud.leftPanel());
  EXPECT_TRUE(before.expired());  // a fresh panel, the old one released
  ov::NotificationCenter::defaultCenter().post(N::updatedVRMode);

  // Icons: on the ground the spaceflight icon asks to hover over the Earth;
  // the pick icon clears the picks, then dims itself.
  OVStatusStateViewController& icons = status.iconPanel();
  EXPECT_DOUBLE_EQ(icons.minAlpha(), 0.35);
  EXPECT_DOUBLE_EQ(icons.maxAlpha(), 1.0);
  std::vector<std::string> seen;
  ov::ObserverToken token;
  token.observe({N::hoverOverTarget, N::clearSelectedObjects}, [&](const ov::Notification& n) {
    seen.push_back(std::string(n.name) + " " + ov::getString(n.info(), "searchname").value_or(""));
  });
  icons.clickedOnAnimatedButton(icons.button(OVStatusStateViewController::Spaceflight));
  EXPECT_EQ(seen, (std::vector<std::string>{"hoverOverTarget earth"}));
  icons.button(OVStatusStateViewController::Pick).setAlpha(1);
  icons.clickedOnAnimatedButton(icons.button(OVStatusStateViewController::Pick));
  EXPECT_EQ(seen.back(), "clearSelectedObjects ");
  shell.frames(40);
  EXPECT_FLOAT_EQ(icons.button(OVStatusStateViewController::Pick).alpha(), 0.35f);

  // With night vision at load the icons are stronger: off 0.525, on 1.5.
  prefs.turnOn(OVPrefFlag::NightVision);
  OVStatusStateViewController night("OVStatusStateViewControllerIPad.horizontal");
  night.view();
  EXPECT_DOUBLE_EQ(night.minAlpha(), 0.525);
  EXPECT_DOUBLE_EQ(night.maxAlpha(), 1.5);
  prefs.turnOff(OVPrefFlag::NightVision);
}
