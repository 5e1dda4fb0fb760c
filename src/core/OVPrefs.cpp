/*
 * Answers what the user has chosen and what holds right now: flags, time state, location, star
 * drawing, colours and start view. The flags and some numbers live in one OVPrefSettings store,
 * while places, look angle, star tags and landscape go through UserDefaults. init reads both and
 * fills two further stores, made from the flag table, that say what Clear mode keeps and what
 * spaceflight bars. A flag query weighs the stored bit against those stores and the current
 * viewpoint, so its answer can differ from what was stored. Flag changes stay in memory until
 * savePrefs or saveOnExit writes them.
 */
#include "core/OVPrefs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sensors/TimeZonePlace.h"

namespace {

using enum OVPrefFlag;

constexpr const char* kDefaultLandscape = "lick_observatory_1024x512.png";

// Interface images and the patterns made from them, loaded at start.
constexpr std::initializer_list<const char*> kInterfaceImages = {
    "red_flat.png",
    "blue_flat.png",
    "norm_seg_button_center_red2.png",
    "blue_gradient3.png",
    "check-accessory-blue.png",
    "check-accessory-red.png",
    "background_blue_horiziontal_right.png",
    "background_blue_vertical.png",
    "background_red_horiziontal_right.png",
    "background_blue_vertical_repeat.png",
    "background_little_squares.png",
    "blueNoiseWithEtchedLine_1.png",
    "blackNoiseWithEtchedLine_1.png",
    "redNoiseWithEtchedLine_1.png",
    "blueNoise_1.png",
    "blackNoise_1.png",
    "redNoise_1.png",
};

// Asks for the mode only once a viewpoint exists. Without one, as early in a start, the answer is
// no and no flag is barred.
bool inSpaceflight() {
  const OVViewpointQueries& vp = OVViewpointQueries::get();
  return vp.hasCurrentViewpoint() && vp.currentMajorMode() == OVMajorModeSpaceflight;
}

// A stored angle, or the fallback when it is no finite number (an infinite
// one would turn the first look into NaN).
double numberOr(const ov::UserDefaults& d, const char* key, double fallback) {
  double v = d.getDouble(key, fallback);
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

// The factory runs init before the object is handed out, so callers get preferences whose stores
// are already filled.
OVPrefs& OVPrefs::getObject() {
  return ov::Singleton<OVPrefs>::get([] {
    auto prefs = std::make_unique<OVPrefs>();
    prefs->init();
    return prefs;
  });
}

void OVPrefs::resetForTesting() { ov::Singleton<OVPrefs>::reset(); }

// Makes none of the three flag stores; init does. An object built directly needs init before any
// flag is read or changed.
OVPrefs::OVPrefs() = default;  // offered

// The order matters. The settings store must exist before a value is put in it, and the star tags
// must be read before restorePrefs, which replaces them when it falls back to the defaults.
// initAlwaysOnSettings comes after the restore so that its value wins over the file's.
void OVPrefs::init() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  m_StarTags = 0;
  m_PrefSettings = OVPrefSettings::getObject("defaultPrefs");
  m_StarTags = static_cast<uint32_t>(defaults.getInt("starTags", 0));
  m_LimitingMagnitudeDefault = static_cast<int>(defaults.getInt("limitingMagnitude", 0));
  // This key lives in the settings store, apart from the UserDefaults key of the same name read
  // above. It is set before restorePrefs, so a limiting magnitude in the settings file replaces
  // the 100.
  if (m_LimitingMagnitudeDefault == 0) m_PrefSettings->setFloatValue(100.0f, "limitingMagnitude");
  m_StartAz = numberOr(defaults, "azimuth", 0);
  m_StartEl = numberOr(defaults, "elevation", 0);
  m_StartFOV = numberOr(defaults, "fov", std::numbers::pi / 4);
  if (std::isnan(m_StartAz) || std::isnan(m_StartEl) || std::isnan(m_StartFOV)) {
    m_StartAz = m_StartEl = 0;
    m_StartFOV = std::numbers::pi / 4;
  }
  m_DirtyBit = false;
  setHourMode();
  m_TimeState = OVTimeStateRealTime;
  loadInterfaceImages();
  restorePrefs();
  initIgnoreClearSettings();
  initFlagsNotAllowedInSpaceflightMode();
  initAlwaysOnSettings();
}

void OVPrefs::loadInterfaceImages() {
  // Built-in files, the same for the whole run: checked once a process for
  // each bundle (tests and the fuzz harness make the preferences again and
  // again; a run makes them once).
  static std::mutex lock;
  static std::set<std::string> checkedBundles;
  const std::string bundle = ov::Paths::resourcesDir();
  std::lock_guard<std::mutex> hold(lock);
  // The lock is held through the whole check, so a second caller waits and then finds the bundle
  // already listed. The decoded images are dropped at once; the loop only proves that each one can
  // be found and decoded.
  if (checkedBundles.contains(bundle)) return;
  for (const char* image : kInterfaceImages) {
    const std::string path = ov::Paths::resourcePath(image);
    if (path.empty()) ov::builtInResourceFailed(image, "the interface image is missing");
    if (!ov::Image::load(path)) ov::builtInResourceFailed(path, "the interface image cannot be decoded");
  }
  // Listed only after the loop, so a check cut short by an exception is made again next time.
  checkedBundles.insert(bundle);
}

void OVPrefs::restorePrefs() {
  if (!m_PrefSettings->restore()) {
    initDefaultSettings();
    // From the defaults on: another instance starting at the same time
    // may write its choices first, and the defaults are no change of this
    // one's to write over them (its file, if there is one now, is read).
    m_PrefSettings->restore();
  }
  // The start rules of the table's rows.
  for (const OVPrefFlagRow& row : OVPrefFlags::rows()) {
    // These rules run after the file has been read and therefore override it: VRSplitView saved as
    // on comes back off, and QuickPickOnTap saved as off comes back on.
    switch (row.start) {
      case OVFlagStart::Stored: break;
      case OVFlagStart::OffAtStart: m_PrefSettings->turnOff(row.flag); break;
      case OVFlagStart::OnAtStart: m_PrefSettings->turnOn(row.flag); break;
      case OVFlagStart::ByDevice:
        // A device that is no tablet and has a screen scale of 3 or more matches neither branch
        // and keeps the stored bit.
        if (isIPad())
          m_PrefSettings->turnOn(row.flag);
        else if (isScaleBelow3Screen())
          m_PrefSettings->turnOff(row.flag);
        break;
    }
  }
}

// Turns flags off as well as on, so the outcome does not depend on what the store held before.
// Numbers without a row are left alone.
void OVPrefs::initDefaultSettings() {
  // Each flag as its row says for this edition.
  const OVEditionSet edition = OVEditionBit(getAppType());
  for (const OVPrefFlagRow& row : OVPrefFlags::rows()) {
    // Both sides are bit sets. The main editions 2, 3, 5 and 6 make 4 + 8 + 32 + 64 = 108; edition
    // 3 is 8, and 108 & 8 is not zero, so the flag goes on. Edition 4 is 16, which shares no bit
    // with 108, so the flag goes off.
    if (row.onAtFirstStart & edition)
      m_PrefSettings->turnOn(row.flag);
    else
      m_PrefSettings->turnOff(row.flag);
  }
  // Replaces the value init has just read from UserDefaults, since restorePrefs runs later.
  m_StarTags = 4;
}

// This store is never restored from a file. It is built from the table at each start, so a changed
// keptInClear entry takes effect at the next one.
void OVPrefs::initIgnoreClearSettings() {
  m_IgnoreClearSettings = OVPrefSettings::getObject("ignoreClearSettings");
  const OVEditionSet edition = OVEditionBit(getAppType());
  for (const OVPrefFlagRow& row : OVPrefFlags::rows())
    if (row.keptInClear & edition) m_IgnoreClearSettings->turnOn(row.flag);
}

void OVPrefs::initFlagsNotAllowedInSpaceflightMode() {
  m_NotAllowedInSpaceflightMode = OVPrefSettings::getObject("notAllowedInSpaceflight");
  // A readable file of this name takes the place of the table's rows altogether; they are used
  // only when restore reads nothing.
  if (!m_NotAllowedInSpaceflightMode->restore())
    for (const OVPrefFlagRow& row : OVPrefFlags::rows())
      if (row.spaceflight == OVSpaceflightRule::Barred) m_NotAllowedInSpaceflightMode->turnOn(row.flag);
}

// Written at each start whatever the file held, so a different limit lasts only for the session.
void OVPrefs::initAlwaysOnSettings() { m_PrefSettings->setFloatValue(5.0f, "quickPickMagLimit"); }

// A failed write is only logged; the choices remain in memory and a later call tries again. While
// another instance holds the file's lock, the store counts the save as made and writes later.
void OVPrefs::savePrefs() {
  if (!m_PrefSettings->save()) OV_LOG_ERROR("the settings could not be saved");
}

// Writes the star tags alone. The flags and the numbers kept beside them need savePrefs.
void OVPrefs::save() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set("starTags", static_cast<int64_t>(m_StarTags));
  defaults.synchronize();
}

void OVPrefs::saveOnExit() {
  double az = 0, el = 0, fov = 0;
  // Without a current look angle nothing in this block is written: the previous angles stay, and
  // so does the first-time state. The flags are saved in either case.
  if (OVViewpointQueries::get().currentLookAngle(az, el, fov)) {
    ov::UserDefaults& defaults = ov::UserDefaults::standard();
    defaults.set("azimuth", az);
    defaults.set("elevation", el);
    defaults.set("fov", fov);
    defaults.set("starTags", static_cast<int64_t>(m_StarTags));
    defaults.set("firsttime", true);
    defaults.synchronize();
  }
  savePrefs();
}

// ------------------------------------------------------------------ flags

void OVPrefs::turnOn(OVPrefFlag f) { m_PrefSettings->turnOn(f); }
void OVPrefs::turnOff(OVPrefFlag f) { m_PrefSettings->turnOff(f); }
// Flips the stored bit, not the answer of isOn. With Clear mode hiding MeteorShowers, isOn says no
// while the stored bit may be on; a toggle then turns the stored bit off.
void OVPrefs::toggle(OVPrefFlag f) { m_PrefSettings->toggle(f); }

// The table row decides whether Clear mode counts. In an edition that keeps nothing in Clear mode,
// PlanetNames still answers as stored because its row says ClearIgnored, while ConstellationNames
// answers no.
bool OVPrefs::isOn(OVPrefFlag f) const { return effective(f, OVPrefFlags::row(f).read == OVClearRead::ClearIgnored); }

bool OVPrefs::isOnIgnoringClear(OVPrefFlag f) const { return effective(f, true); }

// Applies Clear mode even to flags whose row ignores it; only the edition's keep list still
// exempts a flag.
bool OVPrefs::isOnUnlessCleared(OVPrefFlag f) const { return effective(f, false); }

// The common path of the three queries above. Each early return can only turn a flag off, so the
// result is never yes when the stored bit is off. With Clear on in edition 2, ConstellationNames
// passes through the keep list and answers as stored, whereas StarNames is not kept and answers
// no.
bool OVPrefs::effective(OVPrefFlag f, bool ignoreClear) const {
  // While the view is locked on an object, animated aiming is off whatever the user chose.
  if (f == Slew && OVViewpointQueries::get().isLockedOnObject()) return false;
  if (inSpaceflight() && m_NotAllowedInSpaceflightMode->isOn(f)) return false;
  bool candidate = false;
  if (!m_PrefSettings->isOn(Clear) || m_IgnoreClearSettings->isOn(f) || ignoreClear)
    candidate = m_PrefSettings->isOn(f);
  // Both conditions are read as raw stored bits, so neither Clear mode nor spaceflight changes
  // them. The rule holds for isOnIgnoringClear too.
  if ((f == LensFlare || f == EnhancedMilkyWay) && m_PrefSettings->isOn(AugmentedReality) &&
      m_PrefSettings->isOn(VRSplitView))
    return false;
  return candidate;
}

// Tells only whether the flag is allowed at present; the stored bit is not consulted, so a flag
// that is off can still answer yes.
bool OVPrefs::state(OVPrefFlag f) const {  // offered
  return !(inSpaceflight() && m_NotAllowedInSpaceflightMode->isOn(f));
}

double OVPrefs::getDoubleValue(OVPrefFlag f) const { return f == FadeTime ? 0.6 : 1.0; }

// ------------------------------------------------------------------ session bits

void OVPrefs::orSessionFlag(uint64_t bits) { m_SessionFlags |= bits; }       // offered
void OVPrefs::toggleSessionFlags(uint64_t bits) { m_SessionFlags ^= bits; }  // offered

void OVPrefs::offSessionFlag(uint64_t bits) {  // offered
  // Clears the given bits; a bit that is already clear stays clear.
  m_SessionFlags &= ~bits;
  save();
}

// Yes when at least one of the given bits is set. In spaceflight a single barred bit in the mask
// makes the whole answer no, even if another given bit is set, so ask about unrelated bits
// separately.
bool OVPrefs::isSessionOn(uint64_t bits) const {
  if (inSpaceflight() && (bits & m_FlagsNotInSpaceflightModeSession)) return false;
  return (m_SessionFlags & bits) != 0;
}

void OVPrefs::setHourMode() {
  if (ov::DateTime::localeUses24HourClock())
    m_SessionFlags |= OVSession24HourClock;
  else
    m_SessionFlags &= ~uint64_t{OVSession24HourClock};
}

// ------------------------------------------------------------------ time

void OVPrefs::setTimeState(int s) {
  // Remembers the state only on entering SetTime. Going from RealTime to SetTime, to SetTime again
  // and then to Restore ends in RealTime; without the second test the repeat would remember
  // SetTime itself. Restore is never stored as a state, only swapped for the remembered one.
  if (s == OVTimeStateSetTime && m_TimeState != OVTimeStateSetTime) m_RememberedTimeState = m_TimeState;
  if (s == OVTimeStateRestore) s = m_RememberedTimeState;
  m_TimeState = s;
}

// ------------------------------------------------------------------ location

void OVPrefs::setLatLong(int slot, float lat, float longt, const std::optional<std::string>& city) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  // The city names the place the user chose; a device fix leaves it alone.
  if (slot != OVLocationDevice) {
    // No city removes the stored name, so the name of an earlier place cannot stay beside the new
    // coordinates.
    if (city)
      defaults.set("city", *city);
    else
      defaults.remove("city");
  }
  if (slot == OVLocationHome) {
    defaults.set("homeLat", lat);
    defaults.set("homeLong", longt);
    // FixedLocation decides which place counts as current, so it must change along with the
    // coordinates: off for home, on for away. It has no effect on the current place while
    // UseDevicePosition is on.
    turnOff(FixedLocation);
    defaults.synchronize();
  } else if (slot == OVLocationAway) {
    defaults.set("awayLat", lat);
    defaults.set("awayLong", longt);
    turnOn(FixedLocation);
    defaults.synchronize();
  } else if (!(lat == 0 && longt == 0)) {
    // A fix of exactly (0, 0) never gets here, because getLatLong takes that pair to mean no fix.
    // The members serve later reads in this run, the store the next run.
    m_Lat = lat;
    m_Longt = longt;
    defaults.set("lastGPSLat", lat);
    defaults.set("lastGPSLong", longt);
  }
}

namespace {

// A place in radians that is one: finite, at most 90 degrees from the
// equator and 180 from Greenwich (with the rounding of a float).
bool isPlace(double lat, double longt) {
  // Rounded to a float, pi / 2 comes out about 4.4e-8 above the double value, so a stored pole
  // would fail a strict test. The slack of 1e-6 radian lets it pass, while a longitude of 4.0 is
  // still refused.
  constexpr double kSlack = 1e-6;
  return std::isfinite(lat) && std::isfinite(longt) && std::fabs(lat) <= std::numbers::pi / 2 + kSlack &&
         std::fabs(longt) <= std::numbers::pi + kSlack;
}

std::mutex g_ReplacedLock;
std::vector<std::string> g_ReplacedPlaces;  // told at the next takeReplacedPlaces

// The stored place under `latKey` and `longKey` (radians): false when none is
// stored. Stored data is outside input: a place that is none (not a number,
// infinite, beyond a pole or 180 degrees) is replaced in the store, as a
// first start would fill it: the home and away places by the time zone's
// principal city, the last fix by no fix at all; and noted for the notice.
bool readStoredPlace(const char* latKey, const char* longKey, const char* what, float& lat, float& longt) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  const std::optional<ov::Value> storedLat = defaults.get(latKey), storedLong = defaults.get(longKey);
  // Half a pair counts as none stored. The outputs are then untouched, which the callers rely on
  // for their own fallbacks.
  if (!storedLat || !storedLong) return false;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // A stored value that is no number becomes NaN, which isPlace refuses, so wrong types and wrong
  // ranges take the same path.
  const double la = storedLat->toDouble(kNone), lo = storedLong->toDouble(kNone);
  if (isPlace(la, lo)) {
    lat = static_cast<float>(la);
    longt = static_cast<float>(lo);
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(g_ReplacedLock);
    // Each kind of place is noted once, however often it is read before the notice is taken. The
    // lock covers only this list and is released before the store is changed.
    if (std::find(g_ReplacedPlaces.begin(), g_ReplacedPlaces.end(), what) == g_ReplacedPlaces.end())
      g_ReplacedPlaces.emplace_back(what);
  }
  if (std::string_view(latKey) == "lastGPSLat") {
    OV_LOG_WARN("location: the stored %s (%g, %g) is no place; dropped", what, la, lo);
    defaults.remove(latKey);
    defaults.remove(longKey);
    return false;
  }
  // The replacement is written back, so the next read finds a proper place and adds no further
  // note. The time zone's place is in degrees and the store in radians: 45 degrees becomes about
  // 0.785.
  const ov::TimeZonePlace place = ov::TimeZonePlace::current();
  OV_LOG_WARN("location: the stored %s (%g, %g) is no place; %s is used instead", what, la, lo, place.name.c_str());
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  lat = static_cast<float>(place.latitude * kRadiansPerDegree);
  longt = static_cast<float>(place.longitude * kRadiansPerDegree);
  defaults.set(latKey, lat);
  defaults.set(longKey, longt);
  return true;
}

}  // namespace

void OVPrefs::getLatLong(int slot, float& lat, float& longt, std::string* city) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  // Resolves the current slot to a real one: the device position wins over the away place, and
  // home is what remains. The stored bits are read directly, so Clear mode cannot move the
  // observer.
  if (slot == OVLocationCurrent) {
    if (m_PrefSettings->isOn(UseDevicePosition))
      slot = OVLocationDevice;
    else if (m_PrefSettings->isOn(FixedLocation))
      slot = OVLocationAway;
    else
      slot = OVLocationHome;
  }
  if (slot == OVLocationAway) {
    if (!readStoredPlace("awayLat", "awayLong", "away place", lat, longt)) lat = longt = 0;
  } else if (slot == OVLocationHome && readStoredPlace("homeLat", "homeLong", "home place", lat, longt)) {
    // The stored home place; the last fix stands in only when none was stored.
  } else {
    // The stored fix is read only while the members hold none. If it is missing or dropped, they
    // stay at (0, 0) and the home place is tried below.
    if (m_Lat == 0 && m_Longt == 0)
      readStoredPlace("lastGPSLat", "lastGPSLong", "last device position", m_Lat, m_Longt);
    lat = m_Lat;
    longt = m_Longt;
    float homeLat = 0, homeLong = 0;
    if (lat == 0 && longt == 0 && readStoredPlace("homeLat", "homeLong", "home place", homeLat, homeLong)) {
      // No fix yet: the device is taken to be at home.
      lat = homeLat;
      // Home is only lent to the caller and not copied into the members, so a real fix is still
      // recognised as the first one.
      longt = homeLong;
    }
  }
  // The stored name belongs to a chosen place, so a device position leaves the caller's string as
  // it was, as does a missing name.
  if (slot != OVLocationDevice && city) {
    if (auto stored = defaults.get("city"); stored && stored->isString()) *city = *stored->string();
  }
}

// Reads all three places only for the side effect: a bad one is replaced and noted even if nothing
// has asked for it yet. The coordinates are discarded.
std::vector<std::string> OVPrefs::takeReplacedPlaces() {
  float lat = 0, longt = 0;
  readStoredPlace("homeLat", "homeLong", "home place", lat, longt);
  readStoredPlace("awayLat", "awayLong", "away place", lat, longt);
  readStoredPlace("lastGPSLat", "lastGPSLong", "last device position", lat, longt);
  // Taken only after the reads, since readStoredPlace locks the same mutex and would otherwise
  // block on it. The exchange empties the list, so each note is handed out once.
  std::lock_guard<std::mutex> lock(g_ReplacedLock);
  return std::exchange(g_ReplacedPlaces, {});
}

float OVPrefs::getAltitude() const {
  // Metres; one beyond the float range (or none) is taken as sea level.
  const double metres = ov::UserDefaults::standard().getDouble("altitude", 0);
  // The limit is ten million metres either way: 8848 is returned as it is, 2e7 gives 0.
  return std::isfinite(metres) && std::fabs(metres) < 1e7 ? static_cast<float>(metres) : 0.0f;
}

void OVPrefs::setAltitude(float metres) { ov::UserDefaults::standard().set("altitude", metres); }

// ------------------------------------------------------------------ star rendering

int OVPrefs::getStarRenderModel() const {
  // The starting value is the default: the store writes to it only when it holds a number that
  // fits. The getters below work the same way.
  int v = 1;
  m_PrefSettings->getIntValue(v, "starRenderModel");
  return v;
}

void OVPrefs::setStarRenderModel(int model) { m_PrefSettings->setIntValue(model, "starRenderModel"); }

int OVPrefs::getStarRenderScale() const {
  int v = 2;
  m_PrefSettings->getIntValue(v, "starRenderScaleIndex");
  return v;
}

void OVPrefs::setStarRenderScale(int index) { m_PrefSettings->setIntValue(index, "starRenderScaleIndex"); }

float OVPrefs::getStarLimitingMagnitude() const {
  float v = 100.0f;
  m_PrefSettings->getFloatValue(v, "limitingMagnitude");
  return v;
}

void OVPrefs::setStarLimitingMagnitude(float mag) { m_PrefSettings->setFloatValue(mag, "limitingMagnitude"); }

float OVPrefs::getStellarLuminosity() const {
  float v = 2.5f;
  m_PrefSettings->getFloatValue(v, "luminosity");
  return v;
}

void OVPrefs::setStellarLuminosity(float lum) { m_PrefSettings->setFloatValue(lum, "luminosity"); }

// Compares the whole value and does not test bits. With 4 stored, 4 and -1 answer yes and 2
// answers no; 0 answers yes only when no tag is chosen.
bool OVPrefs::isStarTagOn(int k) const {
  if (k == -1) return m_StarTags != 0;
  return m_StarTags == static_cast<uint32_t>(k);
}

double OVPrefs::getFastPickDelay() const { return isOn(SensitivePick) ? 0.1 : 0.35; }

void OVPrefs::setFastPickDelay(double seconds) {  // offered
  m_PrefSettings->setDoubleValue(seconds, "fastPickSensitivity");
}

// ------------------------------------------------------------------ landscape and start view

std::string OVPrefs::getLandscapeFile() const {  // offered
  return ov::UserDefaults::standard().getString("landscapefile", kDefaultLandscape);
}

void OVPrefs::setLandscapeFile(const std::string& name) {  // offered
  ov::UserDefaults::standard().set("landscapefile", name);
  ov::UserDefaults::standard().synchronize();
  // Raised for newLandscape, which reports the change to whoever asks first.
  m_DirtyBit = true;
}

// Reading clears the mark, so one change is reported once and only one caller can rely on it.
bool OVPrefs::newLandscape() {  // offered
  bool changed = m_DirtyBit;
  m_DirtyBit = false;
  return changed;
}

// Gives the angles as init read them; moving the view or saving on exit does not change them
// during the run.
void OVPrefs::getInitialLookangle(double& az, double& el, double& fov) const {
  az = m_StartAz;
  el = m_StartEl;
  fov = m_StartFOV;
}

// The stored value has the opposite sense of its key: saveOnExit sets it to true once a run has
// ended with a look angle, and from then on this answers no.
bool OVPrefs::isFirstTime() const { return !ov::UserDefaults::standard().getBool("firsttime", false); }

float OVPrefs::getQuickPickLimitingMagnitude() const {  // offered
  float v = 0;
  m_PrefSettings->getFloatValue(v, "quickPickMagLimit");
  return v;
}

// Stores the running version as it answers, so only the first call after a change says yes. A
// store without a version also counts as an upgrade, and so does going back to an older version,
// since only equality is tested.
bool OVPrefs::isUpgrade() {  // offered
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  const std::string version = getVersionString();
  auto last = defaults.get("lastVersion");
  bool upgrade = !last || !last->isString() || *last->string() != version;
  defaults.set("lastVersion", version);
  return upgrade;
}

// ------------------------------------------------------------------ colours

bool OVPrefs::nightVision() const { return m_PrefSettings->isOn(NightVision); }

// The colour table is built once, at the first call, and holds both day and night entries; the
// choice between them is made at each call, so a switch of night vision shows at the next one. No
// value means that the caller gets no colour to set.
std::optional<OVColor> OVPrefs::getColor(OVPrefsColorID id) const {
  using C = OVColor;
  static const C steelBlue = C::rgba(0.35f, 0.49f, 0.588f, 1), darkSteel = C::rgba(0.21f, 0.294f, 0.42f, 1),
                 deepBlue = C::rgba(0.098f, 0.182f, 0.266f, 1), skyBlue = C::rgba(0.364f, 0.756f, 0.896f, 1),
                 darkRed = C::rgba(0.35f, 0, 0, 1), nightGround = C::rgba(0.1f, 0, 0, 1),
                 midRed = C::rgba(0.65f, 0, 0, 1), lightGrey = C::grey(0.6f), grey = C::grey(0.4f),
                 darkGrey = C::grey(0.25f), veil = C::rgba(0, 0, 0, 0.4f),
                 paleCyanGlass = C::rgba(0.6f, 0.8f, 0.8f, 0.1f), cyan = C::rgba(0.2f, 1, 1, 1),
                 violet = C::rgba(0.75f, 0.2f, 0.9f, 0.8f), faintViolet = C::rgba(0.75f, 0.2f, 0.9f, 0.4f),
                 nightBlueGlass = C::rgba(0.1f, 0.2f, 0.3f, 0.55f), azure = C::rgba(0, 0.5f, 1, 1),
                 amber = C::rgba(1, 0.7f, 0, 0.8f), faintAmber = C::rgba(1, 0.65f, 0, 0.3f), red = C::rgba(1, 0, 0, 1),
                 black = C::rgba(0, 0, 0, 1), clear = C::rgba(0, 0, 0, 0), blue = C::rgba(0, 0, 1, 1),
                 green = C::rgba(0, 1, 0, 1), magenta = C::rgba(1, 0, 1, 1), yellow = C::rgba(1, 1, 0, 1),
                 orange = C::rgba(1, 0.5f, 0, 1), noisyBlue = C::patternOf("blueNoise_1.png"),
                 etchedBlue = C::patternOf("blueNoiseWithEtchedLine_1.png");
  const bool night = nightVision();
  auto pick = [night](const C& normal, const C& nv) { return std::optional<C>(night ? nv : normal); };
  switch (id) {
    // clang-format off
    case 7: case 12: case 19: return pick(steelBlue, darkRed);
    case 1: return pick(steelBlue, nightGround);  // the panes' bars: their full-red titles read on it
    case 2: case 45: return clear;
    case 5: case 31: case 32: case 34: return pick(noisyBlue, black);
    case 8: case 48: case 54: case 55: return pick(steelBlue, red);
    // clang-format on
    case 9: return darkRed;
    case 10: return red;
    case 11: return green;
    case 13:
    case 15:
      // Translucency is tested first, so the veil applies at night as well. Otherwise a tablet by
      // day gets no colour, and a phone, or any device at night, gets black.
      if (m_PrefSettings->isOn(TranslucentWindows)) return veil;
      if (!night && isIPad()) return std::nullopt;
      return black;
    // Texts and marks: night vision's are full red, the least that reads at
    // 4.5:1 on its red-black grounds.
    case 14:
    case 21:
    case 23:
    case 57: return pick(steelBlue, red);
    case 16:
    case 17: return pick(cyan, red);
    case 24:
    case 38: return pick(deepBlue, darkRed);
    case 25: return pick(paleCyanGlass, red);
    case 26: return pick(faintViolet, red);
    case 27:
    case 52: return pick(violet, red);
    case 28:
    case 37: return pick(lightGrey, red);
    case 29: return pick(grey, red);
    case 30: return pick(darkGrey, red);
    case 33: return pick(etchedBlue, black);
    case 35: return pick(nightBlueGlass, darkRed);
    case 39: return midRed;
    case 40: return pick(yellow, red);
    case 41: return magenta;
    case 42: return orange;
    case 43: return pick(azure, midRed);
    case 44: return black;
    case 46:
    case 56: return amber;
    case 47: return faintAmber;
    case 49:
    case 50: return pick(amber, red);
    case 51: return pick(darkSteel, red);
    case 53: return pick(faintViolet, darkRed);
    case 58: return pick(blue, midRed);
    case 3:
    case 4:
    case 6:
    case 18:
    case 20:
    case 22:
    case 36: return pick(skyBlue, red);
    default: return pick(steelBlue, red);
  }
}

// These numbers are separate from OVPrefsColorID: the same number names different colours in the
// two overloads.
void OVPrefs::getColor(int id, float& r, float& g, float& b, float& a) const {
  struct Pair {
    float normal[4];
    float night[4];
  };
  static const Pair kDrawing[18] = {
      {{0.15f, 0.15f, 0.15f, 0.1f}, {0.15f, 0.15f, 0.15f, 0.1f}},
      {{0.3f, 0.3f, 0.7f, 0.8f}, {0.3f, 0.3f, 0.7f, 0.8f}},
      {{0.3f, 0.5f, 0.8f, 0.5f}, {0.3f, 0.5f, 0.8f, 0.5f}},
      {{0.2f, 0.2f, 0.7f, 0}, {1, 0, 0, 0}},
      {{0.4f, 0.8f, 1, 0}, {0.8f, 0.4f, 0, 0}},
      {{0.3f, 0.5f, 1, 0}, {1, 0, 0, 0}},
      {{0.5f, 0.4f, 1, 0}, {0.8f, 0.5f, 0, 0}},
      // 8: the chart's constellation names; at night in full red, as the other names.
      {{0, 0.5f, 1, 0.15f}, {1, 0, 0, 1}},
      {{0.2f, 0.5f, 0.7f, 0.5f}, {0.8f, 0.5f, 0, 0}},
      {{0.3f, 0.1f, 1, 0.4f}, {0.8f, 0.5f, 0, 0.15f}},
      {{0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.5f, 0, 0}},
      {{0.75f, 0.4f, 1, 0.4f}, {0.8f, 0.5f, 0, 0}},
      // 13 and 14: the chart's body and star names. Night vision shows them
      // in full red (they read at 4.5:1 on its dark ground only so; a clear
      // colour left the bodies unnamed).
      {{0.5f, 0.7f, 1, 1}, {1, 0, 0, 1}},
      {{0, 0.5f, 1, 0.5f}, {1, 0, 0, 1}},
      {{1, 0.7f, 0.2f, 0.8f}, {1, 0, 0, 1}},
      {{0.2f, 0.3f, 1, 0.8f}, {0.8f, 0.25f, 0, 0}},
      {{0.2f, 0.2f, 0.3f, 0.2f}, {0.2f, 0.2f, 0.3f, 0.2f}},
      {{0.6f, 0.4f, 1, 1}, {0.8f, 0.25f, 0, 0}},
  };
  // Leaves the four outputs untouched for a number without an entry, so callers should set them
  // first. Numbers start at 1 and the array at 0: number 8 reads entry 7, which is (0, 0.5, 1,
  // 0.15) by day and (1, 0, 0, 1) at night.
  if (id < 1 || id > 18) return;
  const float* c = nightVision() ? kDrawing[id - 1].night : kDrawing[id - 1].normal;
  r = c[0];
  g = c[1];
  b = c[2];
  a = c[3];
}

float OVPrefs::getAlpha(int id) const {
  switch (id) {
    case 1:
    case 2: return 1.0f;
    case 3: return 0.35f;
    default: return 0.8f;
  }
}

// The four names are also in kInterfaceImages, which is how a missing or broken one is noticed at
// start; a new name here belongs in that list too. Other numbers give an empty name.
std::string OVPrefs::getImage(int id) const {
  if (id == 1) return nightVision() ? "red_flat.png" : "blue_flat.png";
  if (id == 3) return nightVision() ? "norm_seg_button_center_red2.png" : "blue_gradient3.png";
  return {};
}
