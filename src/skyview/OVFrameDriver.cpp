#include "skyview/OVFrameDriver.h"

#include <cmath>

int OVFrameDriver::updatesForFrame(double now) {
  if (m_OncePerFrame) return 1;
  if (!m_Started || now < m_Last) {
    m_Started = true;
    m_Last = now;
    m_Carry = 0;
    return 1;
  }
  // A hair of tolerance, so 1/60 s makes two updates and not one with 0.9999 carried.
  const double owed = (now - m_Last) * kUpdatesPerSecond + m_Carry + 1e-9;
  m_Last = now;
  if (owed >= kMaxUpdatesPerFrame) {
    m_Carry = 0;
    return kMaxUpdatesPerFrame;
  }
  const double whole = std::floor(owed);
  m_Carry = owed - whole - 1e-9;
  if (m_Carry < 0) m_Carry = 0;
  return static_cast<int>(whole);
}
