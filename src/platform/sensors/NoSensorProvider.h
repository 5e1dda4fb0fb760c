#pragma once
// A machine without location service, compass or motion sensors: the stored
// place is used and the view is aimed by hand.

#include "platform/sensors/SensorProvider.h"

namespace ov {

class NoSensorProvider final : public SensorProvider {
 public:
  std::string name() const override { return "none"; }
  bool locationServicesEnabled() const override { return false; }
  void startUpdatingLocation() override {}
  void stopUpdatingLocation() override {}
  bool headingAvailable() const override { return false; }
  void startUpdatingHeading() override {}
  void stopUpdatingHeading() override {}
  bool deviceMotionAvailable() const override { return false; }
  void startDeviceMotionUpdates(double) override {}
  std::optional<DeviceMotion> deviceMotion() const override { return std::nullopt; }
};

}  // namespace ov
