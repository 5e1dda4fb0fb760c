// The sky view's touches: a one-finger drag turns the sky, a flick keeps it
// turning and slowing down, a pinch changes the field of view, a two-finger
// drag changes the hover scale, and a long press and a double tap are
// announced with the touch point.

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNearPole = 1.5690509975429023;  // 89.9 degrees
constexpr double kStopSpeed = 5e-5;
constexpr float kMinFOV = 0.0034906585f;  // 0.2 degrees
constexpr float kMaxFOV = 2.1031218f;     // 120.5 degrees

ov::Dict touchPoint(OVSkyviewES2::Point p) {
  ov::Dict info;
  info[OVNotificationKey::screenPointX] = static_cast<double>(p.x);
  info[OVNotificationKey::screenPointY_Origin_UL] = static_cast<double>(p.y);
  return info;
}

void post(const char* name, OVSkyviewES2::Point p) {
  ov::NotificationCenter::defaultCenter().post(name, touchPoint(p));
}

bool currentIsHover() { return OVViewpointManager::getObject().isHoverMode(OVViewpointManager::kCurrentViewpoint); }

}  // namespace

// ============================================================ recognisers

namespace {

OVSkyviewES2::GestureState stateOf(const ov::kit::GestureRecognizer& g) {
  using S = ov::kit::GestureRecognizer::State;
  switch (g.state()) {
    case S::Began: return OVSkyviewES2::GestureState::Began;
    case S::Ended: return OVSkyviewES2::GestureState::Ended;
    case S::Cancelled: return OVSkyviewES2::GestureState::Cancelled;
    default: return OVSkyviewES2::GestureState::Changed;
  }
}

}  // namespace

OVSkyviewES2::Point OVSkyviewES2::mirroredPoint(Point p) const {
  return m_Mirrored ? Point{bounds().width - p.x, p.y} : p;
}

OVSkyviewES2::Point OVSkyviewES2::mirroredVector(Point v) const { return m_Mirrored ? Point{-v.x, v.y} : v; }

void OVSkyviewES2::initGestureRecognizers() {
  using namespace ov::kit;
  if (m_PickGestureRecognizer) removeGestureRecognizer(m_PickGestureRecognizer.get());
  matrixIdentityD(m_Rotation);
  m_PreviousRotation = m_Rotation;
  m_xRotateSpeed = 0;

  // Only touches that begin on the sky itself, not on a view laid on it;
  // only a pinch runs beside another gesture.
  auto onTheSky = [this](const View* hit) { return hit == this; };
  auto besidePinch = [](const GestureRecognizer& other) {
    return dynamic_cast<const PinchGestureRecognizer*>(&other) != nullptr;
  };

  m_PickGestureRecognizer = std::make_shared<LongPressGestureRecognizer>(
      [this](GestureRecognizer& g) { longPress(stateOf(g), mirroredPoint(g.location(this))); });
  m_FastPickDelay = OVPrefs::getObject().getFastPickDelay();
  m_PickGestureRecognizer->setMinimumPressDuration(m_FastPickDelay);
  m_PickGestureRecognizer->setShouldReceiveTouch(onTheSky);
  m_PickGestureRecognizer->setCanRecognizeBeside(besidePinch);
  addGestureRecognizer(m_PickGestureRecognizer);

  // A plain tap stays unattached: picking starts with the long press.
  m_SingleTapRecognizer = std::make_shared<TapGestureRecognizer>(
      [this](GestureRecognizer& g) { singleTap(mirroredPoint(g.location(this))); });
  if (m_DoubleTapRecognizer) removeGestureRecognizer(m_DoubleTapRecognizer.get());
  m_DoubleTapRecognizer = std::make_shared<TapGestureRecognizer>(
      [this](GestureRecognizer& g) { doubleTap(mirroredPoint(g.location(this))); });
  m_DoubleTapRecognizer->setNumberOfTapsRequired(2);
  m_DoubleTapRecognizer->setShouldReceiveTouch(onTheSky);
  m_DoubleTapRecognizer->setCanRecognizeBeside(besidePinch);
  addGestureRecognizer(m_DoubleTapRecognizer);

  if (m_PanRecognizer) removeGestureRecognizer(m_PanRecognizer.get());
  m_PanRecognizer = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    panHandler(stateOf(g), g.numberOfTouches(), mirroredPoint(g.location(this)), mirroredVector(pan.translation(this)),
               mirroredVector(pan.velocity(this)));
  });
  m_PanRecognizer->setShouldReceiveTouch(onTheSky);
  m_PanRecognizer->setCanRecognizeBeside(besidePinch);
  addGestureRecognizer(m_PanRecognizer);

  if (m_PinchGestureRecognizer) removeGestureRecognizer(m_PinchGestureRecognizer.get());
  m_PinchGestureRecognizer = std::make_shared<PinchGestureRecognizer>(
      [this](GestureRecognizer& g) { pinchHandler(stateOf(g), static_cast<PinchGestureRecognizer&>(g).scale()); });
  m_PinchGestureRecognizer->setShouldReceiveTouch(onTheSky);
  addGestureRecognizer(m_PinchGestureRecognizer);
}

void OVSkyviewES2::touchesBegan(const ov::kit::Touch&) {
  ++m_TouchesDown;
  touchBegan();
}

void OVSkyviewES2::touchesEnded(const ov::kit::Touch&) { touchEnded(); }

// A touch the kit took back (a gesture recognised over it, the same pointer
// pressed again) ends here as a lift does.
void OVSkyviewES2::touchesCancelled(const ov::kit::Touch&) { touchEnded(); }

bool OVSkyviewES2::wheelScrolled(const ov::kit::WheelEvent& wheel) {
  // A step away from the user zooms in, as fingers moving apart do.
  if (wheel.delta != 0) m_PinchGestureRecognizer->pinchOnce(std::pow(1.1f, wheel.delta));
  return true;
}

// ============================================================ handlers

void OVSkyviewES2::touchBegan() { m_AnimatingMode = kFingerDown; }

void OVSkyviewES2::touchEnded() {
  m_TouchesDown = std::max(0, m_TouchesDown - 1);
  // The last finger up, with no pan running (whose end hands over to the
  // momentum): the sky rests. A tap, a double tap, a long press, a pinch or
  // a right-button click ends here.
  if (m_TouchesDown == 0 && m_AnimatingMode == kFingerDown && !m_Touching) m_AnimatingMode = kIdle;
}

void OVSkyviewES2::onTouchDown(Point, Point) {
  m_Touching = true;
  m_AnimatingMode = kFingerDown;
}

void OVSkyviewES2::onTouchMove(Point location, Point t) {
  if (getPickMode() == OVPickModeFine) {
    post(OVNotificationName::dragMove, location);
    return;
  }
  OVViewpointManager& manager = OVViewpointManager::getObject();
  m_DragDivisor = manager.isHoverMode(OVViewpointManager::kMainViewpointID) ? 2.5 : 40.0;
  const double fov = manager.getFOV(OVViewpointManager::kCurrentViewpoint, 1);
  const double s = fov / m_DragDivisor;
  const double dAz = (t.x / 120.0 * 3.0 * s) / kDegreesPerRadian;
  const double dEl = (t.y / 120.0 * 3.0 * s) / kDegreesPerRadian;
  if (currentIsHover())
    manager.setMainLookangleDeltasAzEl(dAz, -dEl);
  else
    manager.setMainLookangleDeltasAzEl(-dAz, dEl);
}

void OVSkyviewES2::onTouchUp(Point, Point, Point v) {
  m_PreviousRotation = m_Rotation;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  m_DragScale = manager.getFOV(OVViewpointManager::kCurrentViewpoint, 2);
  const float a = static_cast<float>(m_DragScale / kDegreesPerRadian);
  const bool tablet = getDeviceClass() == OVDeviceClassTablet;
  const bool hover = currentIsHover();
  float xDivisor, yDivisor;
  if (tablet) {
    xDivisor = hover ? 400 : 1200;
    yDivisor = hover ? 600 : 1200;
  } else {
    xDivisor = hover ? 225 : 1200;
    yDivisor = hover ? 300 : 600;
  }
  m_xRotateSpeed = a * (v.x / xDivisor);
  m_yRotateSpeed = a * (v.y / yDivisor);
  m_AnimatingMode = kMomentum;
  manager.resetAndAddLookangleDeltasAzElForMainDisplay();
  m_Touching = false;
}

void OVSkyviewES2::panHandler(GestureState state, int touches, Point location, Point t, Point v) {
  m_PanFingers = state == GestureState::Began ? touches : std::max(m_PanFingers, touches);
  // A one-finger pan always ends, however many fingers are down by then.
  const bool ends = state == GestureState::Ended || state == GestureState::Cancelled;
  if (touches > 1 && !(ends && m_Touching)) {
    OVViewpointManager& manager = OVViewpointManager::getObject();
    if (currentIsHover()) {
      stopMomentumSwipeMotion();
      manager.setHoverScale(std::max(0.5, t.y / 7500.0 + manager.getHoverScale()));
    }
    return;
  }
  const Point p = touches == 1 ? location : Point{0, 0};
  switch (state) {
    case GestureState::Began: onTouchDown(p, t); break;
    case GestureState::Changed: onTouchMove(p, t); break;
    // A pan that had two fingers (a pinch, a hover zoom) ends without a flick.
    case GestureState::Ended: onTouchUp(p, t, m_PanFingers > 1 ? Point{0, 0} : v); break;
    // Taken over (by a long press, or the system): no flick.
    case GestureState::Cancelled: onTouchUp(p, t, {0, 0}); break;
  }
}

void OVSkyviewES2::pinchHandler(GestureState state, float scale) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  if (state == GestureState::Began) {
    m_PinchStartFOV = static_cast<float>(manager.getFOV(OVViewpointManager::kMainViewpointID, 2));
  } else if (state == GestureState::Changed && scale > 0) {
    const float f = std::clamp(m_PinchStartFOV / scale, kMinFOV, kMaxFOV);
    manager.setMainViewpointFOV(f);
  }
}

void OVSkyviewES2::longPress(GestureState state, Point location) {
  if (m_JustUsedMomentumSwipe) {
    m_JustUsedMomentumSwipe = false;
    return;
  }
  if (state == GestureState::Began)
    post(OVNotificationName::longPressStart, location);
  else if (state == GestureState::Ended)
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::longPressEnd);
}

void OVSkyviewES2::doubleTap(Point location) {
  // While the time strip is being slid, a tap on it is the strip's.
  if (OVPrefs::getObject().isSessionOn(OVSessionTimeStripSliding) && m_TimeGesture.isTouchInRect(location)) return;
  post(OVNotificationName::doubleTap, location);
}

void OVSkyviewES2::singleTap(Point location) {
  if (m_JustUsedMomentumSwipe) {
    m_JustUsedMomentumSwipe = false;
    return;
  }
  if (OVPrefs::getObject().isSessionOn(OVSessionTimeStripSliding) && m_TimeGesture.isTouchInRect(location)) return;
  post(OVNotificationName::singleTap, location);
  if (OVPrefs::getObject().isOn(OVPrefFlag::Magnifier)) setTapPoint(true, location.x, location.y - 60);
}

void OVSkyviewES2::momentumSwipe() {
  OVPrefs& prefs = OVPrefs::getObject();
  m_AzimuthSign = currentIsHover() ? 1.0 : -1.0;
  const double x = m_xRotateSpeed - 0.019 * m_xRotateSpeed;
  m_xRotateSpeed = prefs.isOn(OVPrefFlag::CompassAiming) && prefs.isOn(OVPrefFlag::CompassHeadingOnly) ? 0 : x;
  const double y = m_yRotateSpeed - 0.02 * m_yRotateSpeed;
  if (prefs.isOn(OVPrefFlag::SwipeMomentumDecays)) m_yRotateSpeed = y;
  const double dEl = getValidElevationDelta(y);
  OVViewpointManager::getObject().addToLookangleAzElForMainDisplay(x * m_AzimuthSign, dEl);
  if (std::fabs(m_yRotateSpeed) < kStopSpeed && std::fabs(m_xRotateSpeed) < kStopSpeed && canIdle()) {
    m_AnimatingMode = kIdle;
    m_JustUsedMomentumSwipe = false;
  } else {
    m_JustUsedMomentumSwipe = true;
  }
}

double OVSkyviewES2::getValidElevationDelta(double d) {
  if (currentIsHover()) return -d;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  double az = 0, el = 0, ra = 0, dec = 0;
  manager.getLookangleRADec(OVViewpointManager::kMainViewpointID, az, el, ra, dec);
  double result = d;
  if (manager.isVisRefLocalHorizon(OVViewpointManager::kCurrentViewpoint)) {
    if (el < -kHalfPi) {
      manager.setLookangle(OVViewpointManager::kMainViewpointID, az, -kNearPole, 3);
      result = -0.25 * d;
    } else if (el > kHalfPi) {
      manager.setLookangle(OVViewpointManager::kMainViewpointID, az, kNearPole, 3);
      result = -0.25 * d;
    }
  } else if (dec < -kHalfPi || dec > kHalfPi) {
    result = -d;
  }
  if (!OVPrefs::getObject().isOn(OVPrefFlag::SwipeMomentumDecays)) m_yRotateSpeed = result * 0.975;
  return result;
}
