#include "platform/kit/Path.h"

#include <algorithm>

namespace ov::kit {

void Path::setLineDash(const float* lengths, size_t count, float phase) {
  m_DashCount = lengths ? std::min(count, kMaxDashes) : 0;
  float total = 0;
  for (size_t i = 0; i < m_DashCount; ++i) {
    m_Dashes[i] = lengths[i];
    if (!(lengths[i] >= 0)) total = -1e30f;  // negative or not a number
    total += lengths[i];
  }
  // A pattern with a negative length or none above zero draws solid.
  if (!(total > 0)) m_DashCount = 0;
  m_DashPhase = phase;
}

bool Path::operator==(const Path& other) const {
  return m_Elements == other.m_Elements && m_DashCount == other.m_DashCount && m_DashPhase == other.m_DashPhase &&
         std::equal(m_Dashes.begin(), m_Dashes.begin() + m_DashCount, other.m_Dashes.begin());
}

}  // namespace ov::kit
