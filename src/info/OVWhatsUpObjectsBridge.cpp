#include "info/OVWhatsUpObjectsBridge.h"

#include "astro/OVAstroLib.h"
#include "astro/OVUtilsAngle.h"
#include "core/OVState.h"
#include "layers/CGLCometCollection.h"
#include "platform/foundation/Singleton.h"

OVWhatsUpObjectsBridge& OVWhatsUpObjectsBridge::getObject() { return ov::Singleton<OVWhatsUpObjectsBridge>::get(); }

void OVWhatsUpObjectsBridge::resetForTesting() { ov::Singleton<OVWhatsUpObjectsBridge>::reset(); }

OVWhatsUpConstellations* OVWhatsUpObjectsBridge::getConstellations() {
  if (!m_ConstellationArray) m_ConstellationArray = OVWhatsUpConstellations::loadBundled();
  // The sky date is 0 until the clock's first tick: no date to turn the table to yet.
  const double jd = getAstroJulianDate();
  if (m_ConstellationArray && jd != 0) m_ConstellationArray->precessTo(jd);
  return m_ConstellationArray.get();
}

const std::vector<OVWhatsUpBody>& OVWhatsUpObjectsBridge::getSolarSystemObjects() const {
  return OVWhatsUpPlanetIcons::getObject().getArray();
}

const OVWhatsUpBody* OVWhatsUpObjectsBridge::getSolarSystemObject(const std::string& searchname) const {  // offered
  for (const OVWhatsUpBody& b : getSolarSystemObjects()) {
    if (b.searchname == searchname) return &b;
  }
  return nullptr;
}

void OVWhatsUpObjectsBridge::getEquLocation(double ra, double dec, double& az, double& el) const {
  OVUtilsAngle::getAzEl(ra, dec, az, el, getSkyLST(), currentObserver().latitude);
}

bool OVWhatsUpObjectsBridge::bodyRADec(const std::string& searchname, double& ra, double& dec) {
  if (searchname == "comet") {
    // The chart shows the comet the sky shows.
    const CGLCometCollection& comets = CGLCometCollection::getObject();
    return comets.shownAt(getAstroJulianDate()) && comets.getObjectLocationWithName(searchname, ra, dec);
  }
  return ::getEquLocation(searchname, "", ra, dec, getAstroJulianDate(), currentObserver());
}

bool OVWhatsUpObjectsBridge::getSolarSystemEquLocation(const std::string& searchname, double& az, double& el) const {
  double ra = 0, dec = 0;
  if (!bodyRADec(searchname, ra, dec)) return false;
  getEquLocation(ra, dec, az, el);
  return true;
}
