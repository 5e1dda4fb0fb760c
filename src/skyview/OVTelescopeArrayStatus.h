#pragma once
// What the camera asks of the radio-telescope-array status service, which
// lives with the online services above it. Until that service registers
// itself there is no status record: the state is 4 (no data) and no beam is
// known. Angles are radians. Main thread only.

#include <memory>

class OVTelescopeArrayStatus {
 public:
  // States of the array.
  static constexpr int kIdle = 1;
  static constexpr int kCalibrating = 2;
  static constexpr int kObserving = 3;
  static constexpr int kNoData = 4;

  virtual ~OVTelescopeArrayStatus() = default;
  // The state of the last status record: 1 idle, 2 calibrating,
  // 3 observing, 4 anything else or no record.
  virtual int getATAState() const = 0;
  // The right ascension and declination (J2000) of the first beam that is
  // not inactive and whose position is known; false, with the outputs as
  // they were, when there is none.
  virtual bool getBeamClusterRA(double& ra, double& dec) const = 0;
  // Whether the service has an address to ask; without one "centerSETI"
  // says so instead of reporting the array idle.
  virtual bool isConfigured() const { return true; }

  static OVTelescopeArrayStatus& get();
  // nullptr goes back to "no status record".
  static void registerProvider(std::shared_ptr<OVTelescopeArrayStatus> provider);
};
