#pragma once
// The Sun: a self-lit textured sphere always drawn at the scene origin,
// larger by its super-size scale while "large Sun and Moon" is on. It never
// turns, and has no label, point sprite or lighting.

#include "solar3d/CGLPlanetVR.h"

class CGLSunVR : public CGLPlanetVR {
 public:
  CGLSunVR();
  void draw(const Visual& visual, int eyeFrame, int flags) override;

  // The matrix the Sun is drawn with: the projection-view, scaled by k.
  static void sunMatrix(MATRIXD& out, const MATRIXD& projectionView, double k);

 private:
  int32_t m_MVPLocation = -1;
};
