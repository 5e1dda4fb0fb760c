// The smaller developer aids: the alignment manager's look-at point and
// corner table, and the scroll-view test screen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/OVViewpointQueries.h"
#include "devtools/OVCustomDropdownViewController.h"
#include "devtools/OVTest.h"
#include "devtools/OVToolManager.h"
#include "devtools/OVZoomView.h"
#include "ui/UiFixture.h"
#include "layers/CGLConstArtwork.h"

namespace {

class LookingAt : public ScriptedViewpoint {
 public:
  double ra = 0, dec = 0;
  bool mainRADec(double& r, double& d) const override {
    if (!exists) return false;
    r = ra;
    d = dec;
    return true;
  }
};

class DeveloperAidsTest : public UiTest {
 protected:
  void TearDown() override {
    OVViewpointQueries::registerProvider(nullptr);
    CGLConstArtwork::resetForTesting();
    UiTest::TearDown();
  }
};

}  // namespace

TEST_F(DeveloperAidsTest, AlignmentReadsWhereTheViewLooksOnTheSkySphere) {
  auto view = std::make_shared<LookingAt>();
  OVViewpointQueries::registerProvider(view);
  OVToolManager& tools = OVToolManager::getObject();
  EXPECT_EQ(&tools, &OVToolManager::getObject());
  // Betelgeuse's place; the sphere point lies on the radius the artwork corners use.
  view->ra = 88.79 / 180 * M_PI;
  view->dec = 7.41 / 180 * M_PI;
  OVToolManager::AlignData a;
  ASSERT_TRUE(tools.acceptConstAlignData(a));
  EXPECT_DOUBLE_EQ(a.ra, view->ra);
  EXPECT_NEAR(std::hypot(a.x, a.y, a.z), CGLPlacedImages::kImageRadius, 1e-6);
  EXPECT_NEAR(std::asin(a.y / CGLPlacedImages::kImageRadius), view->dec, 1e-9);  // y is the pole
  view->exists = false;
  EXPECT_FALSE(tools.acceptConstAlignData(a));
}

TEST_F(DeveloperAidsTest, CornerTableIsPropertyListText) {
  const std::string text = OVToolManager::getObject().dumpConstArtCorners();
  for (const char* key : {"<key>ul_ra</key>", "<key>ur_dec</key>", "<key>lr_ra</key>", "<key>ll_dec</key>"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST_F(DeveloperAidsTest, ScrollTestScreenShowsBothMaps) {
  auto screen = std::make_shared<OVCustomDropdownViewController>();
  ASSERT_EQ(screen->view()->subviews().size(), 2u);
  // Both maps are found (a missing one would leave an empty view).
  const auto& earth = screen->scrollView()->subviews();
  ASSERT_FALSE(earth.empty());
  EXPECT_TRUE(static_cast<const ov::kit::ImageView&>(*earth.front()).image());
  EXPECT_TRUE(screen->imageViewTest()->image());
  // The small view scrolls its map: its content is taller than it.
  EXPECT_GT(screen->scrollViewTest()->maximumContentOffset().y, 1500);
}

TEST_F(DeveloperAidsTest, TestViewsComeOnceAndTheSplashGoesAfterFiveSeconds) {
  OVTest::resetForTesting();
  OVTest& harness = OVTest::getObject();
  auto host = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 1024, 768});
  root().addSubview(host);
  struct Case {
    const char* routine;
    std::function<void()> run;
    size_t viewsAfterTwo;  // views on the host after two calls
  } cases[] = {
      {"bezier", [&] { harness.testBezierPath(host); }, 1},
      {"tinting", [&] { harness.testUIViewTinting(host); }, 2},
      {"observatory post", [&] { harness.testObservatoryStatusPost(host); }, 1},
      {"loupe", [&] { harness.testZoomView(host); }, 1},
  };
  auto clear = [&] {
    while (!host->subviews().empty()) host->subviews().back()->removeFromSuperview();
  };
  for (const Case& c : cases) {
    clear();
    c.run();
    c.run();
    EXPECT_EQ(host->subviews().size(), c.viewsAfterTwo) << c.routine;
  }
  EXPECT_EQ(harness.bezierStep(), 2);
  // The loupe as the harness lays it: at (10, 20), 150 points, zoom 2, on the host.
  ASSERT_NE(harness.zoomView(), nullptr);
  EXPECT_EQ(harness.zoomView()->frame().x, 10);
  EXPECT_EQ(harness.zoomView()->frame().y, 20);
  EXPECT_EQ(harness.zoomView()->frame().width, 150);
  EXPECT_EQ(harness.zoomView()->zoomScale(), 2);
  EXPECT_EQ(harness.zoomView()->parentView(), host.get());

  clear();
  harness.testSplashScreen(host);
  EXPECT_EQ(host->subviews().size(), 1u);
  advance(4.9);
  EXPECT_EQ(host->subviews().size(), 1u);
  advance(0.2);
  EXPECT_TRUE(host->subviews().empty());
  OVTest::resetForTesting();
}
