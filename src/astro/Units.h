#pragma once
// Angle units. Angles inside the program are radians: a value in degrees is
// multiplied by kRadiansPerDegree (or divided by kDegreesPerRadian) on the way
// in, and the other way round on the way out. Both are the correctly rounded
// doubles of pi/180 and 180/pi.

#include <numbers>

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// The ten-digit factor the planets' rotation models and the satellite
// positions are defined with. It differs from pi/180 in the twelfth digit;
// those models keep it so that they answer exactly as defined.
inline constexpr double kRadiansPerDegreeTenDigits = 0.01745329252;

static_assert(kRadiansPerDegree == 0.017453292519943295);
static_assert(kDegreesPerRadian == 57.29577951308232);
