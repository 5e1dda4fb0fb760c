#pragma once
// An observer on the Earth, as the astronomy engine takes it: geodetic
// latitude and longitude in radians (north and east positive) and height above
// sea level in metres. The engine reads no stored place; its callers hold one
// and pass it.

struct OVObserver {
  double latitude = 0;
  double longitude = 0;
  double height = 0;
};

// The user's current place (location slot 3 of the preferences: the device's
// fix, the away place or home, as the flags choose), at height 0. The stored
// single-precision angles are widened as they are.
OVObserver currentObserver();
