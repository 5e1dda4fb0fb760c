#include "skyview/OVAnimateObject.h"

#include <cmath>

#include "platform/foundation/Singleton.h"

namespace {
using Instance = ov::Singleton<OVAnimateObject>;
}

OVAnimateObject& OVAnimateObject::getObject() { return Instance::get(); }

OVAnimateObject* OVAnimateObject::existing() { return Instance::existing(); }

void OVAnimateObject::resetForTesting() { Instance::reset(); }

OVAnimateObject::OVAnimateObject() : m_Sprite(Texture2D::initWithImagePath(kSpriteImage)) {}

void OVAnimateObject::addAnimation(int64_t objectID, int animationType, double duration, double x, double y,  // offered
                                   int position) {
  m_ObjectID = objectID;
  m_AnimationType = animationType;
  m_Duration = duration;
  m_X = x;
  m_Y = y;
  setColor(1, 1, 1);
  if (position == 1 && m_Sprite) m_X -= static_cast<double>(m_Sprite->pixelsWide()) / 2;
}

void OVAnimateObject::setColor(float red, float green, float blue) {  // offered
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
}

void OVAnimateObject::color(float& red, float& green, float& blue) const {  // offered
  red = m_Red;
  green = m_Green;
  blue = m_Blue;
}

void OVAnimateObject::throb(double min, double max) {  // offered
  m_Intensity += m_Step;
  if (m_Intensity >= max) {
    m_Intensity = max;
    m_Step = -std::abs(m_Step);
  } else if (m_Intensity <= min) {
    m_Intensity = min;
    m_Step = std::abs(m_Step);
  }
}

void OVAnimateObject::animateObject(int64_t) {  // offered
  if (!m_On || m_AnimationType != 1) return;
  throb(kThrobMin, kThrobMax);
  if (!m_Sprite) return;
  const float a = static_cast<float>(m_Intensity);
  m_Sprite->drawAtPoint({m_X, m_Y}, 100, m_Red * a, m_Green * a, m_Blue * a, a);
}
