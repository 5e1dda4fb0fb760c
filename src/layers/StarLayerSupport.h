#pragma once
// Small helpers the star layers share.

#include <cstdint>
#include <string>

#include "astro/MATRIXD.h"

// A star sprite from the bundle on texture unit `unit`, with mipmaps: its
// GL name, or 0 when the file is there but no picture. A missing sprite is a
// missing built-in resource and stops the program.
uint32_t loadTexture(const std::string& imageName, int unit);

// The direction a model-view looks along (eye -z), as a unit vector in
// catalogue axes (x to RA 0, z to the pole) of the frame the model-view
// takes points from (drawing axes x, z, -y).
void viewDirectionInCatalogueAxes(const MATRIXD& modelview, double direction[3]);

// A model-view (rotation only) that looks at the catalogue direction (ra,
// dec), radians, with the north pole up; points are taken in drawing axes.
// For views aimed by hand (tests, benchmarks).
MATRIXD lookAtCatalogueDirection(double ra, double dec);

// The angle (radians) from the centre of a view to its farthest screen
// corner, read from the view's projection (a perspective, possibly turned a
// quarter): the half-diagonal, which a wide or tall window makes larger than
// half the field of view. Pi for a projection that is no perspective.
double viewHalfDiagonal(const MATRIXD& projection);

// The current view's field of view in radians; false without a viewpoint.
bool currentFieldOfView(double& fov);
