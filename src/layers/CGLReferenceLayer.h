#pragma once
// A layer the reference-line owner draws with the model-view of the layer's
// own frame and the sky's projection (both converted to single precision
// for the uniforms "Modelview" and "Projection").

#include "astro/MATRIXD.h"

class CGLReferenceLayer {
 public:
  virtual ~CGLReferenceLayer() = default;
  virtual void draw(const MATRIXD& modelview, const MATRIXD& projection) = 0;
};
