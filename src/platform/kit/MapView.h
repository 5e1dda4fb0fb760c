#pragma once
// A map of the whole Earth with pins: the picture is an equirectangular map
// (longitude -180 at its left edge, north up, square pixels), shown around a
// region with its pixels kept square. A region narrower than the map can
// show sharply (one map pixel at most four points) is widened about its
// middle; a wider one than the whole map shows the whole map on the view's
// background. Pins stand at their places with the tip on the place; the
// selected pin shows its title and subtitle in a callout above it; a tap on
// a pin selects it, a tap elsewhere clears the selection. The user's place
// shows as a blue dot when asked. Longitudes wrap round.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/Bitmap.h"
#include "platform/kit/View.h"

namespace ov::kit {

class Label;

struct Coordinate {
  double latitude = 0, longitude = 0;  // degrees, north and east positive
};

struct MapRegion {
  Coordinate center;
  double latitudeSpan = 180, longitudeSpan = 360;  // degrees
};

struct MapAnnotation {
  Coordinate coordinate;
  std::string title, subtitle;
};

class MapView : public View {
 public:
  explicit MapView(Rect frame = {});
  ~MapView() override;

  void setMapImage(Bitmap::Ptr map);
  const Bitmap::Ptr& mapImage() const { return m_Map; }

  // Shows the region (see above); the change is immediate.
  void setRegion(const MapRegion& region);
  // The region shown.
  MapRegion region() const;

  void addAnnotation(MapAnnotation annotation);
  void removeAllAnnotations();
  const std::vector<MapAnnotation>& annotations() const { return m_Annotations; }
  void selectAnnotation(size_t index);
  void deselectAnnotation();
  std::optional<size_t> selectedAnnotation() const { return m_Selected; }

  void setShowsUserLocation(bool on);
  bool showsUserLocation() const { return m_ShowsUser; }
  void setUserLocation(Coordinate place);

  // Where a place stands in the view (points; longitudes taken nearest the middle).
  Point pointForCoordinate(Coordinate place) const;
  // The callout of the selected pin (nullptr when none is selected).
  const Label* calloutTitle() const;

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;
  void layoutSubviews() override;
  void touchesBegan(const Touch& t) override;
  void touchesEnded(const Touch& t) override;

 private:
  double scale() const;  // points a degree
  void fitRegion();
  void placeCallout();

  Bitmap::Ptr m_Map;
  MapRegion m_Asked;    // what the owner asked for
  Coordinate m_Center;  // what is shown: the middle and the scale
  double m_Scale = 0;
  std::vector<MapAnnotation> m_Annotations;
  std::optional<size_t> m_Selected;
  bool m_ShowsUser = false;
  Coordinate m_User;
  std::shared_ptr<View> m_Callout;
  std::shared_ptr<Label> m_CalloutTitle, m_CalloutSubtitle;
  Point m_TouchStart;
};

}  // namespace ov::kit
