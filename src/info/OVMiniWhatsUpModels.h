#pragma once
// The models the mini What's Up window draws from. Each is a plain class on
// the kit's change signal (ov::kit::Observable); the views subscribe and keep
// the token.
//
//   UserData        the window's size and the mapping from azimuth and
//                   elevation to points of the window (shared by its layers)
//   LookAngleModel  the main view's look angle and field of view, updated on
//                   every "timeChanged" while started, turned into the
//                   field-of-view circle's offset from the window's centre and
//                   its diameter
//   SolarSystem     the Sun, the Moon, the planets and the comet at their
//                   places of the sky date, refreshed in place
//   Constellations  the constellation labels at their places (not shown)
//
// Angles are radians; window points have their origin at the top left, y
// down. The factors 57.3 and 57.29 (degrees per radian, as the window has
// always used them) and 3.14159 are kept as they are, so the circle and the
// bodies sit where the star layer below draws. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Observable.h"

// The hemisphere of the last look-angle update: true when the observer is
// not in the north (the equator counts as south). Read by windowPoint.
bool isSouthernView();
void setSouthernView(bool on);

enum class WindowSide : int { left = 0, right = 1, bottom = 2, top = 3 };
enum class DirectionMode { north, south, east, west };

class UserData : public ov::kit::Observable {
 public:
  UserData(double width, double height) : windowWidth(width), windowHeight(height) {}

  // The window point of an azimuth and elevation, moved down by dy points.
  ov::kit::Point windowPoint(double az, double el, double dy) const;
  // A point on a side of the window at the height of an elevation (left and
  // right, moved out by the offset) or at azimuth 0 (bottom and top).
  ov::kit::Point sidePoint(WindowSide side, double offset, double el) const;

  double windowWidth;
  double windowHeight;
};

class LookAngleModel : public ov::kit::Observable {
 public:
  // Starts observing at once.
  LookAngleModel();

  // Observes "timeChanged" (one observation however often it is called).
  void start();
  // Ends the observation; counter back to 0.
  void stop();
  bool isStarted() const { return m_Started; }
  void updateLookangle();
  void setWindowSize(double height, double width);

  int64_t counter = 0;
  double RA = 1.0;
  double Decl = 1.0;
  double FOVRadians = 1.0;
  double WindowWidth = 400.0;
  double WindowHeight = 200.0;
  double Azimuth = 0.0;
  double Elevation = 0.0;
  double AZScaledToWindow = 10.0;
  double ElScaledToWindow = 10.0;
  double FOVScaledDiameterToWindow = 10.0;
  bool CenterAzimuth = false;

 private:
  ov::ObserverToken m_Observer;
  bool m_Started = false;
};

struct solarSystemObject {
  std::string name;
  ov::kit::Bitmap::Ptr image;
  double az = 0, el = 0;
  double scale = 0;
  uint64_t id = 0;
};

class SolarSystem : public ov::kit::Observable {
 public:
  // Builds the list from the icon store's records and announces it once.
  SolarSystem();
  // New places for the sky date, in the same list (nothing allocated).
  void refresh();
  const std::vector<solarSystemObject>& solarSystemObjects() const { return m_Objects; }

 private:
  std::vector<std::string> m_Keys;  // the records' search names, in list order
  std::vector<solarSystemObject> m_Objects;
};

struct ConstellationObject {
  std::string name;
  double az = 0, el = 0;
  uint64_t id = 0;
};

class Constellations : public ov::kit::Observable {
 public:
  Constellations();
  const std::vector<ConstellationObject>& constellations() const { return m_Constellations; }

 private:
  std::vector<ConstellationObject> m_Constellations;
};
