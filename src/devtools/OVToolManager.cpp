// offered file: alignment aids for constellation artwork, run by hand.
#include "devtools/OVToolManager.h"

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVUtilsAngle.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/Log.h"
#include "layers/CGLConstArtwork.h"

OVToolManager& OVToolManager::getObject() {
  static OVToolManager manager;  // made once, thread-safe
  return manager;
}

bool OVToolManager::acceptConstAlignData(AlignData& out) {
  // The look-at point as a right ascension and declination of date, whatever
  // the view's frame of reference.
  if (!OVViewpointQueries::get().mainRADec(out.ra, out.dec)) {
    OV_LOG_INFO("alignment: no view to read");
    return false;
  }
  sphericalToXYZ(out.x, out.y, out.z, out.ra, out.dec, CGLPlacedImages::kImageRadius);
  OV_LOG_INFO("alignment: the view looks at %s, sphere point (%.3f, %.3f, %.3f)",
              OVUtilsAngle::getRADecFormatted(out.ra, out.dec).c_str(), out.x, out.y, out.z);
  return true;
}

std::string OVToolManager::dumpConstArtCorners() {
  // The layer prints the table itself, ready to paste.
  return CGLConstArtwork::getObject().dumpConstArtCorners();
}
