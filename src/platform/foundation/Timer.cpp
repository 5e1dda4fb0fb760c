/*
 * Clears and reads a timer's validity flag, under the mutex m_Lock points at when there is one.
 */
#include "platform/foundation/Timer.h"

namespace ov {

void Timer::invalidate() {
  if (m_Lock) {
    std::lock_guard<std::mutex> lock(*m_Lock);
    m_Valid = false;
  } else {
    m_Valid = false;
  }
}

bool Timer::isValid() const {
  if (m_Lock) {
    std::lock_guard<std::mutex> lock(*m_Lock);
    return m_Valid;
  }
  return m_Valid;
}

}  // namespace ov
