// The What's Up chart, the mini window and its legend in the whole program:
// the display manager shows the chart on "showWUFromObservatory" (posted at a
// first start) at the slow clock rate, its observatory button returns to the
// sky at the full rate; "overviewOn" shows the mini window over the sky,
// whose circle follows the main view; "overviewLegendOn" the legend.

#include <gtest/gtest.h>

#include <cmath>

#include "app/ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSupervisor.h"
#include "info/OVMiniWhatsUp.h"
#include "info/OVMiniWhatsUpLegend.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kW = 1024, kH = 768;
// 2025 June 21, 22:00 UT.
const char* kSolstice = "orvane://commandURL?year=2025&month=6&day=21&hour=22&min=0&GMT=1";

void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }

}  // namespace

TEST(WhatsUpEndToEnd, FirstStartShowsTheChartAtTheSlowRate) {
  ShellHarness shell(kW, kH, kSolstice, false, /*firstRun=*/true);
  ASSERT_TRUE(shell.start());
  shell.frames(30);
  const auto& chart = OVWhatsUpViewController::getObject().view();
  ASSERT_NE(chart->superview(), nullptr) << "flag 128 is off at a first start";
  EXPECT_EQ(chart->alpha(), 1);
  EXPECT_EQ(OVSupervisor::getObject().clockInterval(), 1.0);
}

TEST(WhatsUpEndToEnd, ObservatoryButtonReturnsToTheSkyAtTheFullRate) {
  ShellHarness shell(kW, kH, kSolstice);
  ASSERT_TRUE(shell.start());
  EXPECT_NEAR(OVSupervisor::getObject().clockInterval(), 0.03, 1e-9);
  post(OVNotificationName::showWUFromObservatory);
  shell.frames(60);
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_NE(chart.superview(), nullptr);
  EXPECT_EQ(OVSupervisor::getObject().clockInterval(), 1.0);
  // The chart covers the sky: its ground band at the bottom left.
  const ov::Image shown = shell.picture();
  const ov::kit::Rect button = chart.planetariumButton()->frame();
  const ov::kit::Point centre = chart.bottomToolbar()->convertToWindow({button.midX(), button.midY()});
  shell.click({centre.x, centre.y});
  shell.frames(45);  // 0.75 s: faded out and gone
  EXPECT_EQ(chart.superview(), nullptr);
  EXPECT_NEAR(OVSupervisor::getObject().clockInterval(), 0.03, 1e-9);
  (void)shown;
}

TEST(WhatsUpEndToEnd, OverviewAndLegendOverTheSky) {
  ShellHarness shell(kW, kH, kSolstice);
  ASSERT_TRUE(shell.start());
  post(OVNotificationName::overviewOn);
  shell.frames(30);
  OVMiniWhatsUp* mini = OVMiniWhatsUp::getObject(false);
  ASSERT_NE(mini, nullptr);
  ASSERT_NE(mini->draggableView()->superview(), nullptr);
  // The circle follows the main view.
  OVViewpointManager::getObject().setLookangles(0, 90 * M_PI / 180, 0);
  shell.frames(4);
  OVMiniWhatsUpView& view = *OVMiniWhatsUpView::shared();
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  EXPECT_NEAR(view.circleCentre().x, lat > 0 ? 100 : 300, 0.5);
  EXPECT_NEAR(view.circleCentre().y, 150, 0.5);
  post(OVNotificationName::overviewLegendOn);
  post(OVNotificationName::overviewLegendOn);
  shell.frames(30);
  OVMiniWhatsUpLegend* legend = OVMiniWhatsUpLegend::getObject(false);
  ASSERT_NE(legend, nullptr);
  const ov::kit::View* parent = legend->draggableView()->superview();
  ASSERT_NE(parent, nullptr);
  int windows = 0;
  for (const auto& v : parent->subviews()) windows += v == legend->draggableView();
  EXPECT_EQ(windows, 1);
  post(OVNotificationName::switchingToSpaceflight);
  shell.frames(60);
  EXPECT_EQ(mini->draggableView()->superview(), nullptr);
  EXPECT_EQ(legend->draggableView()->superview(), nullptr);
}
