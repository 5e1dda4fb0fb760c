#pragma once
// These layers in the sky view's slots (the sky view decides by its own
// rules whether a slot draws, see OVSkyviewES2.h):
//   Markers      the reference-line owner, which reads its own flags; made
//                at start, right after the star engine, which it hands the
//                Milky Way (drawn first in the engine's pass) and the
//                airglow;
//   Ground       with flag 81 in the main view's local-horizon frame;
//   Airglow      after the ground, with flag 142 too;
//   NightVision  with flag 74, the last thing drawn.
// The overlays are made on their first draw. The four register themselves
// (OVSkyLayers::Registrar, in the .cpp).

class StarEngine;

namespace CGLSkyPassSteps {

// Makes the Milky Way (kept by the engine's Milky Way pass for the life of
// the engine) and fetches the airglow; an engine that has its Milky Way
// keeps it.
void attachToStarEngine(StarEngine& engine);

// Tests: drops these layers' singletons and the lens flare's (GL context
// current).
void resetForTesting();

}  // namespace CGLSkyPassSteps
