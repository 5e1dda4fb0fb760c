// The mini What's Up window and its legend: showing only in the large-screen
// layout, the circle where the main view looks, closing by its button, by
// "overviewOff" and on the switch to spaceflight, the legend shown once
// however often it is asked for, the night-vision tint, and the clock ticks
// that draw again only when something moved.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "core/OVNotificationName.h"
#include "info/OVMiniWhatsUpStarView.h"
#include "info/OVMiniWhatsUpLegendView.h"
#include "info/OVMiniWhatsUpStarViewController.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/WhatsUpFixture.h"
#include "platform/kit/Appearance.h"
#include "support/AllocationCounter.h"

using namespace wutest;
namespace N = OVNotificationName;

class MiniWhatsUpTest : public WhatsUpTest {
 protected:
  OVMiniWhatsUp& host() { return *OVMiniWhatsUp::getObject(true); }
  OVMiniWhatsUpLegend& legend() { return *OVMiniWhatsUpLegend::getObject(true); }
  int countIn(const ov::kit::View& parent, const ov::kit::View* child) {
    return static_cast<int>(std::count_if(parent.subviews().begin(), parent.subviews().end(),
                                          [&](const auto& v) { return v.get() == child; }));
  }
  void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }
};

TEST_F(MiniWhatsUpTest, ShowsOnTheParentWithTheStarLayerBelow) {
  EXPECT_EQ(OVMiniWhatsUp::getObject(false), nullptr);
  OVMiniWhatsUp& h = host();
  EXPECT_EQ(OVMiniWhatsUp::getObject(false), &h);
  h.show(root());
  EXPECT_EQ(countIn(root(), h.draggableView().get()), 1);
  EXPECT_EQ(root().subviews().back(), h.draggableView());
  EXPECT_EQ(h.draggableView()->frame().origin(), (ov::kit::Point{200, 200}));
  EXPECT_EQ(h.hostingController()->view()->size(), (ov::kit::Size{400, 200}));
  EXPECT_EQ(h.starLayerController().view()->size(), (ov::kit::Size{400, 200}));
  const ov::kit::View* hosted = h.hostingController()->view().get();
  const ov::kit::View* stars = h.starLayerController().view().get();
  ASSERT_NE(hosted->superview(), nullptr);
  const auto& layers = hosted->superview()->subviews();
  const auto starsAt = std::find_if(layers.begin(), layers.end(), [&](const auto& v) { return v.get() == stars; });
  const auto hostedAt = std::find_if(layers.begin(), layers.end(), [&](const auto& v) { return v.get() == hosted; });
  ASSERT_NE(starsAt, layers.end());
  EXPECT_EQ(starsAt + 1, hostedAt) << "the star layer lies just below the mini view";
  EXPECT_TRUE(h.isShown());
  // Dragged elsewhere, closed and shown again: where the user left it.
  h.draggableView()->setFrame({500, 300, 400, 200});
  post(N::overviewOff);
  advance(1);
  EXPECT_EQ(h.draggableView()->superview(), nullptr);
  h.show(root());
  EXPECT_EQ(h.draggableView()->frame().origin(), (ov::kit::Point{500, 300}));
}

TEST_F(MiniWhatsUpTest, CircleFollowsTheView) {
  setSky(40, 0, kJ2000);
  aim(90, 0);
  host().show(root());
  tick();
  OVMiniWhatsUpView& view = *OVMiniWhatsUpView::shared();
  EXPECT_NEAR(view.circleCentre().x, 100, 0.02);
  EXPECT_NEAR(view.circleCentre().y, 150, 1e-4);
  // Read back: the circle's top in its own colour (olive: red and green alike, little blue).
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  cairo_t* cr = cairo_create(s);
  view.renderContent(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const double r = view.circleDiameter() / 2;
  const unsigned char* p =
      cairo_image_surface_get_data(s) + static_cast<int>(150 - r) * cairo_image_surface_get_stride(s) + 100 * 4;
  EXPECT_GT(p[3], 100) << "the stroke is there";
  EXPECT_NEAR(p[2], p[1], 10);
  EXPECT_LT(p[0], p[1] / 2);
  cairo_surface_destroy(s);
}

// The crosses a user sees at the top left of the window: the floating
// window's own and the mini view's beneath it. A tap on either closes the
// window, the legend with it, and stops the look angle.
TEST_F(MiniWhatsUpTest, TappingTheCrossClosesTheWindowAndLegendAndStopsTheLookAngle) {
  struct Case {
    const char* name;
    std::function<ov::kit::Point()> where;
  };
  const std::vector<Case> cases = {
      {"the window's cross", [&] { return ovtest::ScreenFinger::centreOf(*host().draggableView()->closeButton()); }},
      {"the mini view's cross",
       [&] { return ovtest::ScreenFinger::centreOf(*OVMiniWhatsUpView::shared()->closeButton()); }},
  };
  auto& posts = record({N::overviewOff});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aim(30, 10);
    host().show(root());
    legend().show(root());
    advance(1);
    tick();
    tick();
    LookAngleModel& model = OVMiniWhatsUpView::shared()->lookangleData();
    EXPECT_GE(model.counter, 2);
    posts.clear();
    finger().tapAt(c.where());
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(model.counter, 0);
    tick();
    EXPECT_EQ(model.counter, 0) << "stopped";
    advance(1);
    EXPECT_EQ(host().draggableView()->superview(), nullptr);
    EXPECT_EQ(legend().draggableView()->superview(), nullptr) << "the legend goes with the window";
    EXPECT_FALSE(host().isShown());
    host().show(root());
    tick();
    EXPECT_EQ(model.counter, 1) << "showing starts it again";
    post(N::overviewOff);
    advance(1);
  }
}

TEST_F(MiniWhatsUpTest, SpaceflightClosesTheWindowAndTheLegend) {
  host().show(root());
  legend().show(root());
  auto& posts = record({N::overviewOff});
  post(N::switchingToSpaceflight);
  EXPECT_EQ(posts.size(), 1u);
  advance(1);
  EXPECT_EQ(host().draggableView()->superview(), nullptr);
  EXPECT_EQ(legend().draggableView()->superview(), nullptr);
  // The look angle keeps updating while hidden this way.
  aim(10, 10);
  const int64_t before = OVMiniWhatsUpView::shared()->lookangleData().counter;
  tick();
  EXPECT_EQ(OVMiniWhatsUpView::shared()->lookangleData().counter, before + 1);
}

// The legend comes once however often it is asked for; either cross the user
// sees on it (the floating window's or the legend's own) closes only the legend.
TEST_F(MiniWhatsUpTest, LegendOnceItsCrossesCloseOnlyItself) {
  auto* view = [&] {
    legend();
    return static_cast<OVMiniWhatsUpLegendView*>(legend().hostingController()->view().get());
  }();
  struct Case {
    const char* name;
    std::function<ov::kit::Point()> where;
  };
  const std::vector<Case> cases = {
      {"the window's cross", [&] { return ovtest::ScreenFinger::centreOf(*legend().draggableView()->closeButton()); }},
      {"the legend's cross", [&] { return ovtest::ScreenFinger::centreOf(*view->closeButton()); }},
  };
  host().show(root());
  advance(1);
  auto& posts = record({N::overviewLegendOn, N::overviewLegendOff});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    EXPECT_TRUE(finger().tap(*OVMiniWhatsUpView::shared()->legendButton()));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].name, N::overviewLegendOn);
    legend().show(root());
    legend().show(root());
    advance(1);
    EXPECT_EQ(countIn(root(), legend().draggableView().get()), 1);
    EXPECT_EQ(legend().draggableView()->frame().origin(), (ov::kit::Point{80, 80}));
    EXPECT_EQ(legend().hostingController()->view()->size(), (ov::kit::Size{120, 290}));
    finger().tapAt(c.where());
    advance(1);
    EXPECT_EQ(legend().draggableView()->superview(), nullptr);
    EXPECT_EQ(posts.back().name, N::overviewLegendOff);
    EXPECT_EQ(host().draggableView()->superview(), &root()) << "the mini window stays";
  }
  // "overviewLegendOff" leaves the mini window as it is.
  post(N::overviewLegendOff);
  EXPECT_EQ(host().draggableView()->superview(), &root());
}

TEST_F(MiniWhatsUpTest, LegendTintFollowsNightVisionEachTime) {
  const ov::kit::Color before = ov::kit::Appearance::current().tintColor;
  prefs().turnOn(OVPrefFlag::NightVision);
  legend().show(root());
  EXPECT_EQ(ov::kit::Appearance::current().tintColor, ov::kit::Color::rgba(1, 0, 0, 1));
  EXPECT_EQ(root().tintColor(), ov::kit::Color::rgba(1, 0, 0, 1));
  prefs().turnOff(OVPrefFlag::NightVision);
  legend().show(root());
  EXPECT_EQ(ov::kit::Appearance::current().tintColor, before);
}

TEST_F(MiniWhatsUpTest, PhoneLayoutShowsNothing) {
  usePhone(375);
  OVMiniWhatsUp& h = host();
  LookAngleModel& model = OVMiniWhatsUpView::shared()->lookangleData();
  model.stop();
  h.show(root());
  legend().show(root());
  EXPECT_EQ(h.draggableView()->superview(), nullptr);
  EXPECT_EQ(legend().draggableView()->superview(), nullptr);
  EXPECT_FALSE(model.isStarted());
}

TEST_F(MiniWhatsUpTest, TicksDrawAgainOnlyWhenSomethingMoved) {
  setSky(40, 0, kJ2000);
  aim(90, 0);
  host().show(root());
  OVMiniWhatsUpView& view = *OVMiniWhatsUpView::shared();
  auto stars = std::static_pointer_cast<OVMiniWhatsUpStarView>(host().starLayerController().view());
  tick();
  // Draw both layers as the compositor would.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  cairo_t* cr = cairo_create(s);
  view.renderContent(cr);
  stars->renderContent(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  tick();
  EXPECT_FALSE(view.lastChangeRedrew());
  EXPECT_FALSE(stars->lastCheckMoved());
  {
    ovtest::AllocationCounter allocations;
    tick();
    EXPECT_EQ(allocations.count(), 0) << "a steady tick allocates nothing";
  }
  // Two minutes of sky time move the stars by half a degree: half a point.
  setSky(40, 0, kJ2000 + 120.0 / 86400);
  tick();
  EXPECT_TRUE(stars->lastCheckMoved());
  EXPECT_TRUE(view.lastChangeRedrew()) << "the Sun moved too";
  // The view turning moves the circle.
  s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  cr = cairo_create(s);
  view.renderContent(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  aim(90.5, 0);
  tick();
  EXPECT_TRUE(view.lastChangeRedrew());
}
