#pragma once

#include "skyview/OVSkyLayer.h"
#include "skyview/Visual.h"

// The sky view's pick highlight slot: in the main view (display type 1) it
// keeps the frame's Visual for picks and re-places the cursors.
class OVPickHighlightLayer : public OVSkyLayer {
 public:
  // The main view and the eyes; not the picture-in-picture.
  static bool drawsIn(const OVSkyPass& pass) { return pass.displayType != 4; }
  void draw(const Visual& visual, const OVSkyPass& pass) override;
};
