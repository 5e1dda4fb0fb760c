#pragma once
// The body classes of the roster. Each fixes a body's description, its base
// class and the moons it creates; a planet with moons draws itself and them
// farthest first, itself just before the first moon that is nearer to the
// viewer than it.
//
// Venus, Mars, Jupiter, Saturn (with its rings), Uranus, Neptune and Titan
// are drawn as airless spheres, and Phobos, Deimos and Hyperion as spheres rather than
// meshes; the Earth draws its Moon first and, while the observer stands on
// it (draw state 2), nothing else.

#include <initializer_list>

#include "solar3d/CGLRockyPlanetVR.h"

class CGLMoonVR;

// Draws a planet and its moons in depth order: the moons farthest first,
// the planet (drawPlanet) just before the first moon nearer to the viewer
// than the planet, or last. Every moon is drawn with flags 2.
template <class DrawPlanet>
void drawPlanetAndMoons(CGLSystem& planet, const Visual& visual, int eyeFrame, DrawPlanet&& drawPlanet) {
  planet.sortByDistance();
  bool planetDrawn = false;
  for (CGLSystem* moon : planet.getDrawList()) {
    if (!planetDrawn && moon->getDistanceToViewer() < planet.getDistanceToViewer()) {
      drawPlanet();
      planetDrawn = true;
    }
    moon->draw(visual, eyeFrame, 2);
  }
  if (!planetDrawn) drawPlanet();
}

class CGLMercuryVR : public CGLRockyPlanetVR {
 public:
  CGLMercuryVR() : CGLRockyPlanetVR("mercuryVR") {}
};

class CGLVenusVR : public CGLRockyPlanetVR {
 public:
  CGLVenusVR() : CGLRockyPlanetVR("venusVR") {}
};

// An airless moon: Callisto, Europa, Ganymede, Io, Rhea, Titan, Enceladus,
// Hyperion, Dione, Mimas, Iapetus, Phoebe, Tethys, Ariel, Miranda, Oberon,
// Titania, Umbriel, Triton, Nereid and Charon differ only by description.
class CGLRockyMoonVR : public CGLRockyPlanetVR {
 public:
  explicit CGLRockyMoonVR(const char* descriptionName) : CGLRockyPlanetVR(descriptionName) {}
};

// Phobos and Deimos: placed at each draw from Mars at their true distance,
// whatever Mars's system scale.
class CGLMarsMoonVR : public CGLRockyPlanetVR {
 public:
  explicit CGLMarsMoonVR(const char* descriptionName) : CGLRockyPlanetVR(descriptionName) {}
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  void placeAtTrueDistance();
};

// A planet that creates its moons and draws them with itself.
class CGLPlanetWithMoonsVR : public CGLRockyPlanetVR {
 public:
  // `shownOnly`: the planet and its moons are drawn only in draw state 1.
  CGLPlanetWithMoonsVR(const char* descriptionName, std::initializer_list<const char*> moons, bool shownOnly);
  void draw(const Visual& visual, int eyeFrame, int flags) override;

 protected:
  // The planet itself, in its place among the moons.
  virtual void drawPlanet(const Visual& visual, int eyeFrame);

 private:
  bool m_ShownOnly;
};

class CGLMarsVR : public CGLPlanetWithMoonsVR {
 public:
  CGLMarsVR();
};

class CGLJupiterVR : public CGLPlanetWithMoonsVR {
 public:
  CGLJupiterVR() : CGLPlanetWithMoonsVR("jupiterVR", {"callistoVR", "europaVR", "ganymedeVR", "ioVR"}, false) {}
};

class CGLSaturnVR : public CGLPlanetWithMoonsVR {
 public:
  CGLSaturnVR()
      : CGLPlanetWithMoonsVR("saturnVR",
                             {"rheaVR", "titanVR", "enceladusVR", "hyperionVR", "dioneVR", "mimasVR", "iapetusVR",
                              "phoebeVR", "tethysVR"},
                             false) {}
  // The shadow-map pass (bit 0 of the flags) draws Saturn's globe and rings
  // into the shadow map; other passes draw Saturn, its rings and its moons.
  void draw(const Visual& visual, int eyeFrame, int flags) override;

 protected:
  void drawPlanet(const Visual& visual, int eyeFrame) override;
};

class CGLUranusVR : public CGLPlanetWithMoonsVR {
 public:
  CGLUranusVR()
      : CGLPlanetWithMoonsVR("uranusVR", {"arielVR", "mirandaVR", "oberonVR", "titaniaVR", "umbrielVR"}, true) {}
};

class CGLNeptuneVR : public CGLPlanetWithMoonsVR {
 public:
  CGLNeptuneVR() : CGLPlanetWithMoonsVR("neptuneVR", {"tritonVR", "nereidVR"}, true) {}
};

class CGLPlutoVR : public CGLPlanetWithMoonsVR {
 public:
  CGLPlutoVR() : CGLPlanetWithMoonsVR("plutoVR", {"charonVR"}, true) {}
};

// The Earth: creates the Moon and draws it first; while the observer stands
// on the Earth (draw state 2) its globe would enclose the camera, so only the
// Moon is drawn.
class CGLEarthVR : public CGLRockyPlanetVR {
 public:
  static constexpr DrawState kObserverOnEarth = 2;

  CGLEarthVR();
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  CGLMoonVR* getMoon() const { return m_Moon; }

 private:
  CGLMoonVR* m_Moon = nullptr;
};

// The sky light around an observer on the Earth: a node placed at the Earth
// each frame. It draws nothing yet.
class CGLLocalAtmosphere : public CGLPlanetVR {
 public:
  CGLLocalAtmosphere() : CGLPlanetVR("localAtmosphere") {}
  void updatePosition(const Visual& visual) override;
};
