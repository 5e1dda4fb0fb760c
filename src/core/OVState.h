#pragma once
// Process-wide values every subsystem reads through free functions: the
// edition, device and screen facts, the sky's date, Julian date and sidereal
// time, and a few values shared between the sky view, the pick manager and
// the display manager. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core/Date_str.h"
#include "platform/foundation/Value.h"

class OVViewpointNew;

// Edition numbers: 1 light, 2 and 3 the main product, 4 "Halyard",
// 5 "Vexoscope" (observatory), 6 VR.
using OVAppType = int32_t;
// Device classes: 3 phone, 4 phone at screen scale 3 or more, 5 tablet.
enum OVDeviceClass : int {
  OVDeviceClassNone = 0,
  OVDeviceClassPhone = 3,
  OVDeviceClassPhone3x = 4,
  OVDeviceClassTablet = 5
};

// The release code name the version texts carry.
inline constexpr const char* kOVReleaseCodeName = "Lyra";

// Start-up
void initAppState();
void setDocumentsPath(const std::string& path);
void setHomePath(const std::string& path);
std::string getDocumentsPath();
std::string getHomePath();
// "<documents>/<name>"
std::string getDocumentsFilePath(const std::string& name);
void setAppType(OVAppType n);
OVAppType getAppType();

// Edition texts
std::string getAppName();
std::string getVersionString();

// Device and screen
bool isIPad();
bool isIPhone();
int getDeviceClass();
int getLayoutClass(bool useDevice);
bool isScale3Screen();
bool isScaleBelow3Screen();
bool isRetina();
bool isNonRetinaIPhone();
bool isIPhoneX();
bool isScreen568();
std::string getDeviceModel();
bool isIOS4OrLater();
bool isIOS8OrLater();
void* getKeyWindow();
void setScreenScale(float s);
float getScreenScale();
void setScreenSize(int orientation, float width, float height);
void getScreenSize(float& w, float& h);
// The interface's orientation as getOrientation answers it.
enum OVOrientation : int { OVOrientationPortrait = 1, OVOrientationLandscape = 2 };
int getOrientation();
void getScreenSizeAndOrientation(float& w, float& h, int& o);
bool isLandscape();
bool isIPhoneLandscape();
void getViewportSize(float& w, float& h);
int getSensorOrientation();
void getOrientedScreenSize(float& w, float& h, int orientation);
void setPopoverSize(float w, float h);
void getPopoverSize(float& w, float& h, int& k);
void setToolbarHeight(int h);
int getToolbarHeight();
// No such service on this platform.
bool isTwitterAvailable();

// Pointer and modes
void setTapPoint(bool flip, float x, float y);
void getTapPoint(float& x, float& y);
// Pick modes: a fine pick through the magnifier, or a quick pick on a tap.
enum OVPickMode : int { OVPickModeFine = 0, OVPickModeQuick = 3 };
void setPickMode(int m);
int getPickMode();

// Sky time (a date is seconds since 1970 UTC)
void setSkyDate(ov::Date date, int timeState);
ov::Date getSkyDate();
void getSkyDateStr(Date_str& record);
void setSkyDateStr(const Date_str& record);
Date_str* getSkyDateStrPtr();
void setSkyLST(float lst);
float getSkyLST();
void setStatusString(const std::string& text);
const std::string& getStatusString();  // kept until the next setStatusString
void setTimeIncrement(float seconds);
float getTimeIncrement();
float getFrameRate();
// The local zone's offset from GMT in hours, now or at the given moment.
double getTimeZoneOffsetHours();
double getTimeZoneOffsetHours(double unixSeconds);

// Shared values
void setMainViewpoint(OVViewpointNew* v);
OVViewpointNew* getMainViewpoint();
void setSunRADec(double ra, double dec);
void getSunRADec(double& ra, double& dec);
// The astronomy engine answers the Sun's RA and Dec (radians) for
// getSunRADec's "compute now" case.
void setSunPositionProvider(std::function<void(double& ra, double& dec)> provider);
void setSunRiseSetTimes(float rise, float set);
void setFrameCount(int n);
void setGLAPI(int version);
float getOutlineAlpha();
float getOutlineLineWidth();
float getLayoutAdjustment();
float getDecorationScale();
void getBodyDecorationValues(int id, float& a, float& b, float& c, int& n);
void* getPickFanAnchorView();
int64_t getUserID();

// Tests: every value back to its initial state.
void resetAppStateForTesting();
