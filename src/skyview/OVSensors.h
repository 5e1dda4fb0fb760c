#pragma once
// The device's position, heading and motion, as the sky uses them: each
// position fix becomes the device place of the preferences, the user's
// beacon is registered after the first fix, device attitude aims the main
// view while compass aiming (flag 92) is on, and location failures are told
// to the user. The sensor manager switches it on and off.
//
// Angles are radians unless a name says degrees; azimuth from north through
// east, elevation above the horizon.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/SensorProvider.h"

class OVSensors final : public ov::LocationDelegate {
 public:
  static OVSensors& getObject();
  // Tests: forget the instance (and the beacon registered in this process).
  static void resetForTesting();

  OVSensors();
  ~OVSensors() override;

  // Asks for the right to use the position when flag 96 (device position) is
  // on, or says that location services are off. Starts no updates.
  void setLocation();
  void startLocation();
  void stopLocation();

  // Whether the device has a compass; records the answer in the preferences
  // and turns compass aiming (flag 92) off when there is none.
  bool isHeadingAvailable();
  // Starts heading updates when there is a compass, else stops them (and
  // turns flag 92 off). Answers whether there is a compass.
  bool startCompass();
  void stopCompass();
  // YES: startCompass and its answer; NO: stopCompass and YES.
  bool activateCompass(bool on);

  // The elevation of the device's y axis from gravity: 180 degrees minus the
  // angle between gravity and the device's z axis, in radians (upright: pi/2;
  // lying flat screen up: 0).
  double getElevation() const;
  std::optional<ov::DeviceMotion> getDeviceMotion() const;

  // Posts "statusChanged" with the text and state.
  void statusChanged(const std::string& text, int state);
  // The answer to a location failure's question: 1 "Try Again?", else "Cancel".
  void alertView(int button);

  // The sensors' own 120 Hz aiming from the last heading.
  void startDisplayLink();
  void stopDisplayLink();

  // Starts a reverse geocode whose answer is not used.
  void geocodeLocation(double latitudeDegrees, double longitudeDegrees);

  double getMagneticCorrection() const { return m_MagneticCorrection; }
  void setMagneticCorrection(double c) { m_MagneticCorrection = c; }
  bool locationManagerShouldDisplayHeadingCalibration() const;

  // Location delegate
  void didUpdateLocation(const ov::LocationFix& fix) override;
  void didFailWithError(int code) override;
  void didUpdateHeading(double trueHeadingDegrees) override;

  // Read by tests and the frame.
  double trueHeading() const { return m_TrueHeading; }
  double elevation() const { return m_Elevation; }
  double altitudeMeters() const { return m_AltitudeMeters; }
  const double* lookangleTransform() const { return m_LookangleTransform; }
  // The look angle the sensors last gave the main view (azimuth, elevation).
  double lastAimAzimuth() const { return m_LastAimAz; }
  double lastAimElevation() const { return m_LastAimEl; }

  // Tests: waits until the beacon registration queued so far has run (on a
  // worker thread, through the online services).
  void drainBeaconWork();

 private:
  void copyAttitude(const ov::DeviceMotion& motion);
  void aimView(const ov::DeviceMotion& motion);
  void aimView(double heading, double elevation);
  void onDisplayLink();
  void setLookangle(double az, double el);

  std::shared_ptr<ov::SensorProvider> m_Provider;
  double m_LookangleTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double m_TrueHeading = 0;
  double m_Elevation = 0;
  double m_AltitudeMeters = 0;
  double m_MagneticCorrection = 0;
  // Smoothing of the aiming vector and of the display-link heading.
  double m_SmoothX = 0, m_SmoothY = 0, m_SmoothZ = 0, m_SmoothHeading = 0;
  double m_LastAimAz = 0, m_LastAimEl = 0;
  ov::TimerHandle m_DisplayLink;
  ov::ObserverToken m_Observer;
  std::unique_ptr<ov::SerialQueue> m_BeaconQueue;
};
