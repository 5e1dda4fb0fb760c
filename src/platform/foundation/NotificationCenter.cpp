#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace ov {

const Dict& Notification::info() const {
  static const Dict empty;
  return userInfo ? *userInfo : empty;
}

struct NotificationCenter::Entry {
  const void* observer;
  std::string name;
  NotificationHandler handler;
  // Held while the handler runs; removal takes it to wait for a running call.
  std::recursive_mutex running;
  bool alive = true;
};

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: singletons that unregister in their destructors may
  // outlive any static, up to the very end of the process.
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::vector<std::string>& names,
                                     NotificationHandler handler) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const std::string& name : names) {
    bool known = std::any_of(m_Entries.begin(), m_Entries.end(),
                             [&](const auto& e) { return e->observer == observer && e->name == name; });
    if (known) continue;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = name;
    entry->handler = handler;
    m_Entries.push_back(std::move(entry));
  }
}

void NotificationCenter::removeObserver(const void* observer) {
  std::vector<std::shared_ptr<Entry>> removed;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = std::stable_partition(m_Entries.begin(), m_Entries.end(),
                                    [&](const auto& e) { return e->observer != observer; });
    removed.assign(it, m_Entries.end());
    m_Entries.erase(it, m_Entries.end());
  }
  for (auto& entry : removed) {
    std::lock_guard<std::recursive_mutex> wait(entry->running);
    entry->alive = false;
  }
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  std::vector<std::shared_ptr<Entry>> removed;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = std::stable_partition(m_Entries.begin(), m_Entries.end(), [&](const auto& e) {
      return !(e->observer == observer && e->name == name);
    });
    removed.assign(it, m_Entries.end());
    m_Entries.erase(it, m_Entries.end());
  }
  for (auto& entry : removed) {
    std::lock_guard<std::recursive_mutex> wait(entry->running);
    entry->alive = false;
  }
}

void NotificationCenter::post(const std::string& name) { post(Notification{name, std::nullopt}); }

void NotificationCenter::post(const std::string& name, Dict userInfo) {
  post(Notification{name, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const auto& entry : m_Entries)
      if (entry->name == notification.name) targets.push_back(entry);
  }
  for (const auto& entry : targets) {
    std::lock_guard<std::recursive_mutex> running(entry->running);
    if (entry->alive) entry->handler(notification);
  }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return static_cast<size_t>(
      std::count_if(m_Entries.begin(), m_Entries.end(), [&](const auto& e) { return e->name == name; }));
}

void NotificationCenter::removeAllObservers() {
  std::vector<std::shared_ptr<Entry>> removed;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    removed.swap(m_Entries);
  }
  for (auto& entry : removed) {
    std::lock_guard<std::recursive_mutex> wait(entry->running);
    entry->alive = false;
  }
}

void ObserverToken::observe(const std::vector<std::string>& names, NotificationHandler handler,
                            NotificationCenter& center) {
  if (m_Center && m_Center != &center) reset();
  m_Center = &center;
  center.addObserver(this, names, std::move(handler));
}

void ObserverToken::reset() {
  if (m_Center) m_Center->removeObserver(this);
  m_Center = nullptr;
}

}  // namespace ov
