/*
 * Plays sensor events into the delegate on command. The start and stop calls only set flags and
 * count, and each deliver call checks its flag and the delegate before passing the event on. The
 * scheduled variants go through one timer helper into the same deliver calls, so both checks are
 * made when the timer fires.
 */
#include "platform/sensors/ScriptedSensorProvider.h"

namespace ov {

ScriptedSensorProvider::~ScriptedSensorProvider() {
  // The scheduled closures hold a bare `this`; a timer still pending after destruction would call
  // into a dead object.
  for (auto& t : m_Timers) t->invalidate();
}

void ScriptedSensorProvider::startUpdatingLocation() {
  ++locationStarts;
  m_UpdatingLocation = true;
}

void ScriptedSensorProvider::startUpdatingHeading() {
  ++headingStarts;
  m_UpdatingHeading = true;
}

void ScriptedSensorProvider::startDeviceMotionUpdates(double intervalSeconds) { m_MotionInterval = intervalSeconds; }

std::optional<DeviceMotion> ScriptedSensorProvider::deviceMotion() const {
  // Attitude is withheld until updates start with a positive interval, and m_Motion is itself
  // empty until a test sets it.
  if (!m_MotionAvailable || m_MotionInterval <= 0) return std::nullopt;
  return m_Motion;
}

bool ScriptedSensorProvider::deliverFix(const LocationFix& fix) {
  if (!m_UpdatingLocation || !delegate()) return false;
  delegate()->didUpdateLocation(fix);
  return true;
}

bool ScriptedSensorProvider::deliverError(int code) {
  if (!m_UpdatingLocation || !delegate()) return false;
  delegate()->didFailWithError(code);
  return true;
}

bool ScriptedSensorProvider::deliverHeading(double trueHeadingDegrees) {
  if (!m_UpdatingHeading || !delegate()) return false;
  delegate()->didUpdateHeading(trueHeadingDegrees);
  return true;
}

void ScriptedSensorProvider::schedule(double delay, std::function<void()> delivery) {
  m_Timers.push_back(RunLoop::main().scheduleTimer(delay, false, [delivery](Timer&) { delivery(); }));
}

void ScriptedSensorProvider::scheduleFix(double delay, const LocationFix& fix) {
  schedule(delay, [this, fix] { deliverFix(fix); });
}

void ScriptedSensorProvider::scheduleError(double delay, int code) {
  schedule(delay, [this, code] { deliverError(code); });
}

void ScriptedSensorProvider::scheduleHeading(double delay, double trueHeadingDegrees) {
  schedule(delay, [this, trueHeadingDegrees] { deliverHeading(trueHeadingDegrees); });
}

}  // namespace ov
