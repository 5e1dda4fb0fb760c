#pragma once
// The models the mini What's Up window draws from, each in a header of its
// own. Each is a plain class on the kit's change signal
// (ov::kit::Observable); the views subscribe and keep the token.
//
//   UserData        the window's size and the mapping from azimuth and
//                   elevation to points of the window (shared by its layers)
//   LookAngleModel  the main view's look angle and field of view, updated on
//                   every "timeChanged" while started, turned into the
//                   field-of-view circle's offset from the window's centre and
//                   its diameter
//   SolarSystem     the Sun, the Moon, the planets and the comet at their
//                   places of the sky date, refreshed in place
//   Constellations  the constellation labels at their places (not shown)
//
// Here is what they share: the hemisphere of the last look-angle update and
// the numbering of the window's objects.
//
// Angles are radians; window points have their origin at the top left, y
// down. The factors 57.3 and 57.29 (degrees per radian, as the window has
// always used them) and 3.14159 are kept as they are, so the circle and the
// bodies sit where the star layer below draws. Main thread only.

#include <cstdint>

// The hemisphere of the last look-angle update: true when the observer is
// not in the north (the equator counts as south). Read by windowPoint.
bool isSouthernView();
void setSouthernView(bool on);

enum class DirectionMode { north, south, east, west };

namespace OVMiniWhatsUpModels {
// The next id of an object of the window (the solar system's bodies and the
// constellations count on one counter, from 1).
uint64_t nextID();
}  // namespace OVMiniWhatsUpModels
