#pragma once
// The body classes of the roster. Each fixes a body's description, its base
// class and the moons it creates; a planet with moons draws itself and them
// farthest first, itself just before the first moon that is nearer to the
// viewer than it.
//
// Venus, Mars, Jupiter, Saturn (with its rings), Uranus, Neptune and Titan
// are drawn through their air (CGLAtmoPlanetVR); Mercury, Pluto and the other
// moons are airless spheres, except Phobos, Deimos and Hyperion, drawn from
// their meshes (CGLPlanet3DSVR.h). The Earth (CGLAtmoPlanetVR.h) draws its Moon first and, while the
// observer stands on it (draw state 2), nothing else.

#include <initializer_list>
#include <memory>

#include "gfx/CGLDebugGroup.h"
#include "solar3d/CGLAtmoPlanetVR.h"
#include "solar3d/CGLRockyPlanetVR.h"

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

// A moon of a planet's list: Titan is drawn through its air, Hyperion from its
// mesh, the others are airless spheres.
std::unique_ptr<CGLSystem> makeMoonVR(const char* descriptionName);

// A planet that creates its moons and draws them with itself; `Base` draws
// the planet.
template <class Base>
class CGLWithMoonsVR : public Base {
 public:
  // `shownOnly`: the planet and its moons are drawn only in draw state 1.
  CGLWithMoonsVR(const char* descriptionName, std::initializer_list<const char*> moons, bool shownOnly)
      : Base(descriptionName), m_ShownOnly(shownOnly) {
    for (const char* moon : moons) this->addChild(makeMoonVR(moon));
  }
  void draw(const Visual& visual, int eyeFrame, int) override {
    if (m_ShownOnly && this->getDrawState() != kDrawStateShown) return;
    CGLDebugGroup group(this->getDrawingText());
    drawPlanetAndMoons(*this, visual, eyeFrame, [&] { drawPlanet(visual, eyeFrame); });
  }

 protected:
  // The planet itself, in its place among the moons.
  virtual void drawPlanet(const Visual& visual, int eyeFrame) { Base::draw(visual, eyeFrame, 2); }

 private:
  bool m_ShownOnly;
};

using CGLPlanetWithMoonsVR = CGLWithMoonsVR<CGLRockyPlanetVR>;
using CGLAtmoPlanetWithMoonsVR = CGLWithMoonsVR<CGLAtmoPlanetVR>;

class CGLMarsVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLMarsVR();
};

class CGLJupiterVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLJupiterVR() : CGLAtmoPlanetWithMoonsVR("jupiterVR", {"callistoVR", "europaVR", "ganymedeVR", "ioVR"}, false) {}
};

class CGLSaturnVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLSaturnVR()
      : CGLAtmoPlanetWithMoonsVR("saturnVR",
                                 {"rheaVR", "titanVR", "enceladusVR", "hyperionVR", "dioneVR", "mimasVR", "iapetusVR",
                                  "phoebeVR", "tethysVR"},
                                 false) {}
  // The shadow-map pass (bit 0 of the flags) draws Saturn's globe and rings
  // into the shadow map; other passes draw Saturn, its rings and its moons.
  void draw(const Visual& visual, int eyeFrame, int flags) override;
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
