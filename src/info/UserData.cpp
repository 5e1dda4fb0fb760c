#include "info/UserData.h"

#include <cmath>

#include "info/OVMiniWhatsUpModels.h"

ov::kit::Point UserData::windowPoint(double az, double el, double dy) const {
  const double s = isSouthernView() ? 3.14159 : 0;
  const double x = std::fmod((az + s) * (windowWidth / 360) * 57.3, windowWidth);
  const double y = windowHeight - 57.29 * el * (windowHeight / 120) - 30 * (windowHeight / 120) + dy;
  return {static_cast<float>(x), static_cast<float>(y)};
}

ov::kit::Point UserData::sidePoint(WindowSide side, double offset, double el) const {
  const ov::kit::Point p = windowPoint(0, el, 0);
  switch (side) {
    case WindowSide::left: return {static_cast<float>(offset), p.y};
    case WindowSide::right: return {static_cast<float>(windowWidth + offset), p.y};
    case WindowSide::bottom: return {p.x, static_cast<float>(windowHeight + offset)};
    case WindowSide::top: return {p.x, static_cast<float>(offset)};
  }
  return p;
}
