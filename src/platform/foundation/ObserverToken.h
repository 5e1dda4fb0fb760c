#pragma once

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace ov {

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
