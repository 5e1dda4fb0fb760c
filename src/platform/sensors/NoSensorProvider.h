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
};

}  // namespace ov
