/*
 * Links the device's position, heading and motion readings to the stored preferences and the main
 * view. A position fix is saved, ends the updates and may register the user's beacon on a
 * background queue. A heading reading refreshes the elevation and attitude, is smoothed, and
 * reaches the viewpoint manager as a look angle in radians. The provider reports back through its
 * delegate, which setLocation installs, so that call must come before readings can arrive.
 */
#include "skyview/OVSensors.h"

#include <algorithm>
#include <cmath>

#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVDefaultPlace.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVOnlineServices.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr int kStatusIdle = 11;

// Whether a fix has registered the user's beacon in this process.
bool g_BeaconRegistered = false;

void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }

}  // namespace

OVSensors& OVSensors::getObject() {
  return ov::Singleton<OVSensors>::get([] { return new OVSensors(); });
}

void OVSensors::resetForTesting() {
  ov::Singleton<OVSensors>::reset();
  // The flag lives outside the instance, so a new instance alone would not register again.
  g_BeaconRegistered = false;
}

OVSensors::OVSensors()
    : m_Provider(ov::SensorProvider::current()), m_BeaconQueue(std::make_unique<ov::SerialQueue>("beacons")) {
  m_Observer.observe({OVNotificationName::prefsChanged}, [](const ov::Notification&) {});
  m_Provider->startDeviceMotionUpdates(1.0 / 60.0);
  storeDefaultPlace();  // a start that makes the sensors alone has its place too
  OVPrefs& prefs = OVPrefs::getObject();
  // Without a location service the stored place stands: no empty fix and no
  // "services off" alert at every start.
  if (!m_Provider->locationServicesEnabled()) prefs.turnOff(OVPrefFlag::UseDevicePosition);
  // Without a compass, compass aiming would block every aim.
  isHeadingAvailable();
  // Comes after the check above, which may have cleared UseDevicePosition; setLocation then
  // returns before its alert.
  setLocation();
}

OVSensors::~OVSensors() {
  // The timer's callback captures this, so it must end before the object does.
  stopDisplayLink();
  // Cleared only if still ours, so a delegate set by another object is kept.
  if (m_Provider->delegate() == this) m_Provider->setDelegate(nullptr);
  m_BeaconQueue.reset();  // finishes the beacon work already queued
}

// ------------------------------------------------------------------ position

void OVSensors::setLocation() {
  // Set before the early return, because callbacks are wanted for the compass even when the device
  // position is not used.
  m_Provider->setDelegate(this);
  if (!OVPrefs::getObject().isOn(OVPrefFlag::UseDevicePosition)) return;
  if (m_Provider->locationServicesEnabled()) {
    // Only asks for permission; the updates themselves begin in startLocation.
    m_Provider->requestWhenInUseAuthorization();
  } else {
    OVError::alert(std::nullopt,
                   ov::localized("Location services for this device are turned off. Your last known location will "
                                 "be used instead."),
                   ov::localized("OK"));
  }
}

void OVSensors::startLocation() { m_Provider->startUpdatingLocation(); }

void OVSensors::stopLocation() { m_Provider->stopUpdatingLocation(); }

void OVSensors::didUpdateLocation(const ov::LocationFix& fix) {
  OVPrefs& prefs = OVPrefs::getObject();
  // A fix is the device place only while the user wants the device position.
  if (prefs.isOn(OVPrefFlag::UseDevicePosition)) {
    // Stored in radians: a fix at 45 degrees is saved as about 0.785.
    prefs.setLatLong(OVLocationDevice, static_cast<float>(fix.latitude / kDegreesPerRadian),
                     static_cast<float>(fix.longitude / kDegreesPerRadian), std::nullopt);
    m_AltitudeMeters = fix.altitude;
    prefs.setAltitude(static_cast<float>(fix.altitude));
  }
  // One fix is enough for each start; the next needs a new startLocation.
  stopLocation();
  statusChanged("", kStatusIdle);
  if (!g_BeaconRegistered && prefs.isOn(OVPrefFlag::ShareLocationAsBeacon)) {
    // Set before the work is queued, so a second fix arriving while the network is slow does not
    // register twice.
    g_BeaconRegistered = true;
    // The registration waits for the network: never on the main thread.
    m_BeaconQueue->async([] { OVOnlineServices::get().registerUsersLocation(); });
  }
}

void OVSensors::didFailWithError(int code) {
  stopLocation();
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  // Latitude and longitude both exactly 0 count as no stored place, which selects the wording that
  // asks the user to set one.
  const bool known = lat != 0 || lon != 0;
  post(OVNotificationName::dismissPopover);
  std::string message;
  switch (code) {
    case ov::LocationUnknown:
      message = known ? "\u2757\uFE0F  Unable to discover your current location. Using preferences instead."
                      : "\u2757\uFE0F Unable to discover your current location. Set your location in preferences "
                        "instead.";
      break;
    case ov::LocationDenied:
      message = known ? "\u2757\uFE0FLocation discovery denied. Using preferences instead."
                      : "\u2757\uFE0FLocation discovery denied. Set your location in preferences instead.";
      break;
    case ov::HeadingFailure:
      message =
          "\u2757\uFE0FUnable to get heading, too much interference. Ensure you're not near a large metallic "
          "object such as a car, and try again.";
      break;
    default: break;
  }
  // Other codes leave the message empty: no alert, only the stop above and the idle status below.
  if (!message.empty()) {
    const std::string tryAgain = ov::localized("Try Again?"), cancel = ov::localized("Cancel");
    // The pressed button comes back as its translated title, so the callback keeps copies of both
    // titles to compare. It fetches the manager through getObject instead of holding this, as the
    // answer may come later.
    OVError::alertTwoButtons(nullptr, getAppName(), ov::localized(message), tryAgain, cancel,
                             [tryAgain, cancel](const std::string& button) {
                               if (button == tryAgain)
                                 OVSensors::getObject().alertView(1);
                               else if (button == cancel)
                                 OVSensors::getObject().alertView(0);
                             });
  }
  statusChanged("", kStatusIdle);
}

void OVSensors::alertView(int button) {
  if (button == 1) {
    // Heading updates aim the view: only while the user wants compass aiming.
    if (OVPrefs::getObject().isOn(OVPrefFlag::CompassAiming)) activateCompass(true);
    startLocation();
  } else {
    stopLocation();
  }
}

void OVSensors::statusChanged(const std::string& text, int state) {
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::statusChanged,
      ov::Dict{{OVNotificationKey::statustext, text}, {OVNotificationKey::statusTextState, state}});
}

void OVSensors::geocodeLocation(double latitudeDegrees, double longitudeDegrees) {  // offered
  ov::SensorProvider::reverseGeocode(latitudeDegrees, longitudeDegrees, nullptr);
}

void OVSensors::drainBeaconWork() { m_BeaconQueue->drain(); }  // offered

// ------------------------------------------------------------------ compass

bool OVSensors::isHeadingAvailable() {
  // More than a query: the answer is written to the preferences, and a missing compass switches
  // compass aiming off. startCompass repeats it at each start.
  const bool available = m_Provider->headingAvailable();
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.headingAvailable(available);
  if (!available) prefs.turnOff(OVPrefFlag::CompassAiming);
  return available;
}

bool OVSensors::startCompass() {
  if (isHeadingAvailable()) {
    m_Provider->startUpdatingHeading();
    return true;
  }
  m_Provider->stopUpdatingHeading();
  return false;
}

void OVSensors::stopCompass() {
  m_Provider->stopUpdatingHeading();
  stopDisplayLink();
}

// Turning on reports whether a heading is available; turning off reports true in every case.
bool OVSensors::activateCompass(bool on) {
  if (on) return startCompass();
  stopCompass();
  return true;
}

bool OVSensors::locationManagerShouldDisplayHeadingCalibration() const {  // offered
  return !OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView);
}

// ------------------------------------------------------------------ motion and aiming

std::optional<ov::DeviceMotion> OVSensors::getDeviceMotion() const { return m_Provider->deviceMotion(); }  // offered

// The angle between the screen's normal and gravity, turned so that 0 means the back of the device
// points straight down. Flat and face up, gz / g = -1 gives theta 180 and a result of 0; upright,
// theta 90 gives a quarter turn; face down gives a half turn. Callers subtract kHalfPi to count
// from the horizon.
double OVSensors::getElevation() const {
  auto motion = m_Provider->deviceMotion();
  float theta = 90.0f;  // no gravity known: upright
  if (motion) {
    const float gx = static_cast<float>(motion->gravity[0]), gy = static_cast<float>(motion->gravity[1]),
                gz = static_cast<float>(motion->gravity[2]);
    const float g = std::sqrt(gx * gx + gy * gy + gz * gz);
    // A zero vector would divide by zero, and rounding can push the ratio just past 1, outside the
    // range of acos.
    if (g > 0) theta = std::acos(std::clamp(gz / g, -1.0f, 1.0f)) * 57.29577951308232f;
  }
  return (90.0 - (theta - 90.0)) / kDegreesPerRadian;
}

void OVSensors::didUpdateHeading(double trueHeadingDegrees) {
  m_TrueHeading = trueHeadingDegrees / kDegreesPerRadian;
  // Stored before aimView, which reads m_Elevation. Without motion data the heading and elevation
  // are still kept, but the view does not turn.
  m_Elevation = getElevation();
  if (auto motion = m_Provider->deviceMotion()) {
    copyAttitude(*motion);
    aimView(*motion);
  }
}

void OVSensors::copyAttitude(const ov::DeviceMotion& motion) {
  // Column-major: element (r, c) lands at 4c + r, so the first column fills indices 0 to 2, where
  // aimView reads it. The rest is filled in below as a pure rotation with no translation.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m_LookangleTransform[4 * c + r] = motion.rotation[r][c];
  m_LookangleTransform[3] = m_LookangleTransform[7] = m_LookangleTransform[11] = 0;
  m_LookangleTransform[12] = m_LookangleTransform[13] = m_LookangleTransform[14] = 0;
  m_LookangleTransform[15] = 1;
}

void OVSensors::aimView(const ov::DeviceMotion& motion) {
  // The device's x axis in the north-east-up frame: the first column.
  const double ax = m_LookangleTransform[0], ay = m_LookangleTransform[1], az = m_LookangleTransform[2];
  // The sign and source of y follow how the screen is held; an unlisted orientation feeds zeros,
  // so the smoothed x and y fade out.
  double x = -az, y = 0;
  switch (getSensorOrientation()) {
    case 0: y = ax; break;
    case 1: y = -ax; break;
    case 2: y = ay; break;
    case 3: y = -ay; break;
    default: x = 0; break;
  }
  // Each reading moves the average a tenth of the way: from 0, a steady input of 1 gives 0.1,
  // 0.19, 0.271. Smoothing the components instead of the angle avoids a jump where the azimuth
  // wraps from 360 degrees to 0.
  m_SmoothX = 0.9 * m_SmoothX + 0.1 * x;
  m_SmoothY = 0.9 * m_SmoothY + 0.1 * y;
  m_SmoothZ = 0.9 * m_SmoothZ + 0.1 * motion.gravity[2];
  double r = 0, azimuth = 0;
  xyzToRADec(r, azimuth, nullptr, m_SmoothX, -m_SmoothY, m_SmoothZ);
  // An upright device has m_Elevation of a quarter turn, which becomes 0, the horizon.
  setLookangle(azimuth, m_Elevation - kHalfPi);
  post(OVNotificationName::compassUpdate);
}

void OVSensors::aimView(double heading, double elevation) {
  // Repeated calls with the same heading close in on it: after 22 calls about 10% of the gap is
  // left, roughly 0.18 s at the display link's 120 calls a second.
  m_SmoothHeading = 0.9 * m_SmoothHeading + 0.1 * heading;
  setLookangle(m_SmoothHeading, elevation - kHalfPi);
  post(OVNotificationName::compassUpdate);
}

void OVSensors::onDisplayLink() {  // offered
  if (auto motion = m_Provider->deviceMotion()) {
    copyAttitude(*motion);
    aimView(m_TrueHeading, m_Elevation);
  }
}

void OVSensors::startDisplayLink() {  // offered
  // Ends a timer already running, so repeated starts never leave two.
  stopDisplayLink();
  m_DisplayLink = ov::RunLoop::main().scheduleTimer(1.0 / 120.0, true, [this](ov::Timer&) { onDisplayLink(); });
  m_DisplayLink->setQuiet(true);  // it moves the look angle, which the sky view watches
}

void OVSensors::stopDisplayLink() {
  // Invalidated before the handle is dropped, so the callback cannot fire on this object
  // afterwards.
  if (m_DisplayLink) m_DisplayLink->invalidate();
  m_DisplayLink.reset();
}

// Both aimView forms end here. Angles are in radians, with el counted from the horizon.
void OVSensors::setLookangle(double az, double el) {
  m_LastAimAz = az;
  m_LastAimEl = el;
  // Aim provider 1: the device's sensors.
  OVViewpointManager::getObject().setLookangle(OVViewpointManager::kMainViewpointID, az, el, 1);
}
