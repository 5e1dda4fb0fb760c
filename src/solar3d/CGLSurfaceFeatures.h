#pragma once
// Labels of named features on a body's surface (the Moon's craters, maria and
// landing sites), placed on the turning globe every frame. A layer reads the
// features of one type from the catalogue's SurfaceFeatures table once, makes
// a label for each, and on each draw sizes and fades every label by the
// feature's size and the globe's size on the screen, and hides those on the
// far side (facing away from the eye) and on the night side (facing away from
// the Sun). The three subclasses tune the sizes, fades and colours.
// Main thread, with the GL context current; a draw allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"
#include "platform/foundation/NotificationCenter.h"
#include "solar3d/CGLSystem.h"

class CGLSkyLabel;
class OVDatabaseManager;
class OVFont;
struct Visual;

// One line of a lunar gazetteer text, cut by its fixed columns.
struct CGLGazetteerLine {
  std::string name;        // columns 0-31, trimmed
  double latitude = 0;     // columns 32-36, degrees, negative for "S"
  double longitude = 0;    // columns 38-43, degrees, negative for "W"
  double diameter = 0;     // columns 46-51, km
  std::string descriptor;  // from column 52 on, trimmed
};

// One row of the SurfaceFeatures table with its label.
struct CGLSurfaceFeature {
  std::string name;
  std::string englishName;
  double size = 0;         // diameter, km
  double masterScale = 1;  // weight of the size
  double longitude = 0;    // degrees, east positive
  double latitude = 0;     // degrees
  std::shared_ptr<CGLSkyLabel> label;
};

// Where one label was drawn in the last draw (points, y down from the top of
// the viewport), with its opacity and scale.
struct CGLDrawnFeature {
  const CGLSurfaceFeature* feature = nullptr;
  double x = 0, y = 0;
  double alpha = 0, scale = 0;
};

class CGLSurfaceFeatures {
 public:
  // Table types.
  static constexpr unsigned kCraters = 1, kLandingSites = 2, kWaterFeatures = 7;
  // Device classes the scale factor depends on (5 the tablet).
  static constexpr int kTablet = 5;

  // Sets the base values; the subclasses load their rows.
  CGLSurfaceFeatures(int parentObjectID, unsigned objectType, double minSizeToFetch);
  virtual ~CGLSurfaceFeatures();
  CGLSurfaceFeatures(const CGLSurfaceFeatures&) = delete;
  CGLSurfaceFeatures& operator=(const CGLSurfaceFeatures&) = delete;

  // The rows of a parent and a type whose size is at least the minimum
  // (truncated to a whole number of km), in the table's order, each with a
  // label of the column `labelColumn` ("name" or "englishName"). Empty when the
  // catalogue has none or cannot be read.
  static std::vector<CGLSurfaceFeature> load(int parentObjectID, unsigned objectType, double minSizeToFetch,
                                             const char* labelColumn = "name");

  // Developer import of a lunar gazetteer text (one feature a line in fixed
  // columns, at most 99 characters of a line read) into the SurfaceFeatures
  // table of the catalogue the caller names, as features of the Moon. A line
  // under 58 characters or with a field that is not a number is skipped, and
  // logged with its number (counted from 0); so is a row the catalogue does
  // not take. Answers the rows written (0 when the file cannot be read).
  static int compileLunarFeatureList(const std::string& gazetteerPath, OVDatabaseManager& catalogue);
  // The type, subtype and English name part of a Latin descriptor: the first
  // word of the table found in the text decides; none gives 0, 0, "Unknown".
  static std::string getFeatureType(std::string_view descriptor, int& type, int& subType);
  // Cuts one gazetteer line (without its line end); false when it is under
  // 58 characters or a number field is not a finite number.
  static bool readGazetteerLine(std::string_view line, CGLGazetteerLine& out);

  void setParentScreenCoordinates(double sx, double sy, double sz);
  // Draws the labels over a globe turned by `diurnalRotation` degrees (the
  // globe's RotY(-diurnal rotation)), at `parentWorldLocation` with the drawn
  // radius `parentWorldRadius` (scene units); the height fraction is the
  // globe's size on the screen over the viewport height, the pixel diameter
  // its size in points. Answers how many labels it drew.
  int draw(const Visual& visual, double diurnalRotation, const Vec3D& parentWorldLocation, double parentWorldRadius,
           double heightFraction, double pixelDiameter);

  // The steps of a draw.
  // The feature scale of a size: 0 below the smallest allowed scale.
  double getFeatureScale(double size, double heightFraction) const;
  // The opacity for a size factor s (scale x the enhanced-Moon factor).
  double getFeatureAlpha(double s) const;
  // The point of a longitude and latitude (degrees) on the globe's own
  // sphere, as its surface map is laid on it (the longitude 0 in the middle
  // of the map, east to the right).
  static Vec3D getLocalCoordinates(double longitude, double latitude, double parentWorldRadius);
  // A surface point is shown when it faces the eye and the Sun (at the
  // scene's origin): the signs of (W - P).(eye - P) and (W - P).(Sun - P).
  static bool isOnVisibleDayside(const Vec3D& world, const Vec3D& parentWorldLocation, const Vec3D& eye);
  // The fade toward the globe's edge: 1 - 2 d / pixel diameter, d the
  // distance from the screen's centre, never below 0.
  static double centreFade(double distanceFromCentre, double pixelDiameter);

  // The scale factor by device and orientation; the layer reads the device
  // at creation and again on "orientationChanged".
  double getScaleFactor() const { return m_ScaleFF; }
  void updateScaleFactor(int deviceClass, bool landscape);

  const std::vector<CGLSurfaceFeature>& features() const { return m_FeatureArray; }
  // The labels of the last frame: cleared by each draw, or by clearDrawn
  // when the layer is not drawn.
  const std::vector<CGLDrawnFeature>& lastDrawn() const { return m_Drawn; }
  void clearDrawn() { m_Drawn.clear(); }
  double getMinSize() const { return m_MinSize; }

 protected:
  // The scale factor for a device class and orientation.
  virtual double scaleFactorFor(bool tablet, bool landscape) const = 0;
  // The rows a draw walks.
  virtual const std::vector<CGLSurfaceFeature>& rowsToDraw() const { return m_FeatureArray; }
  // Loads the rows, sets the scale factor and starts observing the
  // orientation; the subclass constructors call it last.
  void finishInit(std::vector<CGLSurfaceFeature> rows);
  // Replaces the rows drawn.
  void setFeatures(std::vector<CGLSurfaceFeature> rows);
  void reserveDrawn(size_t n);

  std::vector<CGLSurfaceFeature> m_FeatureArray;
  Vec3D m_ParentWorldLocation;
  double m_MinSize = 0;
  unsigned m_ObjectType = 0;
  int m_ParentObjectID = 0;
  int m_StyleForObjectTitleColor = 60;
  double m_MinimumAllowableScale = 0.25, m_MaximumAllowableScale = 1.0;
  double m_MinimumFeatureSizeClamp = 48.28032017384004, m_MaximumFeatureSizeClamp = 160.9344005794668;
  double m_FloorSize = 64.37376023178672, m_CeilingSize = 225.30816081125352;
  double m_ParentScreenX = 0, m_ParentScreenY = 0, m_ParentScreenZ = 0;
  double m_ScaleFF = 1.0;
  double m_MinSizeFadeIn = 0.2, m_MaxSizeFadeIn = 0.5;
  double m_MinSizeFadeOut = 1.0, m_MaxSizeFadeOut = 1.3;
  double m_MinAllowedAlpha = 0, m_MaxAllowedAlpha = 1.0;

 private:
  std::shared_ptr<OVFont> m_DrawFont;
  std::vector<CGLDrawnFeature> m_Drawn;
  ov::ObserverToken m_Observer;
};
