/*
 * Picks the class for a moon by its description name and gives Mars its two moons.
 */
#include "solar3d/CGLBodyRoster.h"

#include <cstring>
#include <memory>

#include "astro/OVAstroLib.h"
#include "solar3d/CGLMarsMoon3DSVR.h"
#include "solar3d/CGLPlanet3DSVR.h"

std::unique_ptr<CGLSystem> makeMoonVR(const char* descriptionName) {
  if (std::strcmp(descriptionName, "titanVR") == 0) return std::make_unique<CGLAtmoPlanetVR>(descriptionName);
  if (std::strcmp(descriptionName, "hyperionVR") == 0) return std::make_unique<CGLHyperionVR>();
  // Any name not matched above, even an unknown one, becomes an airless sphere.
  return std::make_unique<CGLRockyMoonVR>(descriptionName);
}

CGLMarsVR::CGLMarsVR() : CGLAtmoPlanetWithMoonsVR("marsVR", {}, false) {
  // The base gets an empty name list, so both moons are added here.
  addChild(std::make_unique<CGLPhobosVR>());
  addChild(std::make_unique<CGLDeimosVR>());
}
