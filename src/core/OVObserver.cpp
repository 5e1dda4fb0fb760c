/*
 * Turns the current place of the preferences into an observer at height 0.
 */
#include "core/OVObserver.h"

#include "core/OVPrefs.h"

OVObserver currentObserver() {
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
  return OVObserver{lat, longt, 0.0};
}
