#pragma once

#include "solar3d/CGLPlanet3DSVR.h"

// Phobos and Deimos: placed at each draw from Mars at their true distance,
// whatever Mars's system scale.
class CGLMarsMoon3DSVR : public CGLPlanet3DSVR {
 public:
  explicit CGLMarsMoon3DSVR(const char* descriptionName) : CGLPlanet3DSVR(descriptionName) {}
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  void placeAtTrueDistance();
};

class CGLPhobosVR : public CGLMarsMoon3DSVR {
 public:
  CGLPhobosVR() : CGLMarsMoon3DSVR("phobosVR") {}
};

class CGLDeimosVR : public CGLMarsMoon3DSVR {
 public:
  CGLDeimosVR() : CGLMarsMoon3DSVR("deimosVR") {}
};
