#pragma once
// A position or direction of three doubles. In the 3-D scene the frame is
// y up: scene x = ecliptic x, scene y = ecliptic z, scene z = -ecliptic y.

struct Vec3D {
  double x = 0;
  double y = 0;
  double z = 0;
};
