#pragma once
// The deep-sky objects in neither the Messier nor the Caldwell catalogue:
// the NGC objects and the IC and other objects that come with them. Loading,
// vertices, labels, symbols, sky images, fades and the pick are the base
// collection's; this one changes when and how the objects are drawn: points
// in a middle band of fields of view (80 to 30 degrees), symbols below 35
// degrees, names placed one by one with their own brightness below 20
// degrees, hidden while the view moves with fast scroll on, and everything
// but the sky images only with the NGC flag (56) on.

#include "layers/CGLDSOCollection.h"

class OVFont;

class CGLNGCCollection : public CGLDSOCollection {
 public:
  static constexpr float kPointSize = 3.0f;

  CGLNGCCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                   const std::string& shader);
  CGLNGCCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                   const std::string& shader, PackedRecords records);

  void draw(const MATRIXD& modelview, const MATRIXD& projection, bool lookAngleIsMoving) override;
  // Nothing while flag 56 is off.
  ObjectRecord* getClosestObjectToScreenLocation(const MATRIXD& modelview, const MATRIXD& projection,
                                                 double magnitudeBias, double cursorX, double cursorY,
                                                 double maxDistance) override;
  void drawPoints(const MATRIXD& modelview, const MATRIXD& projection) override;
  void drawNames(const MATRIXD& modelview, const MATRIXD& projection, bool lookAngleIsMoving);
  // The size, fade (fully shown below 7.5 degrees, gone above 25) and offset
  // of a name.
  static void setLabelParameters(CGLSkyLabel& label, float magnitude);
  // The brightness factor of a name (0 or less: no name).
  static float labelFactor(float magnitude, bool small);

 private:
  // Symbol limits (degrees).
  double m_ScaleWidestFOV = 45, m_ScaleNarrowestFOV = 2, m_IntensityWidestFOV = 45, m_IntensityNarrowestFOV = 15,
         m_DotsNarrowestFOV = 35;
};
