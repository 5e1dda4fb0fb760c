/*
 * Keeps one process-wide list of pick sources, sorted as they register, and answers a pick by
 * walking a copy of it. The ready flag stands apart from the list and tells a source made late
 * that the notification has already been announced.
 */
#include "skyview/OVPickDataManager.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Singleton.h"

namespace {

// Lives to the end of the process: sources held by other singletons leave
// it from their destructors at exit, in any order. Tests reset it.
using PickDataManagerInstance = ov::Singleton<OVPickDataManager, ov::AtExit::Keep>;

std::atomic<bool>& readyFlag() {
  static std::atomic<bool> ready{false};
  return ready;
}

}  // namespace

void OVPickDelegate::registerWithPickDataManager() { OVPickDataManager::getObject(true)->registerPickDelegate(this); }

OVPickDataManager* OVPickDataManager::getObject(bool create) {
  return create ? &PickDataManagerInstance::get([] { return new OVPickDataManager(); })
                : PickDataManagerInstance::existing();
}

void OVPickDataManager::resetForTesting() {
  PickDataManagerInstance::reset();
  // The flag lives outside the singleton, so resetting the registry alone would leave it set.
  readyFlag() = false;
}

void OVPickDataManager::registerPickDelegate(OVPickDelegate* source) {
  if (!source) return;
  std::lock_guard<std::mutex> guard(m_Lock);
  const OVPickPrecedence precedence = source->pickPrecedence();
  // Finds the first source of a higher precedence and inserts before it: with 0, 0, 2 in the list,
  // a new 0 or 1 goes in just before the 2. pickPrecedence() runs under the lock, so an override
  // must not call back into the registry.
  auto after = std::find_if(m_PickableDataSources.begin(), m_PickableDataSources.end(),
                            [precedence](const OVPickDelegate* s) { return s->pickPrecedence() > precedence; });
  m_PickableDataSources.insert(after, source);
}

void OVPickDataManager::unregisterPickDelegate(OVPickDelegate* source) {
  std::lock_guard<std::mutex> guard(m_Lock);
  std::erase(m_PickableDataSources, source);
}

std::vector<OVPickDelegate*> OVPickDataManager::getPickableDataSources() const {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_PickableDataSources;
}

std::optional<SkyObject> OVPickDataManager::getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                                             BottomLeftPoint cursor, double maxDistance,
                                                                             const Accept& accept) {
  std::optional<SkyObject> kept;
  // Each accepted answer replaces the one before: a star, then a planet, then nothing from the
  // deep sky leaves the planet. The list holds bare pointers, so a source must stay alive while it
  // is asked.
  for (OVPickDelegate* source : getPickableDataSources())
    if (auto answer = source->getClosestObjectToScreenLocation(visual, magnitudeBias, cursor, maxDistance))
      if (!accept || accept(*answer)) kept = std::move(answer);
  return kept;
}

bool OVPickDataManager::isReady() { return readyFlag(); }

void OVPickDataManager::setReady() { readyFlag() = true; }
