#include "astro/OVTimeManager.h"

#include <cmath>
#include <memory>

#include "astro/OVAstroLib.h"
#include "astro/OVTime.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

double now() { return ov::Clock::current().wallTime(); }

// The kept sky date (time state OVTimeStateSetTime) or now, moved by `step`
// seconds within the years the sky can show; the time state becomes
// OVTimeStateSetTime. `who` names the caller in the log.
void stepSkyDate(double step, const char* who) {
  OVPrefs& prefs = OVPrefs::getObject();
  double target = (prefs.getTimeState() == OVTimeStateSetTime ? getSkyDate().seconds : now()) + step;
  if (!clampToSkyDates(target))
    OV_LOG_WARN("%s: the sky date stops at the %s of the years it can show", who,
                target == kOVEarliestSkyDate ? "start" : "end");
  prefs.setTimeState(OVTimeStateSetTime);
  setSkyDate(ov::Date{target}, OVTimeStateSetTime);
}

}  // namespace

void getGMTDateStr(Date_str& record) { getGMTDateStr(record, ov::Date{now()}); }  // offered

void getCurrentDateStr(Date_str& record, bool toUniversal) {  // offered
  const double t = now();
  const ov::CalendarFields f = toUniversal ? ov::DateTime::gmtFields(t) : ov::DateTime::localFields(t);
  record.year = static_cast<int16_t>(f.year);
  record.month = static_cast<int16_t>(f.month);
  record.day = static_cast<int16_t>(f.day);
  record.hour = static_cast<int16_t>(f.hour);
  record.min = static_cast<int16_t>(f.minute);
  record.sec = 0;
  record.gmt = 0;
}

ov::Date makeNSDateToday(int hour, int minute, int second) {  // offered
  const ov::CalendarFields f = ov::DateTime::localFields(now());
  return makeNSDate(f.year, f.month, f.day, hour, minute, second);
}

void incrementNSDate(double step) {
  OV_ASSERT(step <= 3000000.0);
  stepSkyDate(step, "incrementNSDate");
}

OVTimeManager& OVTimeManager::getObject() {
  return ov::Singleton<OVTimeManager>::get([] { return new OVTimeManager(); });
}

void OVTimeManager::resetForTesting() {
  ov::Singleton<OVTimeManager>::reset();
  setSunPositionProvider(nullptr);
}

OVTimeManager::OVTimeManager() {
  m_Observer.observe({OVNotificationName::timeToNow}, [this](const ov::Notification& n) { handleNotifications(n); });
  // getSunRADec's "compute now" asks the engine for the Sun at the sky's date,
  // which this manager, the clock's owner, keeps. The Sun's direction is
  // geocentric: no observer enters it.
  setSunPositionProvider(
      [](double& ra, double& dec) { getEquLocation("sun", "", ra, dec, getAstroJulianDate(), OVObserver{}); });
}

OVTimeManager::~OVTimeManager() = default;

void OVTimeManager::handleNotifications(const ov::Notification& notification) {
  if (notification.name == OVNotificationName::timeToNow) setTimeToNow(nullptr);
}

void OVTimeManager::setTimeToNow(const void*) {
  setTimeIncrement(0);
  OVPrefs::getObject().setTimeState(OVTimeStateRealTime);
  setSkyDate(ov::Date{now()}, OVTimeStateRealTime);
}

void OVTimeManager::incrementDate() {  // offered
  const double step = static_cast<double>(getTimeIncrement());
  stepSkyDate(std::isfinite(step) ? step : 0.0, "incrementDate");
}
