#pragma once
// Points, sizes and rectangles of the drawing code, in doubles.

struct CGLPoint {
  double x = 0, y = 0;
};

struct CGLSize {
  double width = 0, height = 0;
};

struct CGLRect {
  double x = 0, y = 0, width = 0, height = 0;
};
