#pragma once
// The settings of the whole program: the numbered display and behaviour
// flags with the rules that decide whether a flag counts as on, session
// bits, the time state, the user's places, star rendering values, the
// landscape, the start look angle and the interface palette.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/OVColor.h"
#include "core/OVPrefFlag.h"
#include "core/OVPrefSettings.h"

// Time states the application clock follows.
enum OVTimeState : int {
  OVTimeStateRealTime = 1,  // every tick takes the current moment
  OVTimeStateSetTime = 3,   // the kept sky date
  OVTimeStateMidnight = 6,  // today at 24:00
  OVTimeStateRestore = 7,   // not a state: back to the one before the last switch to 3
};

// Location slots; latitudes and longitudes in radians, east positive.
enum OVLocationType : int {
  OVLocationHome = 1,
  OVLocationAway = 2,
  OVLocationCurrent = 3,
  OVLocationDevice = 96,  // the position fix of the sensors
};

// Session bits (never saved).
enum OVSessionFlag : uint64_t {
  OVSessionTimeStripSliding = 8,
  OVSessionTabletPortraitOnly = 16,
  OVSessionKeepMainToolbarHidden = 128,
  OVSession24HourClock = 256,
};

// Interface colour ids 1..58.
using OVPrefsColorID = int;

class OVPrefs {
 public:
  static OVPrefs& getObject();
  // Tests: forget the instance; the next getObject starts afresh from disk.
  static void resetForTesting();

  // Persistence
  void restorePrefs();
  void initDefaultSettings();
  void initIgnoreClearSettings();
  void initFlagsNotAllowedInSpaceflightMode();
  void initAlwaysOnSettings();
  void savePrefs();
  void save();
  void saveOnExit();

  // Flags
  void turnOn(OVPrefFlag f);
  void turnOff(OVPrefFlag f);
  void toggle(OVPrefFlag f);
  // The effective state of flag f under the spaceflight, lock and
  // augmented-reality rules and, as the flag's row in the table says
  // (OVPrefFlagRow::read), Clear mode.
  bool isOn(OVPrefFlag f) const;
  // The same whatever Clear mode and the flag's row say: the user's choice
  // under the other rules.
  bool isOnIgnoringClear(OVPrefFlag f) const;
  // The same with Clear mode hiding the flag unless this edition keeps it.
  bool isOnUnlessCleared(OVPrefFlag f) const;
  // Whether a settings row for flag f is available now.
  bool state(OVPrefFlag f) const;
  double getDoubleValue(OVPrefFlag f) const;

  // Session bits
  void orSessionFlag(uint64_t bits);
  void toggleSessionFlags(uint64_t bits);
  void offSessionFlag(uint64_t bits);
  bool isSessionOn(uint64_t bits) const;
  void setHourMode();

  // Time
  int getTimeState() const { return m_TimeState; }
  void setTimeState(int s);

  // Location. A device fix (slot 96) leaves the stored city alone; the device
  // place before any fix is the home place.
  void setLatLong(int slot, float lat, float longt, const std::optional<std::string>& city);
  // Places are radians. A stored place that is none (not a number, infinite,
  // out of range) is replaced in the store: home and away by the time zone's
  // principal city, the last fix by none.
  void getLatLong(int slot, float& lat, float& longt, std::string* city);
  // The stored places replaced since the last call ("home place", "away
  // place", "last device position"), after checking all three: for the one
  // notice of a start.
  std::vector<std::string> takeReplacedPlaces();
  float getAltitude() const;
  void setAltitude(float metres);
  void headingAvailable(bool b) { m_HeadingAvailable = b; }
  bool isHeadingAvailable() const { return m_HeadingAvailable; }

  // Star rendering
  int getStarRenderModel() const;
  void setStarRenderModel(int model);
  int getStarRenderScale() const;
  void setStarRenderScale(int index);
  float getStarLimitingMagnitude() const;
  void setStarLimitingMagnitude(float mag);
  float getStellarLuminosity() const;
  void setStellarLuminosity(float lum);
  uint32_t getStarTagFlags() const { return m_StarTags; }
  void setStarTags(uint32_t kind) { m_StarTags = kind; }
  bool isStarTagOn(int k) const;
  double getFastPickDelay() const;
  void setFastPickDelay(double seconds);

  // Landscape and start view
  std::string getLandscapeFile() const;
  void setLandscapeFile(const std::string& name);
  bool newLandscape();
  void getInitialLookangle(double& az, double& el, double& fov) const;
  bool isFirstTime() const;

  // Kept with the class, read by no screen yet
  float getQuickPickLimitingMagnitude() const;
  float getMinimumStarSize() const { return 1.0f; }
  int getStarMinimumMagnitudeToShow() const { return m_LimitingMagnitudeDefault; }
  bool isShowAllStars() const { return m_LimitingMagnitudeDefault == 100; }
  double getEADateDelta() const { return 0; }
  bool isUpgrade();

  // Interface colours: nothing stands for "no colour".
  std::optional<OVColor> getColor(OVPrefsColorID id) const;
  // Drawing colours 1..18; other ids leave the outputs untouched.
  void getColor(int id, float& r, float& g, float& b, float& a) const;
  float getAlpha(int id) const;
  // The image resource name of id 1 (header) or 3 (button background); empty for others.
  std::string getImage(int id) const;

  // The three stores (tests and the preferences manager look at them).
  OVPrefSettings& userSettings() { return *m_PrefSettings; }
  const OVPrefSettings& ignoreClearSettings() const { return *m_IgnoreClearSettings; }
  const OVPrefSettings& notAllowedInSpaceflight() const { return *m_NotAllowedInSpaceflightMode; }

  OVPrefs();

 private:
  void init();
  bool effective(OVPrefFlag f, bool ignoreClear) const;
  void loadInterfaceImages();
  bool nightVision() const;

  std::unique_ptr<OVPrefSettings> m_PrefSettings;
  std::unique_ptr<OVPrefSettings> m_IgnoreClearSettings;
  std::unique_ptr<OVPrefSettings> m_NotAllowedInSpaceflightMode;
  uint64_t m_SessionFlags = 0;
  uint64_t m_FlagsNotInSpaceflightModeSession = 0;
  uint32_t m_StarTags = 0;
  int m_TimeState = OVTimeStateRealTime;
  int m_RememberedTimeState = OVTimeStateRealTime;
  float m_Lat = 0, m_Longt = 0;
  bool m_DirtyBit = false;
  bool m_HeadingAvailable = false;
  double m_StartAz = 0, m_StartEl = 0, m_StartFOV = 0;
  bool m_UseNeutralBackground = false;
  int m_LimitingMagnitudeDefault = 0;
};
