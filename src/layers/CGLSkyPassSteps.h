#pragma once
// The steps of the sky view's draw pass that belong to these layers, with
// their gates, for the sky view to call in its slots:
//   2. the reference-line owner, always (it reads its own flags);
//   6. the ground when flag 81 is on and the main view's frame of reference
//      is the local horizon, then the airglow when flag 142 is on too;
//   7. night vision when flag 74 is on (ignoring Clear), the last thing drawn.
// and what the star engine takes on when the sky view sets it up: the Milky
// Way, drawn first in its pass, and the airglow it fetches.

class StarEngine;
struct Visual;

namespace CGLSkyPassSteps {

void drawMarkers(const Visual* visual);
void drawGroundAndAirGlow(const Visual* visual);
void drawNightVision(const Visual* visual);

// Makes the Milky Way (kept by the engine's Milky Way pass for the life of
// the engine) and fetches the airglow.
void attachToStarEngine(StarEngine& engine);

}  // namespace CGLSkyPassSteps
