#pragma once
// The place of a very first start: with no place stored (home, away or a last
// device position), the time zone's principal city (tzdata's zone1970.tab)
// becomes home, so a machine without a position fix starts under its own sky.

// Stores that place when none is stored; nothing otherwise. The launch calls
// it before the sky's first date and sidereal time are placed, which read the
// place; the sensors call it too, for a start that makes them alone.
void storeDefaultPlace();
