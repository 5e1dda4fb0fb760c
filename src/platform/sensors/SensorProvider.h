#pragma once
// The device's position, heading and motion services behind one interface,
// with reverse geocoding from the built-in town list. Three providers stand
// behind it: none (a desktop without a location service), scripted (tests)
// and the system location service (GeoClue 2) where one answers.
//
// Everything a provider reports reaches its delegate on the main thread,
// during a turn of the main run loop; the main loop never waits for a
// provider.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov {

// One position fix. Degrees, WGS 84, east and north positive.
struct LocationFix {
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;  // metres above sea level; 0 when unknown
};

// Error codes of a location request.
enum LocationError : int {
  LocationUnknown = 0,  // no fix could be found (in time)
  LocationDenied = 1,   // the user or the system refused
  HeadingFailure = 3,   // the compass is disturbed
};

// Device attitude and gravity. The rotation takes device coordinates into the
// reference frame whose x axis points to true north and whose z axis is
// vertical (up); rotation[r][c] is row r, column c. Gravity is in the device
// frame, in g (lying flat screen up: (0, 0, -1); upright in portrait:
// (0, -1, 0)).
struct DeviceMotion {
  double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double gravity[3] = {0, 0, -1};
};

// A place found near a position: the town's name and its ISO country code.
struct Placemark {
  std::string locality;
  std::string country;
};

class LocationDelegate {
 public:
  virtual ~LocationDelegate() = default;
  virtual void didUpdateLocation(const LocationFix& fix) = 0;
  virtual void didFailWithError(int code) = 0;
  // True heading in degrees clockwise from north.
  virtual void didUpdateHeading(double trueHeadingDegrees) = 0;
};

class SensorProvider {
 public:
  virtual ~SensorProvider() = default;

  // "none", "scripted" or "geoclue".
  virtual std::string name() const = 0;

  // Position
  virtual bool locationServicesEnabled() const = 0;
  virtual void requestWhenInUseAuthorization() {}
  virtual void startUpdatingLocation() = 0;
  virtual void stopUpdatingLocation() = 0;

  // Compass; none unless a provider has one.
  virtual bool headingAvailable() const { return false; }
  virtual void startUpdatingHeading() {}
  virtual void stopUpdatingHeading() {}

  // Motion (attitude and gravity, sampled at the interval asked); none unless
  // a provider has it.
  virtual bool deviceMotionAvailable() const { return false; }
  virtual void startDeviceMotionUpdates(double intervalSeconds) {}
  virtual std::optional<DeviceMotion> deviceMotion() const { return std::nullopt; }

  // The delegate hears fixes, failures and headings; nullptr for none.
  void setDelegate(LocationDelegate* delegate) { m_Delegate = delegate; }
  LocationDelegate* delegate() const { return m_Delegate; }

  // The towns near a position (degrees), nearest first: the built-in town
  // list's nearest place within 50 km, or none. The answer comes on the main
  // loop, never inside this call.
  static void reverseGeocode(double latitude, double longitude,
                             std::function<void(const std::vector<Placemark>&)> completion);

  // The provider in use: the one installed, else the one this machine has
  // (GeoClue when its service answers on the system bus, else none).
  static std::shared_ptr<SensorProvider> current();
  // Installs a provider for the whole process; nullptr chooses again.
  static void install(std::shared_ptr<SensorProvider> provider);
  // The provider this machine offers.
  static std::shared_ptr<SensorProvider> makeForThisMachine();

 private:
  LocationDelegate* m_Delegate = nullptr;
};

}  // namespace ov
