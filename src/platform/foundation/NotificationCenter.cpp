#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace ov {

const Dict& Notification::info() const {
  static const Dict empty;
  return userInfo ? *userInfo : empty;
}

struct NotificationCenter::Entry {
  const void* observer = nullptr;
  NotificationHandler handler;
  // Deliveries running the handler now, on any thread.
  std::atomic<int> inFlight{0};
  // Cleared by removal; a delivery that finds it cleared skips the handler.
  std::atomic<bool> alive{true};
};

namespace {

// The handlers running on this thread, innermost first: a removal from inside
// a handler must not wait for deliveries further up its own stack.
struct Running {
  const void* entry;
  Running* below;
};
thread_local Running* t_Running = nullptr;

int runningHere(const void* entry) {
  int n = 0;
  for (const Running* r = t_Running; r; r = r->below)
    if (r->entry == entry) ++n;
  return n;
}

}  // namespace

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
    Slot& slot = m_Slots.try_emplace(name).first->second;
    const List* old = slot.observers.get();
    if (old && std::any_of(old->begin(), old->end(), [&](const auto& e) { return e->observer == observer; })) continue;
    auto list = std::make_shared<List>();
    if (old) {
      list->reserve(old->size() + 1);
      *list = *old;
    }
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->handler = handler;
    list->push_back(std::move(entry));
    slot.observers = std::move(list);
  }
}

template <class Pred>
void NotificationCenter::removeWhere(Pred&& drop, const Slot* only, std::vector<std::shared_ptr<Entry>>& removed) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& [name, slot] : m_Slots) {
    if (only && &slot != only) continue;
    const List* old = slot.observers.get();
    if (!old || std::none_of(old->begin(), old->end(), [&](const auto& e) { return drop(*e); })) continue;
    auto list = std::make_shared<List>();
    for (const auto& e : *old) (drop(*e) ? removed : *list).push_back(e);
    if (list->empty())
      slot.observers.reset();
    else
      slot.observers = std::move(list);
  }
}

void NotificationCenter::retire(std::vector<std::shared_ptr<Entry>>& removed) {
  for (auto& entry : removed) entry->alive.store(false);
  for (auto& entry : removed) {
    const int own = runningHere(entry.get());
    std::unique_lock<std::mutex> wait(m_FinishedLock);
    m_Finished.wait(wait, [&] { return entry->inFlight.load() <= own; });
  }
}

void NotificationCenter::removeObserver(const void* observer) {
  std::vector<std::shared_ptr<Entry>> removed;
  removeWhere([&](const Entry& e) { return e.observer == observer; }, nullptr, removed);
  retire(removed);
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name) {
  std::vector<std::shared_ptr<Entry>> removed;
  const Slot* slot = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Slots.find(name);
    if (it == m_Slots.end()) return;
    slot = &it->second;  // slots are never erased
  }
  removeWhere([&](const Entry& e) { return e.observer == observer; }, slot, removed);
  retire(removed);
}

void NotificationCenter::post(std::string_view name) {
  Notification n{name, std::nullopt};
  dispatch(n);
}

void NotificationCenter::post(std::string_view name, Dict userInfo) {
  Notification n{name, std::move(userInfo)};
  dispatch(n);
}

void NotificationCenter::post(const Notification& notification) {
  Notification n{notification.name, std::nullopt, notification.object};
  if (notification.userInfo) n.userInfo = notification.userInfo;
  dispatch(n);
}

void NotificationCenter::dispatch(Notification& notification) {
  std::shared_ptr<const List> list;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Slots.find(notification.name);
    if (it == m_Slots.end() || !it->second.observers) return;
    list = it->second.observers;
    notification.name = it->first;  // the centre's copy outlives the caller's
  }
  deliver(notification, *list);
}

void NotificationCenter::deliver(const Notification& notification, const List& list) {
  for (const auto& entry : list) {
    // A remover stores alive = false and then waits for inFlight to drain;
    // a delivery counts itself in and then looks at alive. Either the
    // delivery sees the removal or the remover sees the delivery.
    entry->inFlight.fetch_add(1);
    struct Leave {
      NotificationCenter& center;
      Entry& entry;
      Running frame;
      bool pushed = false;
      ~Leave() {
        if (pushed) t_Running = frame.below;
        entry.inFlight.fetch_sub(1);
        if (!entry.alive.load()) {
          std::lock_guard<std::mutex> lock(center.m_FinishedLock);
          center.m_Finished.notify_all();
        }
      }
    } leave{*this, *entry, {entry.get(), t_Running}};
    if (!entry->alive.load()) continue;
    t_Running = &leave.frame;
    leave.pushed = true;
    entry->handler(notification);
  }
}

size_t NotificationCenter::observerCount(std::string_view name) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Slots.find(name);
  return it == m_Slots.end() || !it->second.observers ? 0 : it->second.observers->size();
}

void NotificationCenter::removeAllObservers() {
  std::vector<std::shared_ptr<Entry>> removed;
  removeWhere([](const Entry&) { return true; }, nullptr, removed);
  retire(removed);
}

}  // namespace ov
