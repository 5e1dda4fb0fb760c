#pragma once
// How the window's SDL events become the program's SurfaceEvents: mouse and
// fingers as numbered touches with their time stamps, the wheel at the
// pointer's position, keys down and up with the modifiers held, and the text
// and input-method events. Kept apart from the window so it can be tested
// without one.

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/gl/GLSurface.h"

namespace ov {

struct SDLEventContext {
  float windowWidth = 0, windowHeight = 0;  // points, for the fingers' 0..1 positions
  double now = 0;                           // ov::Clock::current().monotonic() now
  uint32_t ticksNow = 0;                    // SDL_GetTicks() now
  unsigned modifiers = 0;                   // KeyModifier bits held now (for events without their own)
};

// The KeyModifier bits of SDL's modifier state.
unsigned keyModifiers(uint16_t sdlMod);

// Fills `out`; false when the event means nothing to the program.
bool translateSDLEvent(const SDL_Event& e, const SDLEventContext& context, SurfaceEvent& out);

}  // namespace ov
