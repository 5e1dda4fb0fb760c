#include "astro/OVTimeManager.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace {

std::mutex g_lock;
std::unique_ptr<OVTimeManager>& instance() {
  static std::unique_ptr<OVTimeManager> p;
  return p;
}

double now() { return ov::Clock::current().wallTime(); }

}  // namespace

OVTimeManager& OVTimeManager::getObject() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!instance()) instance().reset(new OVTimeManager());
  return *instance();
}

void OVTimeManager::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  instance().reset();
  setSunPositionProvider(nullptr);
}

OVTimeManager::OVTimeManager() {
  m_Observer.observe({OVNotificationName::timeToNow},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  // getSunRADec's "compute now" asks the engine for the Sun.
  setSunPositionProvider([](double& ra, double& dec) { getEquLocation("sun", "", ra, dec); });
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

void OVTimeManager::incrementDate() {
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
