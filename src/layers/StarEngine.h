#pragma once
// The passes of the star sphere, in their fixed order: the Milky Way, the
// constellations, the stars, the deep guide stars, the asterisms, the star
// names and the placed sky images. The engine owns the star program, the
// star field renderer and the star-name labels; the Milky Way,
// constellation, asterism and sky-image layers plug into its passes as
// their layers are built (an empty pass is skipped). Reached through
// CGLStarEngine. Main thread, GL context current.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/CGLSkyLabels.h"
#include "layers/CGLStarGlobeTerravue.h"

struct Visual;
class CGLHubbleGSC;

class StarEngine {
 public:
  // Passes other layers fill.
  enum class Pass { MilkyWay, Constellations, Asterisms, SkyImages };
  using PassDraw = std::function<void(const Visual&)>;

  StarEngine();
  ~StarEngine();
  StarEngine(const StarEngine&) = delete;
  StarEngine& operator=(const StarEngine&) = delete;

  CGLStarGlobeTerravue* getStarGlobe() { return m_StarGlobe; }
  CGLSkyLabels& starNames() { return *m_StarNames; }
  // The deep guide stars, once a pass has needed them.
  CGLHubbleGSC* deepStars() { return m_DeepStars; }

  // Sets (or, with an empty function, clears) the drawing of a pass.
  void setPass(Pass pass, PassDraw draw);
  bool hasPass(Pass pass) const { return static_cast<bool>(m_Passes[static_cast<size_t>(pass)]); }

  // Runs the passes for one frame.
  void draw(const Visual& visual);

 private:
  void init();
  void initStarShader();
  void drawStars(const Visual& visual);
  void drawDeepStars(const Visual& visual);
  void runPass(Pass pass, const Visual& visual, bool labelState);

  CGLStarGlobeTerravue* m_StarGlobe = nullptr;
  CGLHubbleGSC* m_DeepStars = nullptr;
  std::unique_ptr<CGLSkyLabels> m_StarNames;
  std::array<PassDraw, 4> m_Passes;
  bool m_CreateMilkyWay = false;
  uint32_t m_Program = 0;
  CGLStarGlobeTerravue::UniformLocations m_Uniforms;
  CGLStarGlobeTerravue::AttributeLocations m_Attributes;
};
