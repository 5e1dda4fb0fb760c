#include "skyview/OVGestures.h"

#include <cmath>

#include "core/OVState.h"

void OVGestures::initWithFrame(Rect frame) {
  initValues();
  float w = 0, h = 0;
  getScreenSize(w, h);
  m_Frame = {frame.x, h - (frame.y + frame.height), frame.width, frame.height};
}

void OVGestures::initValues() {
  freeze();
  m_MSwipeDamperX = m_MSwipeDamperY = 0;
  m_TouchStartTime = m_TouchEndTime = 0;
}

void OVGestures::freeze() {
  m_MSwipeCappedDeltaX = m_MSwipeCappedDeltaY = 0;
  m_MSwipeAbsoluteDeltaX = m_MSwipeAbsoluteDeltaY = 0;
}

void OVGestures::setStart(double time, Point p) {
  m_TouchStartTime = time;
  m_TouchStartPosition = p;
}

void OVGestures::setEnd(double time, Point p) {
  m_TouchEndTime = time;
  m_TouchEndPosition = p;
}

void OVGestures::getTimes(double& startTime, double& endTime) const {  // offered
  startTime = m_TouchStartTime;
  endTime = m_TouchEndTime;
}

void OVGestures::getEndPoints(Point& start, Point& end) const {  // offered
  start = m_TouchStartPosition;
  end = m_TouchEndPosition;
}

void OVGestures::getAbsoluteDeltas(double& dt, double& dx, double& dy) const {
  dt = m_TouchEndTime - m_TouchStartTime;
  dx = static_cast<double>(m_TouchEndPosition.x) - m_TouchStartPosition.x;
  dy = static_cast<double>(m_TouchEndPosition.y) - m_TouchStartPosition.y;
}

void OVGestures::getCappedDeltas(double& dt, double& dx, double& dy) const {
  dt = m_TouchEndTime - m_TouchStartTime;
  dx = m_MSwipeCappedDeltaX;
  dy = m_MSwipeCappedDeltaY;
}

void OVGestures::setCappedDeltas(double dx, double dy) {
  m_MSwipeCappedDeltaX = dx;
  m_MSwipeCappedDeltaY = dy;
}

void OVGestures::setDampers(double x, double y) {
  m_MSwipeDamperX = x;
  m_MSwipeDamperY = y;
}

void OVGestures::multiplyCapDeltas(double factor) {  // offered
  m_MSwipeCappedDeltaX *= factor;
  m_MSwipeCappedDeltaY *= factor;
}

void OVGestures::updateMomentumValues(int) {
  m_MSwipeCappedDeltaX = std::fabs(m_MSwipeCappedDeltaX) < 1 ? 0 : m_MSwipeCappedDeltaX * m_MSwipeDamperX;
  m_MSwipeCappedDeltaY = std::fabs(m_MSwipeCappedDeltaY) < 1 ? 0 : m_MSwipeCappedDeltaY * m_MSwipeDamperY;
}
