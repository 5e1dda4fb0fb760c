/*
 * Uses the token's own address as the observer, so one reset drops every name.
 */
#include "platform/foundation/ObserverToken.h"

#include <utility>

namespace ov {

void ObserverToken::observe(const std::vector<std::string>& names, NotificationHandler handler,
                            NotificationCenter& center) {
  // Switching centres first drops the old centre's registrations.
  if (m_Center && m_Center != &center) reset();
  m_Center = &center;
  center.addObserver(this, names, std::move(handler));
}

void ObserverToken::reset() {
  if (m_Center) m_Center->removeObserver(this);
  m_Center = nullptr;
}

}  // namespace ov
