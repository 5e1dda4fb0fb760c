// The screen shell's texts, places and pictures: the status line for each
// device and mode, the top bar's title and placement, the head-up sizes,
// and tinted images.

#include <cairo.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "UiFixture.h"
#include "support/AllocationCounter.h"
#include "ui/OVHUDManager.h"
#include "ui/OVStatusManager.h"
#include "ui/OVTintedImage.h"
#include "platform/kit/Font.h"
#include "ui/OVTopBarView.h"

namespace {

const std::string kRing = "\xCB\x9A";  // U+02DA

OVStatusManager::Inputs lookingAt(double azDeg, double elDeg) {
  OVStatusManager::Inputs in;
  in.fovDegrees = 60;
  in.azimuth = azDeg * kRadiansPerDegree;
  in.elevation = elDeg * kRadiansPerDegree;
  in.ra = (5 + 55.0 / 60) * 15 * kRadiansPerDegree;  // 5h55m
  in.dec = (7 + 24.0 / 60) * kRadiansPerDegree;      // 7˚24'
  in.date = "2024-10-15 21:00";
  return in;
}

}  // namespace

TEST(StatusLine, ComposesTheLineForEachDeviceAndMode) {
  struct Case {
    const char* what;
    bool spaceflight, wide, chart, gps, fixed;
    double elevation;
    bool now;
    std::string text;
    int state;
  };
  const std::string azEl = "Az: 120.00" + kRing + " El: 30.00";
  const std::string raDec = "RA: 5h55m Dec: 7" + std::string("\xCB\x9A") + "24'";
  const std::string fov = "FOV: 60.00" + kRing;
  const std::vector<Case> cases = {
      {"spaceflight", true, true, false, true, false, -10, true, fov + ", " + raDec + ", * 2024-10-15 21:00", 22},
      {"tablet or landscape", false, true, false, true, false, 30, true,
       fov + " " + azEl + ", " + raDec + ", * 2024-10-15 21:00", 22},
      {"phone portrait", false, false, false, false, true, 30, true, fov + " " + azEl + ", : 2024-10-15 21:00", 22},
      {"phone portrait, chart mode", false, false, true, false, false, 30, true,
       fov + " " + raDec + ", - 2024-10-15 21:00", 22},
      {"below the horizon", false, true, false, false, false, -30, true,
       fov + " Az: 120.00" + kRing + " El: -30.00, " + raDec + ", - 2024-10-15 21:00", 23},
      {"a clock not set to now", false, true, false, false, false, 30, false,
       fov + " " + azEl + ", " + raDec + ", - 2024-10-15 21:00", 46},
  };
  std::string text;
  for (const Case& c : cases) {
    OVStatusManager::Inputs in = lookingAt(120, c.elevation);
    in.spaceflight = c.spaceflight;
    in.wide = c.wide;
    in.chartMode = c.chart;
    in.gps = c.gps;
    in.fixedLocation = c.fixed;
    in.clockIsNow = c.now;
    const int state = OVStatusManager::compose(in, text);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(state, c.state) << c.what;
  }
}

TEST(TopBar, PlacementAndTitleFollowTheModes) {
  struct Place {
    bool tablet, translucent, clear, vr;
    float y, alpha;
  };
  for (const Place p : {Place{false, false, true, false, -28, 0.5f}, Place{false, false, false, false, 0, 1},
                        Place{true, false, true, false, 0, 1}, Place{true, true, false, false, -25, 0.5f},
                        Place{false, false, true, true, -28, 0}, Place{true, false, false, true, 0, 0}}) {
    float y = 1, a = 2;
    OVTopBarView::placement(p.tablet, p.translucent, p.clear, p.vr, y, a);
    EXPECT_EQ(y, p.y) << p.tablet << p.translucent << p.clear << p.vr;
    EXPECT_EQ(a, p.alpha) << p.tablet << p.translucent << p.clear << p.vr;
  }

  struct Title {
    OVTopBarView::TitleFacts facts;
    std::string text;
    int colour;
  };
  OVTopBarView::TitleFacts locked;
  locked.locked = true;
  locked.lockedName = "Mars";
  OVTopBarView::TitleFacts hover;
  hover.spaceflight = hover.hover = true;
  hover.target = "Moon";
  OVTopBarView::TitleFacts chart;
  chart.chartMode = true;
  OVTopBarView::TitleFacts shadow;
  shadow.spaceflight = shadow.shadow = true;
  shadow.target = "Jupiter";
  for (const Title& t : {Title{locked, "Orvane (Locked on Mars)", 4},
                         Title{hover, "Orvane (Hovering over the moon)", 4}, Title{chart, "Orvane (Chart)", 46},
                         Title{{}, "Orvane (Local)", 4}, Title{shadow, "Orvane (Shadowing Jupiter)", 4}}) {
    int colour = 0;
    EXPECT_EQ(OVTopBarView::titleText(t.facts, colour), t.text);
    EXPECT_EQ(colour, t.colour) << t.text;
  }
}

class TopBarTest : public UiTest {};

// An empty status text keeps the last text and still takes the packet's colour.
TEST_F(TopBarTest, AnEmptyStatusTextRecoloursOnly) {
  auto bar = OVTopBarView::make({0, 0, 1024, 55});
  auto post = [](const std::string& text, int state) {
    ov::NotificationCenter::defaultCenter().post("statusPacketUpdated",
                                                 ov::Dict{{"statustext", text}, {"statusTextState", int64_t{state}}});
  };
  post("FOV: 60.00", 22);
  EXPECT_EQ(bar->statusLabel()->text(), "FOV: 60.00");
  const ov::kit::Color c22 = bar->statusLabel()->textColor();
  post("", 46);
  EXPECT_EQ(bar->statusLabel()->text(), "FOV: 60.00");
  EXPECT_NE(bar->statusLabel()->textColor(), c22);
  EXPECT_EQ(bar->statusLabel()->textColor(), OVThemeManager::toKit(*OVPrefs::getObject().getColor(46)));
}

// A status line too long for a small window at half its size is not cut at
// both ends: it takes two lines of the bar, each within the window.
TEST_F(TopBarTest, ALongStatusLineTakesTwoLinesInASmallWindow) {
  auto bar = OVTopBarView::make({0, 0, 480, 55});
  const std::string text =
      "FOV: 100.55\u02DA Az: 245.55\u02DA El: -12.55, RA: 21h48m Dec: -38\u02DA31', : Thursday, December 17, 2026 "
      "03:05:37 AM (UT+10:30)";
  ov::NotificationCenter::defaultCenter().post("statusPacketUpdated", ov::Dict{{"statustext", text}});
  const ov::kit::Label& label = *bar->statusLabel();
  ASSERT_EQ(label.text(), text);
  ASSERT_LE(label.width(), 480);
  ov::kit::Font font = label.font();
  if (label.numberOfLines() == 1) {
    font.size = label.drawnFontSize();
    EXPECT_LE(ov::kit::measureText(text, font, 0, 1, false).width, label.width() + 0.5f) << "cut at both ends";
  } else {
    EXPECT_EQ(label.numberOfLines(), 2);
    EXPECT_LE(ov::kit::measureText(text, font, label.width(), 0, true).height, label.height() + 0.5f);
  }
  EXPECT_GE(font.size, label.font().size / 2 - 1e-3f);
  // A short line is one line again, at its whole size when it fits.
  ov::NotificationCenter::defaultCenter().post("statusPacketUpdated",
                                               ov::Dict{{"statustext", std::string("FOV: 60.00")}});
  EXPECT_EQ(label.numberOfLines(), 1);
  EXPECT_FLOAT_EQ(label.drawnFontSize(), label.font().size);
}

// The glint runs along the top bar at random times for the life of the
// program: once it has run, running again takes no memory.
TEST_F(TopBarTest, TheGlintRunsAgainAndAgainWithoutTakingMemory) {
  auto bar = OVTopBarView::make({0, 0, 1024, 55});
  root().addSubview(bar);
  advance(45);  // it has run once
  std::set<float> places;
  long allocated = 0;
  for (int i = 0; i < 180 * 8; ++i) {
    {
      ovtest::AllocationCounter allocations;
      advance(0.125);
      allocated += allocations.count();
    }
    places.insert(bar->movingGlint()->presentedFrame().x);
  }
  EXPECT_GT(places.size(), 3u) << "the glint ran";
  EXPECT_EQ(allocated, 0) << "allocations in 3 minutes of runs";
}

TEST(HeadUpDisplay, SizesByDeviceClass) {
  struct Case {
    int device;
    float side;
    ov::kit::Size panel;
  };
  for (const Case c :
       {Case{3, 100, {100, 80}}, Case{4, 130, {130, 80}}, Case{5, 170, {200, 100}}, Case{0, 200, {0, 0}}}) {
    EXPECT_EQ(OVHUDManager::dialSide(c.device), c.side) << c.device;
    EXPECT_EQ(OVHUDManager::panelSize(c.device), c.panel) << c.device;
  }
}

// Source-in: the picture's coverage, the colour everywhere it is opaque, one
// pixel a point whatever the picture's scale.
TEST(TintedImage, KeepsTheCoverageInTheColourAtScaleOne) {
  // Two points by one at scale 2: left opaque white, right transparent... and a
  // half-covered middle row.
  const auto source = ov::kit::Bitmap::draw({2, 1}, 2, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_rectangle(cr, 1, 0, 0.5, 1);
    cairo_fill(cr);
  });
  const auto tinted = OVTintedImage::tinted(source, ov::kit::Color{1, 0, 0, 1});
  ASSERT_TRUE(tinted);
  EXPECT_EQ(tinted->scale(), 1);
  EXPECT_EQ(tinted->size(), (ov::kit::Size{2, 1}));
  const ov::Image px = tinted->toImage();
  ASSERT_EQ(px.width, 2);
  const uint8_t* left = px.pixel(0, 0);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[1], 0);
  EXPECT_EQ(left[3], 255);
  // The right point: half its source pixels half covered, half transparent.
  EXPECT_NEAR(px.pixel(1, 0)[3], 64, 3);
  // A half-strength colour halves the coverage.
  const ov::Image half = OVTintedImage::tinted(source, ov::kit::Color{0, 0, 1, 0.5f})->toImage();
  EXPECT_NEAR(half.pixel(0, 0)[3], 128, 2);
  EXPECT_EQ(OVTintedImage::imageNamed("no such image", ov::kit::Color{1, 1, 1, 1}, 18), nullptr);
}
