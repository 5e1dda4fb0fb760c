#include "astro/OVTimeManager.h"

#include <cmath>
#include <memory>

#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

double now() { return ov::Clock::current().wallTime(); }

}  // namespace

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
  OVPrefs::getObject().setTimeState(1);
  setSkyDate(ov::Date{now()}, 1);
}

void OVTimeManager::incrementDate() {  // offered
  OVPrefs& prefs = OVPrefs::getObject();
  const double base = prefs.getTimeState() == 3 ? getSkyDate().seconds : now();
  const double step = static_cast<double>(getTimeIncrement());
  double target = base + (std::isfinite(step) ? step : 0.0);
  if (!clampToSkyDates(target))
    OV_LOG_WARN("incrementDate: the sky date stops at the %s of the years it can show",
                target == kOVEarliestSkyDate ? "start" : "end");
  prefs.setTimeState(3);
  setSkyDate(ov::Date{target}, 3);
}
