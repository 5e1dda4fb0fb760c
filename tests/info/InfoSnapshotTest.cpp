// The popup of M42 and the star pane of Betelgeuse drawn off-screen as the
// screen composites them. With OV_INFO_SNAPSHOTS set to a folder the frame
// is written there as info_panes.png to look at.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "InfoFixture.h"
#include "catalogue/OVCatalogLookup.h"
#include "info/OVInfoPickPopup.h"
#include "platform/gl/GLSurface.h"

namespace {

class InfoSnapshot : public InfoTest {
 protected:
  // The screen composited over a dark blue sky; written to OV_INFO_SNAPSHOTS/name when set.
  ov::Image draw(ov::GLSurface& surface, const char* name) { return compositeFrame(surface, name); }
};

}  // namespace

TEST_F(InfoSnapshot, ThePopupAndAPaneDrawOverTheSky) {
  auto surface = ov::GLSurface::createHeadless(1024, 768);
  if (!surface) GTEST_SKIP() << "no EGL surface";
  const ObjectRecord* m42 = OVCatalogLookup::instance().getDataForCatalogNumber(42, OVCatalogLookup::kMessier);
  ASSERT_NE(m42, nullptr);
  ObjectRecord record = *m42;
  record["displaytype"] = "Nebula";
  OVInfoPickPopup popup;
  root().addSubview(popup.getView());
  popup.setVisibility(true);
  popup.show(SkyObject::fromRecord(record));
  popup.fadeSidebar(1, 0);
  const ObjectRecord betelgeuse{{"datatype", 3},         {"name", "Alp Ori"},       {"propername", "Betelgeuse"},
                                {"sao_num", "113271"},   {"hd_num", "39801"},       {"ra_hhmmss", "5h55m"},
                                {"dec_ddmmss", "7˚24'"}, {"raRads", "1.549700"},    {"decRads", "0.129277"},
                                {"mag", "0.50"},         {"b_minus_v", "1.85"},     {"spec_class", "M1-2Ia-Iab"},
                                {"distance", "498"},     {"distance_ann", "498 ly"}};
  auto window = OVDataPaneManager::getObject().showPickDataPane(nullptr, SkyObject::fromRecord(betelgeuse));
  ASSERT_NE(window, nullptr);
  window->setOrigin({520, 40});
  advance(3);
  popup.getView()->setOrigin({60, 300});

  const ov::Image image = draw(*surface, "info_panes.png");
  // Text of the fan's rows lights pixels inside the popup; the pane's rows inside the window.
  auto litPixels = [&](int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) lit += image.pixel(x, y)[0] > 120 || image.pixel(x, y)[1] > 120;
    return lit;
  };
  EXPECT_GT(litPixels(60, 300, 60 + 350, 300 + 185), 200) << "the fan's rows";
  EXPECT_GT(litPixels(530, 60, 830, 400), 200) << "the pane's rows";
  EXPECT_LT(litPixels(420, 600, 500, 700), 5) << "the sky beside them";
  screen().releaseGraphics();
}

// The planet pane of Mars with its description, then its picture page
// ("More"), drawn as the screen composites them; OV_INFO_SNAPSHOTS writes
// planet_pane.png and planet_picture.png.
TEST_F(InfoSnapshot, ThePlanetPaneShowsItsDescriptionAndItsPicture) {
  auto surface = ov::GLSurface::createHeadless(1024, 768);
  if (!surface) GTEST_SKIP() << "no EGL surface";
  auto window = OVDataPaneManager::getObject().showPickDataPane(
      nullptr, SkyObject::fromRecord(ObjectRecord{{"datatype", 4}, {"uuid", 499}}));
  ASSERT_NE(window, nullptr);
  auto pane = OVDataPaneManager::getObject().getPlanetDataViewController(true);
  ASSERT_EQ(pane, OVDataPaneManager::getObject().getDataPaneForItem(4, 0, 499, true));
  window->setOrigin({100, 40});
  advance(1);
  const ov::kit::Rect frame = window->frame();
  // Red-brown pixels (the globe of Mars) and light ones (text) inside the window.
  auto count = [&](const ov::Image& image, bool red) {
    int n = 0;
    for (int y = static_cast<int>(frame.y); y < static_cast<int>(frame.y + frame.height) && y < 768; ++y)
      for (int x = static_cast<int>(frame.x); x < static_cast<int>(frame.x + frame.width) && x < 1024; ++x) {
        const uint8_t* p = image.pixel(x, y);
        n += red ? (p[0] > 110 && p[0] > 2 * p[2] && p[0] > p[1] + 30) : p[1] > 120;
      }
    return n;
  };
  const ov::Image paneImage = draw(*surface, "planet_pane.png");
  EXPECT_GT(count(paneImage, false), 3000) << "the rows and the description";
  EXPECT_LT(count(paneImage, true), 100) << "no picture yet";
  pane->pressMore();
  advance(1);
  const ov::Image picture = draw(*surface, "planet_picture.png");
  EXPECT_GT(count(picture, true), 5000) << "the globe of Mars";
  screen().releaseGraphics();
}
