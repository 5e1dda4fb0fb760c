#pragma once
// The process-wide notification centre: plain string names, an optional
// user-info dictionary, synchronous delivery on the posting thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ov {

struct Notification {
  std::string name;
  std::optional<Dict> userInfo;

  // The user info, or an empty dictionary when none travels.
  const Dict& info() const;
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();

  // Registers one handler of `observer` for each of `names`. A name the
  // observer already listens to is ignored (its first handler stays).
  // Handlers run in the order their names were registered.
  void addObserver(const void* observer, const std::vector<std::string>& names, NotificationHandler handler);

  // Drops every registration of the observer. When it returns, no handler of
  // the observer runs any more, nor is one still running on another thread
  // (a handler may remove its own observer).
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name);

  void post(const std::string& name);
  void post(const std::string& name, Dict userInfo);
  void post(const Notification& notification);

  size_t observerCount(const std::string& name) const;

  // Tests start from an empty centre.
  void removeAllObservers();

 private:
  struct Entry;
  mutable std::mutex m_Lock;
  std::vector<std::shared_ptr<Entry>> m_Entries;
};

// Registration that ends with its owner: keep one as a member and the
// observer is dropped when the object is destroyed.
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }

  void observe(const std::vector<std::string>& names, NotificationHandler handler,
               NotificationCenter& center = NotificationCenter::defaultCenter());
  void reset();

 private:
  NotificationCenter* m_Center = nullptr;
};

}  // namespace ov
