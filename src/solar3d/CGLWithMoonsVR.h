#pragma once
// A planet that creates its moons and draws itself among them, farthest
// first (the roster's planets with moons, CGLBodyRoster.h).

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
