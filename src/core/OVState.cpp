/*
 * Keeps one process-wide record behind state() and lets free functions read and write it; others
 * ask the device layer or the preferences at each call, or answer a fixed value. Stored screen
 * facts are copies that stay as last set, so they can differ from what the device reports now.
 * initAppState has to run before the edition and device class are read. The sky's date, its
 * broken-down record and the sidereal time are separate fields, and only setSkyDate updates two of
 * them together.
 */
#include "core/OVState.h"

#include <cmath>
#include <mutex>
#include <random>

#include "core/OVPrefs.h"
#include "core/OVRestart.h"
#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

struct AppState {
  std::string documentsPath;
  std::string homePath;
  OVAppType appType = 0;
  bool tablet = false;
  int deviceClass = OVDeviceClassNone;
  float screenScale = 1.0f;
  float screenWidth = 0, screenHeight = 0;
  int orientation = 0;
  float tapX = 0, tapY = 0;
  float popoverW = 0, popoverH = 0;
  int toolbarHeight = 0;
  float timeIncrement = 0;
  std::string statusString;
  bool statusStringMade = false;
  float skyLST = 0;
  bool haveSkyDate = false;
  ov::Date skyDate;
  Date_str skyDateStr;
  // Borrowed: nothing here deletes it, so whoever sets it must clear or replace it before the
  // viewpoint goes away.
  OVViewpointNew* mainViewpoint = nullptr;
  double sunRA = 0, sunDec = 0;
  float sunRise = 0, sunSet = 0;
  int frameCount = 0;
  int glAPI = 2;
  int pickMode = 3;
  std::function<void(double&, double&)> sunProvider;
};

// Built on the first call, so it can be used even from another file's static initialisation.
AppState& state() {
  static AppState s;
  return s;
}

}  // namespace

void initAppState() {
  AppState& s = state();
  s.documentsPath = ov::Paths::documentsDir();
  s.appType = 3;
  if (ov::Device::idiom() == ov::Device::Idiom::Tablet) {
    s.tablet = true;
    s.deviceClass = OVDeviceClassTablet;
  } else {
    s.tablet = false;
    // Only a phone is split by scale: at 3.0 it becomes class 4, at 2.0 class 3, while a tablet
    // stays 5 at any scale.
    s.deviceClass = ov::Device::screenScale() >= 3.0f ? OVDeviceClassPhone3x : OVDeviceClassPhone;
  }
  s.screenScale = ov::Device::screenScale();
}

void setDocumentsPath(const std::string& path) { state().documentsPath = path; }  // offered
void setHomePath(const std::string& path) { state().homePath = path; }            // offered
std::string getDocumentsPath() { return state().documentsPath; }
std::string getHomePath() { return state().homePath; }  // offered
// Asks Paths directly, so a path given to setDocumentsPath does not change the result.
std::string getDocumentsFilePath(const std::string& name) { return ov::Paths::documentsDir() + "/" + name; }
void setAppType(OVAppType n) { state().appType = n; }
OVAppType getAppType() { return state().appType; }

std::string getAppName() {
  switch (state().appType) {
    case 1: return "Orvane (Lite)";
    case 4: return "Halyard";
    case 5: return "Vexoscope";
    case 6: return "Orvane (VR)";
    // Types 2 and 3 share this name, as does the initial 0 before initAppState has run.
    default: return "Orvane";
  }
}

std::string getVersionString() {  // offered
  const std::string code = kOVReleaseCodeName;
  switch (state().appType) {
    case 1: return "1.6.9 (" + code + ")";
    case 2: return "2.4.9 (" + code + ")";
    case 3: return "5.0.5R(" + code + ")";
    case 4: return "1.0.3";
    case 5: return "1.0.0 (" + code + ")";
    case 6: return "4.1.0R(" + code + ")";
    default: return "oops";
  }
}

bool isIPad() { return state().tablet; }
bool isIPhone() { return !state().tablet; }
int getDeviceClass() { return state().deviceClass; }

// With useDevice false the preference alone decides, so a phone can get the tablet layout and a
// tablet the phone one; OVDeviceClassPhone3x then never comes back.
int getLayoutClass(bool useDevice) {
  if (useDevice) return state().deviceClass;
  return OVPrefs::getObject().isOn(OVPrefFlag::LargeScreenInterface) ? OVDeviceClassTablet : OVDeviceClassPhone;
}

// This and the next function ask the device each time, while isRetina uses the stored scale, which
// setScreenScale can change.
bool isScale3Screen() { return ov::Device::screenScale() >= 3.0f; }  // offered
bool isScaleBelow3Screen() { return ov::Device::screenScale() < 3.0f; }
bool isRetina() { return state().screenScale > 1.0f; }                                // offered
bool isNonRetinaIPhone() { return !(state().screenScale > 1.0f || state().tablet); }  // offered

bool isIPhoneX() {
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  // Either side may match, so the answer is the same in portrait and landscape.
  return w == 812.0f || h == 812.0f;
}

bool isScreen568() {  // offered
  const AppState& s = state();
  return s.orientation == OVOrientationLandscape ? s.screenWidth == 568.0f : s.screenHeight == 568.0f;
}

std::string getDeviceModel() {
  static const std::string model = ov::Device::model();
  return model;
}

namespace {
// Asked once and kept for the life of the process; resetAppStateForTesting does not clear it.
const std::string& systemVersion() {
  static const std::string version = ov::Device::systemVersion();
  return version;
}
}  // namespace

// rfind with position 0 tests the prefix only: "3.2" answers false, while "13.0" starts with "1"
// and answers true.
bool isIOS4OrLater() { return systemVersion().rfind("3.", 0) != 0; }     // offered
// atoi stops at the dot, so "7.1" gives 7 and false, and "8.0" gives 8 and true.
bool isIOS8OrLater() { return std::atoi(systemVersion().c_str()) > 7; }  // offered
void* getKeyWindow() { return ov::Device::keyWindow(); }                 // offered
void setScreenScale(float s) { state().screenScale = s; }                // offered
float getScreenScale() { return state().screenScale; }

void setScreenSize(int orientation, float width, float height) {
  AppState& s = state();
  s.orientation = orientation;
  s.screenWidth = width;
  s.screenHeight = height;
}

void getScreenSize(float& w, float& h) {
  w = state().screenWidth;
  h = state().screenHeight;
}

// Reading also refreshes the stored orientation, which isLandscape and isScreen568 use without
// asking the device. A value that is neither of the two portraits counts as landscape.
int getOrientation() {
  int o = ov::Device::interfaceOrientation();
  state().orientation = (o == ov::Device::Portrait || o == ov::Device::PortraitUpsideDown) ? OVOrientationPortrait
                                                                                           : OVOrientationLandscape;
  return state().orientation;
}

// Only the orientation is fresh; the size is the one last given to setScreenSize, so after a
// rotation that call must come first for the two to agree.
void getScreenSizeAndOrientation(float& w, float& h, int& o) {
  getScreenSize(w, h);
  o = getOrientation();
}

bool isLandscape() { return state().orientation == OVOrientationLandscape; }
bool isIPhoneLandscape() { return !state().tablet && state().orientation == OVOrientationLandscape; }  // offered

void getViewportSize(float& w, float& h) {
  getScreenSize(w, h);
  // In split view each eye gets half the width: a screen 800 wide gives a viewport 400 wide, with
  // the height unchanged.
  if (OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) w /= 2;
}

int getSensorOrientation() {
  switch (ov::Device::interfaceOrientation()) {
    case ov::Device::PortraitUpsideDown: return 1;
    case ov::Device::LandscapeRight: return 3;
    case ov::Device::LandscapeLeft: return 2;
    default: return 0;
  }
}

// Here orientation is a device value, not an OVOrientation. The swap ignores how the stored size
// is already turned, so it suits a size stored in portrait.
void getOrientedScreenSize(float& w, float& h, int orientation) {  // offered
  getScreenSize(w, h);
  if (orientation == ov::Device::LandscapeRight || orientation == ov::Device::LandscapeLeft) std::swap(w, h);
}

void setPopoverSize(float w, float h) {
  state().popoverW = w;
  state().popoverH = h;
}

void getPopoverSize(float& w, float& h, int& k) {
  w = state().popoverW;
  h = state().popoverH;
  k = 1;
}

void setToolbarHeight(int h) { state().toolbarHeight = h; }
int getToolbarHeight() { return state().toolbarHeight; }
bool isTwitterAvailable() { return false; }  // offered

void setTapPoint(bool flip, float x, float y) {
  state().tapX = x;
  // A flipped y is measured from the opposite edge: with a height of 800, y = 100 becomes 700. The
  // screen size must be set beforehand, as the height starts at 0.
  state().tapY = flip ? state().screenHeight - y : y;
}

void getTapPoint(float& x, float& y) {  // offered
  x = state().tapX;
  y = state().tapY;
}

void setPickMode(int m) { state().pickMode = m; }
int getPickMode() { return state().pickMode; }

// Stores the time state in the preferences as well as the date, and rebuilds the GMT record from
// the same seconds so that both describe one moment.
void setSkyDate(ov::Date date, int timeState) {
  OVPrefs::getObject().setTimeState(timeState);
  state().skyDate = date;
  state().haveSkyDate = true;
  fillDateStrGMT(state().skyDateStr, date.seconds);
}

ov::Date getSkyDate() {
  AppState& s = state();
  // The first read without a set date takes the clock's time and freezes it: later reads answer
  // that same moment until setSkyDate is called. The date record is not filled here.
  if (!s.haveSkyDate) {
    s.skyDate = ov::Date{ov::Clock::current().wallTime()};
    s.haveSkyDate = true;
  }
  return s.skyDate;
}

void getSkyDateStr(Date_str& record) { record = state().skyDateStr; }
// Replaces the record alone; getSkyDate keeps answering its own date.
void setSkyDateStr(const Date_str& record) { state().skyDateStr = record; }
// Points into the shared record, so writing through it changes what getSkyDateStr copies out.
Date_str* getSkyDateStrPtr() { return &state().skyDateStr; }
void setSkyLST(float lst) { state().skyLST = lst; }
float getSkyLST() { return state().skyLST; }

void setStatusString(const std::string& text) {
  state().statusString = text;
  state().statusStringMade = true;
}

const std::string& getStatusString() {
  AppState& s = state();
  // The flag, not emptiness, decides on the "-" placeholder, so a text deliberately set to empty
  // stays empty.
  if (!s.statusStringMade) {
    s.statusString = "-";
    s.statusStringMade = true;
  }
  return s.statusString;
}

void setTimeIncrement(float seconds) { state().timeIncrement = seconds; }
float getTimeIncrement() { return state().timeIncrement; }  // offered
float getFrameRate() { return 30.0f; }

double getTimeZoneOffsetHours(double unixSeconds) {
  // The division is done in double to keep part hours: 19800 seconds gives 5.5.
  return static_cast<double>(ov::DateTime::localOffsetSeconds(unixSeconds)) / 3600.0;
}

double getTimeZoneOffsetHours() { return getTimeZoneOffsetHours(ov::Clock::current().wallTime()); }  // offered

void setMainViewpoint(OVViewpointNew* v) { state().mainViewpoint = v; }
OVViewpointNew* getMainViewpoint() { return state().mainViewpoint; }

void setSunRADec(double ra, double dec) {
  state().sunRA = ra;
  state().sunDec = dec;
}

void getSunRADec(double& ra, double& dec) {
  // dec is input as well as output: a caller passes exactly -1000.0 to have the position computed
  // now, and otherwise gets the stored pair, so dec must be initialised before the call. Computed
  // values are rounded to float and not stored. Without a provider, -1000.0 also yields the stored
  // pair.
  if (dec == -1000.0 && state().sunProvider) {
    double r = 0, d = 0;
    state().sunProvider(r, d);
    ra = static_cast<float>(r);
    dec = static_cast<float>(d);
    return;
  }
  ra = state().sunRA;
  dec = state().sunDec;
}

void setSunPositionProvider(std::function<void(double&, double&)> provider) {
  state().sunProvider = std::move(provider);
}

void setSunRiseSetTimes(float rise, float set) {
  state().sunRise = rise;
  state().sunSet = set;
}

void setFrameCount(int n) { state().frameCount = n; }  // offered
void setGLAPI(int version) { state().glAPI = version; }

float getOutlineAlpha() { return OVPrefs::getObject().isOn(OVPrefFlag::Clear) ? 0.3f : 1.0f; }
float getOutlineLineWidth() { return 1.0f; }
float getLayoutAdjustment() { return 0.0f; }  // offered
float getDecorationScale() { return 0.0f; }   // offered

void getBodyDecorationValues(int id, float& a, float& b, float& c, int& n) {  // offered
  // For other ids the outputs are left untouched, so callers must give them values first.
  if (id != 100 && id != 101) return;
  a = b = c = 0;
  n = 0;
}

void* getPickFanAnchorView() { return nullptr; }  // offered

int64_t getUserID() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  int64_t id = defaults.getInt("userID", 0);
  // 0 stands for "no id yet", which is why the draw below starts at 1.
  if (id != 0) return id;
  // Drawn once from the system's random source and kept: the id must neither
  // be guessable nor collide between users.
  std::random_device source;
  std::uniform_int_distribution<int64_t> pick(1, 2147483647);
  id = pick(source);
  defaults.set("userID", id);
  // Written out at once, so that the next start finds this id instead of drawing another.
  defaults.synchronize();
  return id;
}

void resetAppStateForTesting() {
  // Assigns over the record in place, so pointers and references handed out earlier still refer to
  // it but now see the initial values. The Sun provider is dropped too.
  state() = AppState{};
  OVRestart::resetForTesting();
}
