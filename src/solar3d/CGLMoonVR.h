#pragma once
// The Earth's Moon, created by the Earth as its only child. It places itself
// from the lunar theory relative to the Earth (the geocentric vector turned
// from the equator into the ecliptic), turns about the scene's y axis by its
// diurnal angle, and is drawn like an airless body with brightness rules of
// its own (brighter with "enhanced Moon", dimmer in night vision). The
// surface-feature labels are drawn over it by their own layers.

#include <memory>

#include "solar3d/CGLPlanetVR.h"

class CGLLunarCraters;
class CGLLunarWaterFeatures;
class CGLLunarLandingSites;

class CGLMoonVR : public CGLPlanetVR {
 public:
  static constexpr double kSurfaceBrightness = 1.4;
  static constexpr double kEnhancedSurfaceBrightness = 2.2;
  // Minimum sizes of the label layers' features, km.
  static constexpr double kCraterMinimumSize = 8.04672002897334;
  static constexpr double kWaterFeatureMinimumSize = 160.9344005794668;
  static constexpr double kLandingSiteMinimumSize = 0;

  explicit CGLMoonVR(const char* descriptionName);
  ~CGLMoonVR() override;

  void updatePosition(const Visual& visual) override;
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  // Units as every body's, the scale applied once; "large Sun and Moon" is
  // read ignoring Clear.
  double getRadiusInUnits(int unit, bool scaled) const override { return radiusInUnits(unit, scaled, true); }

  // The brightness the Moon is drawn with for the two preference flags.
  static double surfaceBrightness(bool enhancedMoon, bool nightVision);
  // The Moon's scene position for an Earth position and a geocentric
  // vector in the equatorial frame (scene units).
  static Vec3D placeFromEarth(const Vec3D& earth, const Vec3D& geocentric);

  // The surface-feature labels drawn over the globe while preference flag 24
  // is on: the craters only while the Moon fills more than 55 % of the
  // viewport's height. The layers read the catalogue the first time they are
  // wanted. Answers how many labels were drawn.
  int drawSurfaceFeatures(const Visual& visual, double diurnalAngleDegrees, double drawnRadius);
  static constexpr double kCraterHeightFraction = 0.55;
  // Reads the label layers' catalogue now, while flag 24 is on (a start does
  // it while the splash shows: the first frame with the Moon wants them).
  void makeFeatureLayersAhead();
  const CGLLunarCraters* craters() const { return m_Craters.get(); }
  const CGLLunarWaterFeatures* waterFeatures() const { return m_WaterFeatures.get(); }
  const CGLLunarLandingSites* landingSites() const { return m_LandingSites.get(); }

 private:
  void createFeatureLayers();
  std::unique_ptr<CGLLunarCraters> m_Craters;
  std::unique_ptr<CGLLunarWaterFeatures> m_WaterFeatures;
  std::unique_ptr<CGLLunarLandingSites> m_LandingSites;
};
