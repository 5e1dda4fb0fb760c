#pragma once
// The body classes of the roster. Each fixes a body's description, its base
// class and the moons it creates; a planet with moons draws itself and them
// farthest first, itself just before the first moon that is nearer to the
// viewer than it.
//
// Venus, Mars, Jupiter, Saturn (with its rings), Uranus, Neptune and Titan
// are drawn through their air (CGLAtmoPlanetVR); Mercury, Pluto and the other
// moons are airless spheres, except Phobos, Deimos and Hyperion, drawn from
// their meshes (CGLPlanet3DSVR.h). The Earth (CGLEarthVR.h) draws its Moon first and, while the
// observer stands on it (draw state 2), nothing else.

#include "solar3d/CGLAtmoPlanetVR.h"
#include "solar3d/CGLEarthVR.h"
#include "solar3d/CGLLocalAtmosphere.h"
#include "solar3d/CGLRockyPlanetVR.h"
#include "solar3d/CGLSaturnVR.h"
#include "solar3d/CGLWithMoonsVR.h"

class CGLMercuryVR : public CGLRockyPlanetVR {
 public:
  CGLMercuryVR() : CGLRockyPlanetVR("mercuryVR") {}
};

class CGLVenusVR : public CGLAtmoPlanetVR {
 public:
  CGLVenusVR() : CGLAtmoPlanetVR("venusVR") {}
};

// An airless moon: Callisto, Europa, Ganymede, Io, Rhea, Enceladus, Dione,
// Mimas, Iapetus, Phoebe, Tethys, Ariel, Miranda, Oberon, Titania, Umbriel,
// Triton, Nereid and Charon differ only by description.
class CGLRockyMoonVR : public CGLRockyPlanetVR {
 public:
  explicit CGLRockyMoonVR(const char* descriptionName) : CGLRockyPlanetVR(descriptionName) {}
};

class CGLMarsVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLMarsVR();
};

class CGLJupiterVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLJupiterVR() : CGLAtmoPlanetWithMoonsVR("jupiterVR", {"callistoVR", "europaVR", "ganymedeVR", "ioVR"}, false) {}
};

class CGLUranusVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLUranusVR()
      : CGLAtmoPlanetWithMoonsVR("uranusVR", {"arielVR", "mirandaVR", "oberonVR", "titaniaVR", "umbrielVR"}, true) {}
};

class CGLNeptuneVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLNeptuneVR() : CGLAtmoPlanetWithMoonsVR("neptuneVR", {"tritonVR", "nereidVR"}, true) {}
};

class CGLPlutoVR : public CGLPlanetWithMoonsVR {
 public:
  CGLPlutoVR() : CGLPlanetWithMoonsVR("plutoVR", {"charonVR"}, true) {}
};
