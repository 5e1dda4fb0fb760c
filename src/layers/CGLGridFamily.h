#pragma once
// One family of grid lines (circles of one spacing, drawn as one strip):
// the line-drawing steps with the family's own width and strength I for the
// current field of view, tinted (k I A red, k I A green, k I A blue, k I A)
// from a theme colour (red, green, blue, A). The caller opens the debug group.

#include "astro/MATRIXD.h"
#include "layers/CGLOutlineMarker.h"

// Draws the family and answers its strength I.
double drawGridFamily(const CGLOutlineMarker& family, const MATRIXD& modelview, const MATRIXD& projection,
                      int themeColourID, float k);

// The label colour of the grids: (f I A red, f I A green, f I A blue, f I A)
// of theme colour 36.
void gridLabelColour(double intensity, float f, float out[4]);
