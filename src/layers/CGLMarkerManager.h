#pragma once
// The owner of the sky's reference layers: the celestial equator, the
// celestial grid, the ecliptic, the horizon, the meridian and the local grid,
// the zenith and nadir labels and the crosshair. The sky view calls draw once
// a pass (after the deep-sky objects, before the solar system); the flags and
// the camera's frame decide what shows:
//
//   Clear mode (126) off only: celestial grid (65), meridian (63), local
//   grid (62), crosshair (82).
//   Local-horizon frame of reference only: horizon (64), meridian, local grid.
//   Always by their flags: equator (61), ecliptic (60), zenith and nadir (138).
//
// Each layer gets the model-view of its own frame from the Visual record:
// equatorial (celestialModelview), ecliptic (eclipticModelview; in spaceflight
// the view rotation times the ecliptic-frame matrix), horizon (azElRotation).

#include <memory>

#include "astro/MATRIXD.h"
#include "gfx/CGLSkyLabels.h"
#include "gfx/CGLTexture2D.h"
#include "layers/CGLReferenceLayer.h"

struct Visual;

class CGLMarkerManager {
 public:
  struct Layers {
    std::unique_ptr<CGLReferenceLayer> equator, celestialGrid, ecliptic, horizon, meridian, localGrid;
  };

  // With create, makes the one instance on the first call (once, under a
  // lock); without, the instance or nullptr.
  static CGLMarkerManager* getObject(bool create);
  // Tests: drop the instance (the GL context must be current).
  static void resetForTesting();

  // Builds the zenith and nadir labels; each of the six layers is built the
  // first time it is drawn (most are off at start).
  CGLMarkerManager();
  // Draws the given layers instead, with no labels or crosshair of its own
  // (tests put recording layers here).
  explicit CGLMarkerManager(Layers layers);
  virtual ~CGLMarkerManager();
  CGLMarkerManager(const CGLMarkerManager&) = delete;
  CGLMarkerManager& operator=(const CGLMarkerManager&) = delete;

  void draw(const Visual* visual);
  // Builds the reference layers whose flags are on, before the first frame
  // that draws them (a start does it while the splash shows).
  void buildAhead();
  // The layers built so far (tests).
  const Layers& layers() const { return m_Layers; }
  // The crosshair in the centre of the render buffer, in theme colour 18.
  virtual void drawCrosshair();
  // "Z" and "N" at the zenith and the nadir; the intensity is not applied.
  virtual void drawZenithNadir(const MATRIXD& modelview, const MATRIXD& projection, double intensity);

  // The ecliptic's model-view in spaceflight: the view rotation (in the
  // ecliptic frame, the scene's axes) times the ecliptic-frame matrix.
  static void spaceflightEclipticModelview(const Visual& visual, MATRIXD& out);
  // The crosshair's rectangle (pixels, origin top left) in a W x H buffer:
  // 64 x 64 around the centre.
  static CGLRect crosshairRect(int width, int height);

 private:
  void initialize();

  Layers m_Layers;
  // Whether a layer is built on its first draw (else only the given ones draw).
  bool m_BuildsLayers = false;
  std::unique_ptr<CGLTexture2D> m_CursorGLImage;
  std::unique_ptr<CGLSkyLabels> m_ZenithNadir;
};
