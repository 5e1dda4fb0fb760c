#pragma once
// Sensors played from a test: fixes, failures and headings are delivered to
// the delegate when the test says, at once or after a delay of the installed
// clock (turns of the main run loop deliver them); attitude and gravity are
// what the test last set. The provider counts what it was asked to do.

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/SensorProvider.h"

namespace ov {

class ScriptedSensorProvider final : public SensorProvider {
 public:
  ScriptedSensorProvider() = default;
  ~ScriptedSensorProvider() override;

  std::string name() const override { return "scripted"; }
  bool locationServicesEnabled() const override { return m_LocationServicesEnabled; }
  void requestWhenInUseAuthorization() override { ++authorizationRequests; }
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override { m_UpdatingLocation = false; }
  bool headingAvailable() const override { return m_HeadingAvailable; }
  void startUpdatingHeading() override;
  void stopUpdatingHeading() override { m_UpdatingHeading = false; }
  bool deviceMotionAvailable() const override { return m_MotionAvailable; }
  void startDeviceMotionUpdates(double intervalSeconds) override;
  std::optional<DeviceMotion> deviceMotion() const override;

  // What the machine has.
  void setLocationServicesEnabled(bool on) { m_LocationServicesEnabled = on; }
  void setHeadingAvailable(bool on) { m_HeadingAvailable = on; }
  void setDeviceMotionAvailable(bool on) { m_MotionAvailable = on; }
  void setDeviceMotion(const DeviceMotion& motion) { m_Motion = motion; }

  // Delivered at once, while the matching updates run; answers whether it was.
  bool deliverFix(const LocationFix& fix);
  bool deliverError(int code);
  bool deliverHeading(double trueHeadingDegrees);
  // Delivered after `delay` seconds of the installed clock, if the matching
  // updates run then.
  void scheduleFix(double delay, const LocationFix& fix);
  void scheduleError(double delay, int code);
  void scheduleHeading(double delay, double trueHeadingDegrees);

  bool isUpdatingLocation() const { return m_UpdatingLocation; }
  bool isUpdatingHeading() const { return m_UpdatingHeading; }
  double motionInterval() const { return m_MotionInterval; }
  int locationStarts = 0;
  int headingStarts = 0;
  int authorizationRequests = 0;

 private:
  void schedule(double delay, std::function<void()> delivery);

  bool m_LocationServicesEnabled = true;
  bool m_HeadingAvailable = true;
  bool m_MotionAvailable = true;
  bool m_UpdatingLocation = false;
  bool m_UpdatingHeading = false;
  double m_MotionInterval = 0;
  std::optional<DeviceMotion> m_Motion;
  std::vector<TimerHandle> m_Timers;
};

}  // namespace ov
