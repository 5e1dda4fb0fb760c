#pragma once
// The bodies drawn through their air with the single-scattering programs of
// the atmosphere shaders (the description's "shadersurface" for the ground,
// "shaderatmo" for the shell): the atmospheric planets and Titan
// (CGLAtmoPlanetVR), the Earth with its day, night lights and clouds
// (CGLEarthVR) and the sky light around an observer on the Earth
// (CGLLocalAtmosphere). Programs are shared between bodies, so each body
// sends its constants again at every draw. Main thread, GL context current.

#include "solar3d/CGLPlanetVR.h"

// The constants of one atmosphere: the Sun's brightness, the wavelengths, the
// Rayleigh and Mie constants, the scale depth, the Mie asymmetry, and the
// inner (the globe's) and outer (the shell's) radius. A shell no larger than
// the globe makes no sky pass.
struct ScatteringConstants {
  double eSun = 15;
  float wavelength4[3] = {0.17850622534751892f, 0.10556000471115112f, 0.05090663954615593f};
  float kr = 0.0025f, km = 0.001f;
  float kr4PI = 0.031415925833697254f, km4PI = 0.012566371211229749f;
  float scaleDepth = 0.35f;
  float g = -0.999f;
  float inner = 0, outer = 0;

  bool hasShell() const { return inner > 0 && outer > inner; }
  // 1 / (outer - inner); 0 without a shell.
  float scale() const { return hasShell() ? 1.0f / (outer - inner) : 0.0f; }
  // With the program current: "v3InvWavelength", "fKrESun", "fKmESun",
  // "fKr4PI", "fKm4PI", the radii ("fInnerRadius", "fOuterRadius",
  // "fOuterRadius2"), "fScale", "fScaleDepth", "fScaleOverScaleDepth".
  void send(const _UniformHandles& u) const;
};

// Where the camera of an atmosphere pass stands. Mode 3 when the main
// viewpoint hovers over this body: the eye distance d, the ground camera
// (0, 0, |d - inner|); mode 1 otherwise: the camera vector C = viewer - body
// and d its length. The sky camera stands h = |d| + 1.5 inner out: (0, 0, h)
// in mode 3, C otherwise.
struct AtmoCamera {
  int mode = 1;
  Vec3D ground;
  double d = 0;
  Vec3D sky;
  double skyHeight = 0;

  static AtmoCamera place(bool hoverOverBody, double eyeDistance, const Vec3D& viewer, const Vec3D& body, double inner);
};

class CGLAtmoPlanetVR : public CGLPlanetVR {
 public:
  // Below this many pixels across only the label and the point sprite show.
  static constexpr double kSmallestGlobe = 5;
  // Farther than this many radii the ground program drops the air ("NoAtmo").
  static constexpr double kNoAtmoRadii = 100;

  explicit CGLAtmoPlanetVR(const char* descriptionName);
  void draw(const Visual& visual, int eyeFrame, int flags) override;

  const ScatteringConstants& constants() const { return m_Constants; }
  // The sky pass runs: a sky program, a shell larger than the globe and no "noupperatmo".
  bool hasSkyPass() const;
  // "OverallIntensity": 0.25 in night vision, -1 (no change) otherwise.
  static double overallIntensity(bool nightVision) { return nightVision ? 0.25 : -1.0; }

 protected:
  void resetConstants();
  void groundPass(const Visual& visual, const MATRIXD& bodyMatrix, const AtmoCamera& camera);
  void skyPass(const Visual& visual, const MATRIXD& bodyMatrix, const AtmoCamera& camera);

  ScatteringConstants m_Constants;
  _UniformHandles m_SkyUniforms;
  int32_t m_SkyPosition = -1;
  std::string m_AtmoText;  // "Drawing Atmo for <display name>"
};
