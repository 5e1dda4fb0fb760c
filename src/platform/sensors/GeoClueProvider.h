#pragma once
// The system location service: GeoClue 2 on the system D-Bus. Positions only:
// GeoClue's heading is the direction of travel, not a compass, and it knows no
// attitude. GLib runs on a thread of its own with its own main context; fixes
// and failures reach the delegate on the main thread. A refusal is failure 1;
// no fix within 30 s of the installed clock is failure 0.

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/SensorProvider.h"

namespace ov {

class GeoClueProvider final : public SensorProvider {
 public:
  // Connects to the system bus ($DBUS_SYSTEM_BUS_ADDRESS or the standard
  // socket) and answers a provider when GeoClue runs there or can be started
  // by the bus; nullptr otherwise. Waits at most `timeoutSeconds` for each answer.
  static std::shared_ptr<GeoClueProvider> connect(double timeoutSeconds = 1.0);
  ~GeoClueProvider() override;

  // Seconds without a fix after which a start fails with code 0.
  static constexpr double kFixTimeout = 30.0;

  std::string name() const override { return "geoclue"; }
  bool locationServicesEnabled() const override { return true; }
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;

  struct Worker;
  struct Shared;

 private:
  GeoClueProvider() = default;
  void deliverFix(const LocationFix& fix);
  void deliverError(int code);

  std::unique_ptr<Worker> m_Worker;
  std::shared_ptr<Shared> m_Shared;
  TimerHandle m_Timeout;
  bool m_Updating = false;
};

}  // namespace ov
