// The Earth map with pins: where places stand (equirectangular, longitudes
// wrapping round the date line), regions narrower than the map can show and
// wider than the whole map, and taps on pins.

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "platform/kit/Label.h"
#include "platform/kit/MapView.h"

using namespace ov::kit;

namespace {

// A map picture of 360 x 180 pixels: one pixel a degree.
Bitmap::Ptr degreeMap() {
  return Bitmap::draw({360, 180}, 1, [](cairo_t*) {});
}

}  // namespace

TEST_F(KitTest, PlacesStandWhereTheMapShowsThem) {
  auto map = View::make<MapView>(Rect{0, 0, 360, 180});
  map->setMapImage(degreeMap());
  struct Case {
    MapRegion region;
    Coordinate place;
    float x, y;
  };
  const Case cases[] = {
      // The whole Earth: a point a degree.
      {{{0, 0}, 180, 360}, {0, -180}, 0, 90},
      {{{0, 0}, 180, 360}, {90, 0}, 180, 0},
      {{{0, 0}, 180, 360}, {-45, 90}, 270, 135},
      // Round the date line: 20 degrees east of a middle at 170 E.
      {{{0, 170}, 180, 360}, {0, -170}, 200, 90},
      {{{0, -170}, 180, 360}, {0, 170}, 160, 90},
      // A quarter of the Earth: two points a degree, the middle in the middle.
      {{{30, -100}, 90, 180}, {30, -100}, 180, 90},
      {{{30, -100}, 90, 180}, {40, -90}, 200, 70},
  };
  for (const Case& c : cases) {
    map->setRegion(c.region);
    const Point p = map->pointForCoordinate(c.place);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.place.latitude << " " << c.place.longitude;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.place.latitude << " " << c.place.longitude;
  }
}

TEST_F(KitTest, RegionsAreKeptWithinWhatTheMapCanShow) {
  auto map = View::make<MapView>(Rect{0, 0, 320, 160});
  map->setMapImage(degreeMap());
  // Narrower than the map's pixels allow (at most 4 points a pixel): widened about the middle.
  map->setRegion({{34.15, -118.14}, 0.15, 0.15});
  MapRegion shown = map->region();
  EXPECT_NEAR(shown.longitudeSpan, 320.0 / 4, 1e-6);
  EXPECT_NEAR(shown.center.longitude, -118.14, 1e-9);
  EXPECT_NEAR(shown.center.latitude, 34.15, 1e-9);
  // Wider than the Earth: the whole map, north and south in view.
  map->setRegion({{80, 0}, 400, 800});
  shown = map->region();
  EXPECT_NEAR(shown.longitudeSpan, 360, 1e-6);
  EXPECT_NEAR(shown.center.latitude, 0, 1e-9);
  // Near a pole the view stops at the map's edge.
  map->setRegion({{89, 0}, 20, 40});
  EXPECT_NEAR(map->region().center.latitude + map->region().latitudeSpan / 2, 90, 1e-6);
  EXPECT_NEAR(map->pointForCoordinate({90, 0}).y, 0, 1e-3);
}

TEST_F(KitTest, ATapOnAPinShowsItsCallout) {
  auto map = View::make<MapView>(Rect{0, 0, 360, 180});
  root().addSubview(map);
  map->setMapImage(degreeMap());
  map->addAnnotation({{0, 0}, "Middle", "Nowhere"});
  map->addAnnotation({{0, 90}, "East", "Ocean"});
  EXPECT_EQ(map->calloutTitle(), nullptr);
  // The pin's head stands above its place (180, 90).
  screen().handlePointer(Screen::PointerKind::Down, 180, 72);
  screen().handlePointer(Screen::PointerKind::Up, 180, 72);
  ASSERT_EQ(map->selectedAnnotation(), 0u);
  ASSERT_NE(map->calloutTitle(), nullptr);
  EXPECT_EQ(map->calloutTitle()->text(), "Middle");
  screen().handlePointer(Screen::PointerKind::Down, 270, 80);
  screen().handlePointer(Screen::PointerKind::Up, 270, 80);
  EXPECT_EQ(map->selectedAnnotation(), 1u);
  EXPECT_EQ(map->calloutTitle()->text(), "East");
  // A tap on the open map clears the selection; a drag is no tap.
  screen().handlePointer(Screen::PointerKind::Down, 50, 150);
  screen().handlePointer(Screen::PointerKind::Up, 50, 150);
  EXPECT_FALSE(map->selectedAnnotation());
  screen().handlePointer(Screen::PointerKind::Down, 100, 150);
  screen().handlePointer(Screen::PointerKind::Up, 180, 80);
  EXPECT_FALSE(map->selectedAnnotation());
  map->selectAnnotation(1);
  map->removeAllAnnotations();
  EXPECT_EQ(map->calloutTitle(), nullptr);
}
