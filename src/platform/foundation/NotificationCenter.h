#pragma once
// The process-wide notification centre: plain string names, an optional
// user-info dictionary, synchronous delivery on the posting thread.
//
// Posting is cheap enough for every frame: a post without user info allocates
// nothing, and posters on different threads never wait for each other's
// handlers (no lock is held while a handler runs).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace ov {

struct Notification {
  // While it is delivered, the name points at the centre's own copy, which
  // lives as long as the centre: a handler may keep the notification.
  std::string_view name;
  std::optional<Dict> userInfo;
  const void* object = nullptr;  // the poster, when it names itself

  // The user info, or an empty dictionary when none travels.
  const Dict& info() const;
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter {
 public:
  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  // Registers one handler of `observer` for each of `names`. A name the
  // observer already listens to is ignored (its first handler stays).
  // Handlers of a name run in the order they were registered.
  void addObserver(const void* observer, const std::vector<std::string>& names, NotificationHandler handler);

  // Drops every registration of the observer. When it returns, no handler of
  // the observer runs any more, nor is one still running on another thread
  // (a handler may remove its own observer, or one whose handler is running
  // further up its own thread).
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, std::string_view name);

  void post(std::string_view name);
  void post(std::string_view name, Dict userInfo);
  void post(const Notification& notification);

  size_t observerCount(std::string_view name) const;

  // Tests start from an empty centre.
  void removeAllObservers();

 private:
  struct Entry;
  using List = std::vector<std::shared_ptr<Entry>>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The observers of one name. The list is replaced, never changed in place,
  // so a post delivers from the list it found without holding the lock.
  struct Slot {
    std::shared_ptr<const List> observers;
  };
  void dispatch(Notification& notification);
  void deliver(const Notification& notification, const List& list);
  void retire(std::vector<std::shared_ptr<Entry>>& removed);
  template <class Pred>
  void removeWhere(Pred&& drop, const Slot* only, std::vector<std::shared_ptr<Entry>>& removed);

  mutable std::mutex m_Lock;
  // Names are never erased: the keys stay where notifications point at them.
  std::unordered_map<std::string, Slot, Hash, std::equal_to<>> m_Slots;
  // Removers wait here for deliveries in flight on other threads.
  std::mutex m_FinishedLock;
  std::condition_variable m_Finished;
};

}  // namespace ov

// The token that ends a registration with its owner, for those that take it from here.
#include "platform/foundation/ObserverToken.h"
