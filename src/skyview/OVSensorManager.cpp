/*
 * Turns program-wide notifications into calls on OVSensors and keeps the name of the town at the
 * user's stored place. Compass requests go straight through and are followed by
 * "compassStateChanged", so listeners can read the new state. Town lookups are asynchronous: each
 * takes a number, and an answer is kept only if its number is still the latest and the instance
 * still lives.
 */
#include "skyview/OVSensorManager.h"

#include "astro/Units.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "platform/sensors/SensorProvider.h"
#include "skyview/OVSensors.h"

namespace {

void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }

}  // namespace

OVSensorManager& OVSensorManager::getObject() {
  return ov::Singleton<OVSensorManager>::get([] { return new OVSensorManager(); });
}

void OVSensorManager::resetForTesting() { ov::Singleton<OVSensorManager>::reset(); }

OVSensorManager::OVSensorManager()
    : m_Sensors(OVSensors::getObject()), m_Self(std::make_shared<OVSensorManager*>(this)) {
  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::turnOnCompass, N::turnOffCompass, N::lockTarget, N::startLocationServices, N::aimRADecl, N::locationChanged},
      [this](const ov::Notification& n) { handleNotifications(n); });
  // The first lookup; without it the name would wait for a "locationChanged".
  getUsersGeolocation();
}

void OVSensorManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::turnOnCompass) {
    // A locked view lets go first, so the compass can turn it.
    post(N::unlockFromTarget);
    post(N::unlockFromTarget);
    // The result is dropped, so the state change is announced even when no heading is available.
    m_Sensors.activateCompass(true);
    post(N::compassStateChanged);
  } else if (n.name == N::turnOffCompass || n.name == N::lockTarget) {
    // Heading updates set the look angle, so a running compass would pull the view off a locked
    // target.
    m_Sensors.activateCompass(false);
    post(N::compassStateChanged);
  } else if (n.name == N::startLocationServices) {
    m_Sensors.startLocation();
  } else if (n.name == N::aimRADecl) {
    turnOffCompass();
    post(N::compassStateChanged);
  } else if (n.name == N::locationChanged) {
    getUsersGeolocation();
  }
}

void OVSensorManager::turnOnCompass() {  // offered
  // The question also records the answer in the preferences, and a "no" turns compass aiming off
  // there.
  if (m_Sensors.isHeadingAvailable())
    m_Sensors.activateCompass(true);
  else
    OVError::alert(ov::localized("No compass is available on this device. Feature is not supported."),
                   ov::localized("OK"));
}

void OVSensorManager::turnOffCompass() {
  m_Sensors.activateCompass(false);
  post(OVNotificationName::compassStateChanged);
}

void OVSensorManager::getUsersGeolocation() {
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  // The name found for another place is not this one's: none until the
  // answer for this place comes.
  if (lat != m_NamedLat || lon != m_NamedLon) m_ClosestMunicipality.reset();
  m_NamedLat = lat;
  m_NamedLon = lon;
  // If place 1 is asked and then place 2, m_Asked is 2 when the answer to ask 1 arrives, and that
  // answer is dropped.
  const uint64_t asked = ++m_Asked;
  std::weak_ptr<OVSensorManager*> self = m_Self;
  // The preferences hold radians, the geocoder takes degrees.
  ov::SensorProvider::reverseGeocode(lat * kDegreesPerRadian, lon * kDegreesPerRadian,
                                     [self, asked](const std::vector<ov::Placemark>& found) {
                                       auto alive = self.lock();
                                       // Only the answer for the latest place counts.
                                       if (!alive || (*alive)->m_Asked != asked) return;
                                       // An empty answer changes nothing: a name already found for
                                       // this same place stays.
                                       if (!found.empty()) (*alive)->m_ClosestMunicipality = found.front().locality;
                                     });
}
