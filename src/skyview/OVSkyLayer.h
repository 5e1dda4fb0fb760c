#pragma once
// What the sky view draws: the sky layers, each behind one small interface,
// and their registry (the stereo renderer that shows the two eyes of a VR
// split is registered here too; it is in OVStereoRenderer.h). The layers
// live above the sky view (src/layers, src/solar3d, src/online) or beside it
// (the pick highlight) and the sky view knows none by its class. Each
// registers once, before the sky view starts, in one line of its own: its
// call order, its name, how it is made, the rule that says which views draw
// it, and whether it is made at start. A layer says it in its own .cpp, with
// a registrar at file scope:
//
//   const OVSkyLayers::Registrar registrar(OVSkyLayerSlot::Comets,
//                                          {"comets", [](OVSkyviewES2&) { return CGLCometCollection::getShared(); },
//                                           CGLCometCollection::drawsIn});
//
// and the program's start registers every such line (registerBuiltIns), so
// the layer needs no header or row of the program's; the program links the
// objects that hold the registrars themselves (all of src/layers', and the
// one file of each layer elsewhere, listed in src/app/CMakeLists.txt), so no
// registrar is left out.
//
// A layer made at start is made when the sky view starts; any other at the
// first view its rule lets it draw in, so a layer that is off costs nothing.
// What making a layer at start takes that needs no sky view (its tables,
// buffers and programs) may be its ahead work, in the same row: a window's
// start does it while the splash shows, before the launch step makes the sky
// view, so the sky comes up sooner; the factory then finds it done.
// A factory that answers nothing leaves its place empty, and it is skipped.
//
// Per drawn view (the main view, each eye of a stereo pair, the picture-in-
// picture) every made layer gets, in call order: update() before the view's
// matrices are built, prepare() once they are, then draw() if its rule lets
// it draw in that view. All on the main thread with the sky view's GL context
// current.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "skyview/Visual.h"

class OVSkyviewES2;
class OVStereoRenderer;

// The call order of the layers. The values leave room: a layer drawn between
// two of these takes a value between theirs (OVSkyLayerSlot{650}).
enum class OVSkyLayerSlot : int {
  StarEngine = 100,  // the stars, the Milky Way and the constellations
  DeepSky = 200,
  Markers = 300,      // grids, reference lines, crosshair
  SolarSystem = 400,  // the 3-D solar system; its update() places the bodies
  ShadowMap = 500,    // prepare(): the ring-shadow map; draw(): reads its pixels back
  Comets = 600,
  TraceMarker = 700,
  TelescopeArray = 800,  // beams and the Kepler field while the array calibrates or observes
  PickHighlight = 900,
  Ground = 1000,
  Airglow = 1100,
  NightVision = 1200,
};

// The view being drawn.
struct OVSkyPass {
  int32_t viewpointID = 0;   // 0 main, 2 picture-in-picture
  int displayType = 1;       // 1 main view, 3 one eye of a stereo pair, 4 picture-in-picture
  int vrFrameToUpdate = 0;   // 0 single view, 1 right eye, 2 left eye, 6 picture-in-picture
  uint64_t frameNumber = 0;  // the drawn frame (the same for all views of one frame)
  OVSkyviewES2* view = nullptr;
  // The main viewpoint's: its major mode (OVViewpointNew::kPlanetarium,
  // kSpaceflight) and whether it looks in the local-horizon frame.
  int majorMode = 0;
  bool localHorizon = false;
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

class OVSkyLayers {
 public:
  using Factory = std::function<std::shared_ptr<OVSkyLayer>(OVSkyviewES2& view)>;
  using StereoFactory = std::function<std::shared_ptr<OVStereoRenderer>(OVSkyviewES2& view)>;
  // Whether a view draws the layer; asked before the layer is made.
  using Rule = bool (*)(const OVSkyPass& pass);

  struct Entry {
    const char* name = "";
    Factory make;
    Rule drawsIn = nullptr;  // nullptr: every view
    bool madeAtStart = false;
    // A layer made at start: its work that needs no sky view, done ahead
    // while a window's splash shows (makeNextAhead); nullptr: none.
    std::function<void()> ahead = nullptr;
  };

  // Registers (or, with an empty factory, empties) the layer of a call order,
  // with its ahead work.
  static void registerLayer(OVSkyLayerSlot order, Entry entry);

  // A layer's own registration line, at file scope of its .cpp: kept apart
  // from the registry (a reset keeps it) until registerBuiltIns.
  struct Registrar {
    Registrar(OVSkyLayerSlot order, Entry entry);
  };
  // Registers every registrar's layer, as registerLayer does; two registrars
  // of one call order are a fault.
  static void registerBuiltIns();
  // The call orders the registrars name, in call order (an order named twice
  // is there twice).
  static std::vector<OVSkyLayerSlot> builtInSlots();
  // Another factory at a call order, keeping the name, rule and start
  // registered there (tests put layers of their own under the real rules);
  // the ahead work registered there goes, as it made the layer replaced.
  static void registerFactory(OVSkyLayerSlot order, Factory factory);
  static void registerStereoRenderer(StereoFactory factory);

  // Another ahead work for the layer made at start at a call order
  // (registering the layer or another factory there again drops it).
  static void registerAhead(OVSkyLayerSlot order, std::function<void()> work);
  // Does the ahead work of the next layer made at start that has some not
  // yet done, in call order, on the main thread with the GL context current;
  // false when none is left. Each layer's is done once.
  static bool makeNextAhead();

  // Every registered layer, in call order.
  static std::vector<std::pair<OVSkyLayerSlot, Entry>> entries();
  static std::shared_ptr<OVStereoRenderer> makeStereoRenderer(OVSkyviewES2& view);
  // The registered name, or "?".
  static const char* slotName(OVSkyLayerSlot order);

  // Tests: nothing registered.
  static void resetForTesting();
};
