// Where a hold puts the pick popup: M42 of the shipped catalogue is brought
// near each corner of the window, a long press on it picks it, and the
// popup, once grown, lies wholly inside the window and below the top bar. In
// a wide window, a small one and on a portrait phone; on the Earth and in
// spaceflight.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "M42Place.h"
#include "ShellHarness.h"
#include "platform/kit/Screen.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "gfx/MATRIX.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVHUDManager.h"
#include "ui/OVStatusManager.h"
#include "ui/OVStatusStateViewController.h"
#include "ui/OVTopBarView.h"

namespace {

// Aims the view (J2000) at M42 moved by the offsets (radians) and lets the frames take it.
std::optional<ShellHarness::Point> aimOff(ShellHarness& shell, double dRA, double dDec, float height) {
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{m42::kRA + dRA, m42::kDec + dDec}, 0, false, false);
  shell.frames(2);
  return m42::whereTheFramePuts(m42::kRA, m42::kDec, height);
}

// Aims so that M42 shows near `want` (window points), by Newton steps on the
// aim's offsets; the place it shows at, or nothing.
std::optional<ShellHarness::Point> bringM42To(ShellHarness& shell, ShellHarness::Point want, float height) {
  double dRA = 0, dDec = 0;
  constexpr double kStep = 1e-3;
  for (int i = 0; i < 5; ++i) {
    const auto p = aimOff(shell, dRA, dDec, height);
    const auto pa = aimOff(shell, dRA + kStep, dDec, height);
    const auto pd = aimOff(shell, dRA, dDec + kStep, height);
    if (!p || !pa || !pd) return std::nullopt;
    const double a = (pa->x - p->x) / kStep, b = (pd->x - p->x) / kStep;
    const double c = (pa->y - p->y) / kStep, d = (pd->y - p->y) / kStep;
    const double det = a * d - b * c;
    if (std::abs(det) < 1e-9) return std::nullopt;
    const double ex = want.x - p->x, ey = want.y - p->y;
    dRA += (d * ex - b * ey) / det;
    dDec += (a * ey - c * ex) / det;
  }
  return aimOff(shell, dRA, dDec, height);
}

struct PlacementCase {
  const char* what;
  int width, height;
  bool phone;
  bool spaceflight;
};

}  // namespace

TEST(PickPopupPlacementEndToEnd, AHoldNearEachCornerShowsThePopupInsideTheWindowBelowTheTopBar) {
  const PlacementCase cases[] = {
      {"1024x768", 1024, 768, false, false},
      {"portrait phone", 375, 667, true, false},
      {"480x360", 480, 360, false, false},
      {"1024x768 in spaceflight", 1024, 768, false, true},
      {"portrait phone in spaceflight", 375, 667, true, true},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ShellHarness shell(c.width, c.height, m42::kOrionNight, c.phone);
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    shell.showControls();
    ASSERT_TRUE(shell.start());
    // The top bar stays; the icons and the dial in the corners go, so the
    // holds reach the sky.
    OVStatusManager::getObject().iconPanel().view()->removeFromSuperview();
    if (auto dial = OVHUDManager::getObject().dial()) dial->removeFromSuperview();
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    if (c.spaceflight) viewpoints.setViewpointIdiom(OVViewpointManager::kMainViewpointID, OVViewpointNew::kFreeflight);
    shell.deepSkyChart();
    ASSERT_EQ(viewpoints.isSpaceflight(OVViewpointManager::kMainViewpointID), c.spaceflight);
    viewpoints.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
    const std::shared_ptr<OVTopBarView>& bar = OVDisplayManager::getObject().topBar();
    ASSERT_TRUE(bar && bar->isDescendantOf(ov::kit::Screen::main().rootView().get()));
    const float barFoot = frameInWindow(*bar).maxY();

    const float left = 0.12f * w, right = 0.88f * w, top = barFoot + 0.08f * h, bottom = 0.9f * h;
    for (const ShellHarness::Point corner : {ShellHarness::Point{left, top}, ShellHarness::Point{right, top},
                                             ShellHarness::Point{left, bottom}, ShellHarness::Point{right, bottom}}) {
      SCOPED_TRACE(testing::Message() << "near " << corner.x << "," << corner.y);
      postNotification(OVNotificationName::clearSelectedObjects);
      shell.frames(30);
      const std::optional<ShellHarness::Point> at = bringM42To(shell, corner, h);
      ASSERT_TRUE(at) << "M42 in front of the viewer";
      ASSERT_LT(std::hypot(at->x - corner.x, at->y - corner.y), 12) << "M42 at " << at->x << "," << at->y;

      shell.finger().longPressAt({at->x, at->y}, 0.5);
      shell.frames(90);  // the popup grows over a second
      OVPickManager* picks = OVPickManager::existing();
      ASSERT_TRUE(picks);
      ASSERT_EQ(picks->getNumberOfPickedObjects(), 1) << "M42 picked";
      OVPickDataPopup* popup = picks->pickedObjects()[0]->popup();
      ASSERT_TRUE(popup && popup->getView());
      const ov::kit::View& view = *popup->getView();
      ASSERT_FALSE(view.isHidden());
      ASSERT_TRUE(view.isDescendantOf(ov::kit::Screen::main().rootView().get()));
      const ov::kit::Rect f = frameInWindow(view);
      EXPECT_GE(f.x, 0) << "left edge";
      EXPECT_LE(f.maxX(), w) << "right edge";
      EXPECT_GE(f.y, barFoot) << "top edge, below the bar at " << barFoot;
      EXPECT_LE(f.maxY(), h) << "bottom edge";
    }
  }
}
