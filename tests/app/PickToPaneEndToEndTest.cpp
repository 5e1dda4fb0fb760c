// From a press on the sky to the object's pane, in the running program with
// the shipped catalogue: M42 is put off the middle of the view, a long press
// where the frame puts its published place picks it, and a tap on the
// popup's info button opens the pane that shows M42. The press is well above
// or below the middle, so a point read with the wrong vertical origin
// anywhere on the way picks nothing. In a wide window and on a portrait
// phone, on the Earth and in spaceflight; the VR split picks nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "M42Place.h"
#include "ShellHarness.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "gfx/MATRIX.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVStatusManager.h"
#include "ui/OVStatusStateViewController.h"

namespace {

// The program at the date of the tests, deep sky only, in a 4-degree chart
// looking `decOffset` (radians) north of M42.
void lookNearM42(ShellHarness& shell, double decOffset) {
  shell.deepSkyChart();
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  viewpoints.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
  viewpoints.aimAtRADec(nullptr, 0, J2000RaDec{m42::kRA, m42::kDec + decOffset}, 0, false, false);
  shell.frames(3);
}

struct PressCase {
  const char* what;
  int width, height;
  bool phone;
  bool spaceflight;
  bool vrSplit;
  double aimDecOffset;  // the view looks this far (radians) from M42 in declination
};

}  // namespace

TEST(PickToPaneEndToEnd, ALongPressOnM42WhereItIsDrawnOpensItsPaneFromThePopupsInfoButton) {
  const PressCase cases[] = {
      {"1024x768, M42 low", 1024, 768, false, false, false, 1.2 * kRadiansPerDegree},
      {"1024x768, M42 high", 1024, 768, false, false, false, -1.2 * kRadiansPerDegree},
      {"phone, M42 low", 375, 667, true, false, false, 1.2 * kRadiansPerDegree},
      {"phone, M42 high", 375, 667, true, false, false, -1.2 * kRadiansPerDegree},
      {"1024x768 in spaceflight", 1024, 768, false, true, false, 1.2 * kRadiansPerDegree},
      {"phone in spaceflight", 375, 667, true, true, false, -1.2 * kRadiansPerDegree},
      {"1024x768 in the VR split", 1024, 768, false, false, true, 0},
      {"phone in the VR split", 375, 667, true, false, true, 0},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ShellHarness shell(c.width, c.height, m42::kOrionNight, c.phone);
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    if (c.spaceflight) viewpoints.setViewpointIdiom(OVViewpointManager::kMainViewpointID, OVViewpointNew::kFreeflight);
    shell.frames(2);
    ASSERT_EQ(viewpoints.isSpaceflight(OVViewpointManager::kMainViewpointID), c.spaceflight);
    if (c.vrSplit) {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::updatedVRMode);  // as the VR row does
      shell.frames(2);
      ASSERT_TRUE(prefs.isOnUnlessCleared(OVPrefFlag::VRSplitView));
    }
    lookNearM42(shell, c.aimDecOffset);

    std::optional<ShellHarness::Point> at = m42::whereTheFramePuts(m42::kRA, m42::kDec, h);
    if (c.vrSplit) at = ShellHarness::Point{w / 4, h / 2};  // M42 in the left eye's middle
    ASSERT_TRUE(at) << "M42 in front of the viewer";
    ASSERT_GT(at->x, 0);
    ASSERT_LT(at->x, w);
    if (!c.vrSplit) {
      ASSERT_GT(std::abs(at->y - h / 2), h / 6) << "M42 well off the middle: y=" << at->y;
      ASSERT_GT(at->y, 40);
      ASSERT_LT(at->y, h - 40);
    }

    ovtest::ScreenFinger finger = shell.finger();
    finger.longPressAt({at->x, at->y}, 0.5);
    shell.frames(120);  // the popup grows over a second, its rows over two
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);
    if (c.vrSplit) {
      EXPECT_EQ(picks->getNumberOfPickedObjects(), 0) << "the split picks nothing";
      continue;
    }
    ASSERT_EQ(picks->getNumberOfPickedObjects(), 1) << "M42 picked where it is drawn";
    const OVPickHighlightCursor& cursor = *picks->pickedObjects()[0];
    EXPECT_EQ(ov::getInt(cursor.getDictionary(), "datatype"), std::optional<int64_t>(OVDataTypeDSO));
    EXPECT_NEAR(cursor.cursorRect().midX(), at->x, 6.0) << "the cross-hair on M42";
    EXPECT_NEAR(cursor.cursorRect().midY(), at->y, 6.0) << "the cross-hair on M42";
    auto* popup = dynamic_cast<OVInfoPickPopup*>(cursor.popup());
    ASSERT_NE(popup, nullptr);

    EXPECT_TRUE(finger.tap(popup->sidebar().infoButton()));
    shell.frames(40);
    OVDataPaneManager* panes = OVDataPaneManager::existing();
    ASSERT_TRUE(panes);
    auto pane = panes->getDSODataViewController(true);
    EXPECT_TRUE(pane->view()->isDescendantOf(ov::kit::Screen::main().rootView().get())) << "the pane is shown";
    if (c.phone) {
      ov::kit::NavigationController* nav = OVDisplayManager::getObject().navController();
      ASSERT_NE(nav, nullptr);
      EXPECT_EQ(nav->topViewController(), pane) << "pushed on the main navigation";
    } else {
      ASSERT_TRUE(panes->sharedWindow());
      EXPECT_TRUE(panes->sharedWindow()->getDraggableView()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
    }
    EXPECT_EQ(pane->rowTexts(0)[0], "ID=M42 (Great Orion Nebula)");
  }
}

// The status icon that clears the floating windows fades the pane the info
// button opened, and a second tap brings it back (1024 x 768, with the
// controls as users have them).
TEST(PickToPaneEndToEnd, TheClearWindowsIconFadesThePaneInfoOpenedAndBringsItBack) {
  constexpr int kW = 1024, kH = 768;
  ShellHarness shell(kW, kH, m42::kOrionNight);
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  shell.showControls();
  ASSERT_TRUE(shell.start());
  lookNearM42(shell, 1.2 * kRadiansPerDegree);
  const std::optional<ShellHarness::Point> at = m42::whereTheFramePuts(m42::kRA, m42::kDec, kH);
  ASSERT_TRUE(at);
  ovtest::ScreenFinger finger = shell.finger();
  finger.longPressAt({at->x, at->y}, 0.5);
  shell.frames(120);
  OVPickManager* picks = OVPickManager::existing();
  ASSERT_TRUE(picks && picks->getNumberOfPickedObjects() == 1);
  auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(finger.tap(popup->sidebar().infoButton()));
  shell.frames(40);
  OVDataPaneManager* panes = OVDataPaneManager::existing();
  ASSERT_TRUE(panes && panes->sharedWindow());
  const std::shared_ptr<OVDraggableView>& window = panes->sharedWindow()->getDraggableView();
  ASSERT_TRUE(window->isDescendantOf(ov::kit::Screen::main().rootView().get()));
  ASSERT_FLOAT_EQ(window->alpha(), 1.0f);

  OVStatusStateViewController& icons = OVStatusManager::getObject().iconPanel();
  ASSERT_TRUE(finger.tap(icons.button(OVStatusStateViewController::ClearWindows)));
  shell.frames(60);
  EXPECT_FLOAT_EQ(window->alpha(), 0.0f) << "the pane faded out";
  ASSERT_TRUE(finger.tap(icons.button(OVStatusStateViewController::ClearWindows)));
  shell.frames(60);
  EXPECT_FLOAT_EQ(window->alpha(), 1.0f) << "the pane back";
}
