// The date and location screens follow the shape of their view: on a phone
// held upright their two columns stand one above the other, turned on its
// side they stand side by side, and nothing leaves the view; on a tablet
// they stay one above the other. The date wheel marks the days the month
// of its date lacks in colour 29.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "SettingsFixture.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/StackView.h"
#include "settings/OVChooserStyle.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVLocationViewController.h"
#include "ui/STSegmentedControl.h"

namespace {

class ChooserLayoutTest : public SettingsTest {
 protected:
  void TearDown() override {
    OVLocationViewController::resetForTesting();
    OVDateTimeViewController::resetForTesting();
    SettingsTest::TearDown();
  }
  // Every shown view inside the screen's view, in window points.
  static void expectInside(ov::kit::View& screen) {
    const ov::kit::Point o = screen.convertToWindow({0, 0});
    const ov::kit::Rect bounds{o.x, o.y, screen.width(), screen.height()};
    std::function<void(ov::kit::View&)> walk = [&](ov::kit::View& v) {
      if (v.isHidden()) return;
      const ov::kit::Point p = v.convertToWindow({0, 0});
      EXPECT_LE(p.x + v.width(), bounds.maxX() + 0.5f) << typeid(v).name();
      EXPECT_LE(p.y + v.height(), bounds.maxY() + 0.5f) << typeid(v).name();
      EXPECT_GE(p.x, bounds.x - 0.5f);
      for (auto& s : v.subviews()) walk(*s);
    };
    for (auto& s : screen.subviews()) walk(*s);
  }
};

// A turn of the phone: the nav's view takes the screen's new shape.
template <class Screen>
void checkTurns(std::shared_ptr<Screen> screen, ov::kit::NavigationController& nav, ov::kit::View& first,
                ov::kit::View& second) {
  for (const auto& [w, h] : {std::pair{375.f, 667.f}, std::pair{667.f, 375.f}, std::pair{375.f, 667.f}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h)));
    nav.view()->setFrame({0, 0, w, h});
    const bool upright = w < h;
    EXPECT_EQ(screen->isLaidOutVertically(), upright);
    const ov::kit::Point a = first.convertToWindow({0, 0}), b = second.convertToWindow({0, 0});
    if (upright) {
      EXPECT_GE(b.y, a.y + first.height() - 0.5f) << "one above the other";
    } else {
      EXPECT_GE(b.x, a.x + first.width() - 0.5f) << "side by side";
      EXPECT_NEAR(b.y, a.y, 0.5f);
    }
  }
}

}  // namespace

TEST_F(ChooserLayoutTest, OnAPhoneTheLocationScreenFollowsTheTurn) {
  usePhone(375);
  auto screen = show(OVLocationViewController::getObject());
  screen->view()->layoutIfNeeded();
  // The panels (sources) first, the wheels after.
  checkTurns(screen, nav(), *screen->fixedDomain().view()->superview(), *screen->latPicker().superview());
  nav().view()->setFrame({0, 0, 667, 375});
  expectInside(*screen->view());
  // The longitude wheels, chosen by a tap on their segment, show in place of the latitude's.
  const auto& segment = *screen->segmentControl().segmentButton(1);
  const ov::kit::Point at = segment.convertToWindow({segment.width() / 2, segment.height() / 2});
  tap(at.x, at.y);
  EXPECT_FALSE(screen->longPicker().isHidden());
  EXPECT_TRUE(screen->latPicker().isHidden());
  expectInside(*screen->view());
}

TEST_F(ChooserLayoutTest, OnAPhoneTheDateScreenFollowsTheTurn) {
  usePhone(375);
  auto screen = show(OVDateTimeViewController::getObject());
  screen->view()->layoutIfNeeded();
  checkTurns(screen, nav(), *screen->datePicker().superview(), *screen->jumpControl().superview());
  nav().view()->setFrame({0, 0, 667, 375});
  expectInside(*screen->view());
}

TEST_F(ChooserLayoutTest, OnATabletBothScreensStayOneAboveTheOther) {
  auto location = show(OVLocationViewController::getObject());
  nav().view()->setFrame({0, 0, 600, 400});
  EXPECT_TRUE(location->isLaidOutVertically());
  auto date = show(OVDateTimeViewController::getObject());
  nav().view()->setFrame({0, 0, 600, 400});
  EXPECT_TRUE(date->isLaidOutVertically());
}
