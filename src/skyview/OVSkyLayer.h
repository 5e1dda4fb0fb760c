#pragma once
// What the sky view draws: the sky layers, each behind one small interface
// and held in a slot of a fixed order, and the stereo renderer that shows
// the two eyes of a VR split. The layers live above the sky view (src/layers,
// src/solar3d); each registers a factory for its slot once, before the sky
// view starts, and the sky view knows no layer by its class:
//
//   OVSkyLayers::registerFactory(OVSkyLayerSlot::StarEngine,
//                                [](OVSkyviewES2&) { return CGLStarEngine::getShared(); });
//
// The sky view asks a factory once, at its start for the slots made at start
// (star engine, markers, solar system, shadow map, stereo renderer) and at
// the first frame that needs the layer for the others. A factory that answers
// nothing leaves its slot empty, and an empty slot is skipped.
//
// Per drawn view (the main view, each eye of a stereo pair, the picture-in-
// picture) every made layer gets, in slot order: update() before the view's
// matrices are built, prepare() once they are, then draw() for the layers the
// frame's rules call on (see OVSkyviewES2.h). All on the main thread with the
// sky view's GL context current.

#include <cstdint>
#include <functional>
#include <memory>

#include "astro/MATRIXD.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/Visual.h"

class OVSkyviewES2;

// The slots in drawing order.
enum class OVSkyLayerSlot : int {
  StarEngine,     // first in every view; made at start
  DeepSky,        // on first draw
  Markers,        // grids, reference lines, crosshair; made at start
  SolarSystem,    // the 3-D solar system; its update() places the bodies; made at start
  ShadowMap,      // prepare(): the ring-shadow map; draw(): reads its pixels back; made at start
  Comets,         // planetarium only
  TraceMarker,    // planetarium only, with flag 141
  TelescopeArray, // planetarium only: beams and the Kepler field while the array calibrates or observes
  PickHighlight,  // the main view only (not the picture-in-picture)
  Ground,         // with flag 81 in the local-horizon frame of the main viewpoint
  Airglow,        // with the ground and flag 142
  NightVision,    // with flag 74
  Count
};

// The view being drawn.
struct OVSkyPass {
  int32_t viewpointID = 0;  // 0 main, 2 picture-in-picture
  int displayType = 1;      // 1 main view, 3 one eye of a stereo pair, 4 picture-in-picture
  int vrFrameToUpdate = 0;  // 0 single view, 1 right eye, 2 left eye, 6 picture-in-picture
  uint64_t frameNumber = 0;  // the drawn frame (the same for all views of one frame)
  OVSkyviewES2* view = nullptr;
};

class OVSkyLayer {
 public:
  virtual ~OVSkyLayer() = default;
  // Before the view's matrices are built into `visual` (which still holds
  // the last view's): the solar system places its bodies here, which hover
  // views aim at. Work that does not depend on the view is done once per
  // pass.frameNumber.
  virtual void update(const Visual& visual, const OVSkyPass& pass) {}
  // The view's record is filled; no layer has drawn yet.
  virtual void prepare(const Visual& visual, const OVSkyPass& pass) {}
  // Draws into the bound target with the record's matrices.
  virtual void draw(const Visual& visual, const OVSkyPass& pass) = 0;
};

// Draws the eyes of a VR split: each eye is drawn into a target of its own,
// then both are shown side by side on the screen. Its OVStereoEyes side gives
// each eye's translation, projection and viewport to the matrix builder.
class OVStereoRenderer : public OVStereoEyes {
 public:
  // Binds the eye's target before the layers draw (frame 1 right, 2 left).
  virtual void setFrameToUpdate(int vrFrameToUpdate) = 0;
  // Shows the eye on the bound screen: `modelview` places it (translated by
  // the eye offset), `projection` is the orthographic one of the screen.
  virtual void draw(const MATRIXD& modelview, int vrFrameToUpdate, const MATRIXD& projection) = 0;
};

class OVSkyLayers {
 public:
  using Factory = std::function<std::shared_ptr<OVSkyLayer>(OVSkyviewES2& view)>;
  using StereoFactory = std::function<std::shared_ptr<OVStereoRenderer>(OVSkyviewES2& view)>;

  // Fills (or, with an empty function, empties) a slot.
  static void registerFactory(OVSkyLayerSlot slot, Factory factory);
  static void registerStereoRenderer(StereoFactory factory);
  // Whether a slot is made when the sky view starts (else on first use).
  static bool madeAtStart(OVSkyLayerSlot slot);

  // The sky view's side: the factory's layer, or nothing for an empty slot.
  static std::shared_ptr<OVSkyLayer> make(OVSkyLayerSlot slot, OVSkyviewES2& view);
  static std::shared_ptr<OVStereoRenderer> makeStereoRenderer(OVSkyviewES2& view);
  static const char* slotName(OVSkyLayerSlot slot);

  // Tests: every slot empty.
  static void resetForTesting();
};
