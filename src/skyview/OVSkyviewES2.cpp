/*
 * Runs the sky view: sets up the layers and hooks, draws frames, steps the camera and answers
 * notifications. drawRect draws the main view, with the picture-in-picture if shown, or the two
 * eyes; each goes through drawUniverse, which takes the layers through update, prepare and draw
 * with one shared m_Pass. It then records what was shown and runs the camera steps, so their
 * effect appears in the next frame. frameWanted compares the last two records with the present
 * state to decide whether another frame is needed. initMainDisplay has to run before the first
 * frame, as it fills the layer places and viewpoint ids.
 */
#include "astro/OVAstroLib.h"
#include "skyview/OVSkyviewES2.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/OVSolarSystemQueries.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLOpenGLManager.h"
#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/GLSurface.h"
#include "skyview/OVAnimateObject.h"
#include "skyview/OVPIPManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

// Held outside the view, so the hook can be set before the view exists and stays set when the view
// is reset.
std::function<void()>& timeStripUpdate() {
  static std::function<void()> update;
  return update;
}

std::function<void(unsigned)>& frameReadback() {
  static std::function<void(unsigned)> readback;
  return readback;
}

constexpr double kStartFOV = 1.1344640137963142;  // 65 degrees

// Single-precision constants of the look-angle quadrants.
constexpr double kTwoPiSingle = 6.2831854820251465;
constexpr double kPiSingle = 3.1415927410125732;

const std::vector<std::string>& observedNames() {
  namespace N = OVNotificationName;
  // clang-format off
  static const std::vector<std::string> names = {
      N::prefsChanged,     N::prevSpaceflightTarget, N::nextSpaceflightTarget,  N::moveCloserToTarget,
      N::moveFurtherFromTarget, N::cloudmapready,    N::slewStart,              N::slewDone,
      N::showPluto,        N::showNekkidPlanets,     N::stopOpenGLAnimation,    N::startOpenGLAnimation,
      N::slowGLAnimation,  N::toolbarStartsScrolling, N::toolbarEndsScrolling,  N::compassStateChanged,
      N::setPrimaryViewpoint, N::showPPIP};
  // clang-format on
  return names;
}

}  // namespace

// ============================================================ the one view

OVSkyviewES2& OVSkyviewES2::getObject() { return *getShared(); }

// Construction and initMainDisplay are two steps, because the second hands the view to layer
// factories, which need a fully constructed object.
std::shared_ptr<OVSkyviewES2> OVSkyviewES2::getShared() {
  return ov::Singleton<OVSkyviewES2>::getShared(
      [] {
        float w = 0, h = 0;
        ov::Device::screenBounds(w, h);
        return std::make_shared<OVSkyviewES2>(ov::kit::Rect{0, 0, w, h});
      },
      [](OVSkyviewES2& view) { view.initMainDisplay(); });
}

bool OVSkyviewES2::exists() { return ov::Singleton<OVSkyviewES2>::existing() != nullptr; }

void OVSkyviewES2::resetForTesting() {
  // take() gives up the singleton's hold, and old keeps the view alive until it has left its
  // parent.
  if (std::shared_ptr<OVSkyviewES2> old = ov::Singleton<OVSkyviewES2>::take()) old->removeFromSuperview();
}

void OVSkyviewES2::setTimeStripUpdate(std::function<void()> forceSyncedUpdate) {
  timeStripUpdate() = std::move(forceSyncedUpdate);
}

void OVSkyviewES2::setFrameReadback(std::function<void(unsigned framebuffer)> readback) {  // offered
  frameReadback() = std::move(readback);
}

OVSkyviewES2::OVSkyviewES2(ov::kit::Rect frame) : View(frame) {
  matrixIdentityD(m_Rotation);
  m_PreviousRotation = m_Rotation;
}

OVSkyviewES2::~OVSkyviewES2() = default;

bool OVSkyviewES2::initMainDisplay() {
  setAutoresizesSubviews(true);
  setAutoresizingMask(ov::kit::FlexibleSize);

  // The GL side: the context is the program's own (API version 3).
  setGLAPI(3);
  m_DragScale = 1.0;
  // Without a surface there is no context to ask. drawRect reads the binding again for each frame.
  if (ov::GLSurface::current()) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_DefaultFrameBufferID);
  // Null when no renderer is registered, and then a VR split is drawn as a single view. The
  // builder gets a plain pointer; m_StereoView keeps the object.
  m_StereoView = OVSkyLayers::makeStereoRenderer(*this);
  m_Builder.setStereoEyes(m_StereoView.get());

  // The layers made at start, in call order.
  m_Layers.clear();
  // A snapshot of the registry: layers registered later are not seen by this view. The places are
  // complete before the first factory runs, since layerInUse holds a reference into this vector
  // while a factory works.
  for (auto& [order, entry] : OVSkyLayers::entries()) m_Layers.push_back({order, std::move(entry), nullptr, false});
  for (LayerPlace& place : m_Layers)
    if (place.entry.madeAtStart) layerInUse(place, *this);

  OVViewpointManager& manager = OVViewpointManager::getObject();
  m_MainViewpointID = manager.getMainViewpointID();
  m_PickPIPViewpointID = manager.getPickPIPViewpointID();
  CGLOpenGLManager::getObject();
  setMainViewpoint(manager.getViewpoint(OVViewpointManager::kMainViewpointID));
  // Aims stop the momentum; the hook outlives no view.
  manager.setMomentumStop([] {
    // getObject() would make a view where there is none, so the hook asks exists() first.
    if (exists()) getObject().stopMomentumSwipeMotion();
  });
  // Asked at the time of use, since the picture-in-picture manager may not have been made yet;
  // until then the default size serves for both sides.
  manager.setPIPFrameBufferSize([](int& width, int& height) {
    if (const OVPIPManager* pip = OVPIPManager::getObject(false))
      pip->getFrameBufferSize(OVPIPManager::kPIPViewpointID, width, height);
    else
      width = height = OVViewpointManager::kDefaultPIPSize;
  });

  m_SkyGesture.initWithFrame(frame());
  m_TimeGesture.initWithFrame(frame());
  manager.setFOV(OVViewpointManager::kCurrentViewpoint, 1, kStartFOV);
  manager.setLookangles(OVViewpointManager::kCurrentViewpoint, 0, 0);

  // The cross-hair animation service and its sprite.
  OVAnimateObject::getObject();

  m_Observer.observe(observedNames(), [this](const ov::Notification& n) { handleNotifications(n); });
  initGestureRecognizers();
  return true;
}

// Makes the layer on first need. The asked mark is set before the factory runs, so a factory that
// answers null is not called again on each frame, and one that leads back here gets null instead
// of a second run.
OVSkyLayer* OVSkyviewES2::layerInUse(LayerPlace& place, OVSkyviewES2& view) {
  if (!place.asked) {
    place.asked = true;
    if (place.entry.make) place.layer = place.entry.make(view);
  }
  return place.layer.get();
}

// Makes nothing: null means either that the call order is unknown or that its layer has not been
// made.
OVSkyLayer* OVSkyviewES2::layer(OVSkyLayerSlot order) const {  // offered
  for (const LayerPlace& place : m_Layers)
    if (place.order == order) return place.layer.get();
  return nullptr;
}

// ============================================================ frame loop

void OVSkyviewES2::startAnimation() {
  // Restarting goes through the stop, so the GL commands already issued are finished before the
  // frame driver starts afresh.
  stopAnimation();
  m_Animating = true;
  m_FrameDriver.restart();
}

void OVSkyviewES2::stopAnimation() {
  m_Animating = false;
  // glFinish blocks until all issued commands are complete, so the GPU is no longer drawing for
  // this context when the caller goes on.
  if (ov::GLSurface::current()) glFinish();
}

void OVSkyviewES2::rotationEnd() {
  startAnimation();
  updateStatusInfo();
}

OVSkyPass OVSkyviewES2::pass(int32_t viewpointID, int displayType, int vrFrameToUpdate) const {
  OVSkyPass p;
  p.viewpointID = viewpointID;
  p.displayType = displayType;
  p.vrFrameToUpdate = vrFrameToUpdate;
  p.frameNumber = m_FrameNumber;
  // pass() is const, yet the layers are handed a view they may change.
  p.view = const_cast<OVSkyviewES2*>(this);
  const OVViewpointNew* main = getMainViewpoint();
  p.majorMode = main ? main->getMajorMode() : OVViewpointNew::kPlanetarium;
  p.localHorizon = OVViewpointManager::getObject().isVisRefLocalHorizon(m_MainViewpointID);
  return p;
}

void OVSkyviewES2::drawRect() {
  glClearColor(0, 0, 0, 1);
  // Read before any pass binds a target of its own, because finalizeDrawing returns to this
  // framebuffer after a picture-in-picture or an eye.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_DefaultFrameBufferID);
  OVViewpointManager& manager = OVViewpointManager::getObject();
  // Runs before the first layer update, so a date set by the hook holds for the whole frame.
  if (manager.isLockedOnObject(m_MainViewpointID) && timeStripUpdate()) timeStripUpdate()();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // A VR split needs the stereo renderer; without one the view is drawn once.
  const bool vrSplit = OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView) && m_StereoView;
  m_Mirrored = vrSplit && OVPrefsManager::getObject().isOn(OVPrefFlag::AugmentedReality);
  if (vrSplit) {
    drawVR(m_MainViewpointID, 3);
  } else {
    drawUniverse(m_MainViewpointID, 1, 0);
    // Drawn after the main view, so m_Visual is already filled when drawUniverse makes it current
    // again. A VR split shows no picture-in-picture.
    if (m_ShowPickPIP) drawPiP();
  }
  if (frameReadback()) frameReadback()(static_cast<unsigned>(m_DefaultFrameBufferID));

  // What this frame showed, before the camera updates move it for the next.
  int w = 0, h = 0;
  ov::GLSurface::drawableSize(w, h);
  // Two records are kept because frameWanted lets the view rest only after two frames in a row
  // have shown the same.
  m_ShownBefore = m_Shown;
  m_Shown = shownNow(w, h);
  m_ShownJulianDate = getAstroJulianDate();
  m_ShownAt = ov::Clock::current().monotonic();

  // The number of camera steps comes from the monotonic clock, not from one step per frame, so a
  // frame may run several or none.
  const int updates = m_FrameDriver.updatesForFrame(ov::Clock::current().monotonic());
  for (int i = 0; i < updates; ++i) handlePositionUpdates();
  // The status line is made from the first frame on, not only when the view
  // first moves: a snapshot of frame 1 shows it.
  if (!m_StatusAnnounced) updateStatusInfo();
  // Counted last, so all passes of this frame carry the same number, which layers use to do shared
  // work once.
  ++m_FrameNumber;
}

OVSkyviewES2::Shown OVSkyviewES2::shownNow(int pixelWidth, int pixelHeight) const {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  Shown shown;
  manager.getAzimuth(m_MainViewpointID, shown.azimuth, shown.elevation);
  shown.fov = manager.getFOV(m_MainViewpointID, 2);
  OVPrefs& prefs = OVPrefs::getObject();
  // A change of place turns the sky just as a change of aim does, so it has to count as a
  // difference.
  prefs.getLatLong(OVLocationCurrent, shown.latitude, shown.longitude, nullptr);
  shown.frameOfReference = manager.getVisualFrameOfReference(m_MainViewpointID);
  const OVViewpointNew* main = getMainViewpoint();
  shown.majorMode = main ? main->getMajorMode() : 0;
  shown.width = pixelWidth;
  shown.height = pixelHeight;
  shown.vrSplit = prefs.isOn(OVPrefFlag::VRSplitView);
  shown.pip = m_ShowPickPIP;
  return shown;
}

// Decides whether an unchanged picture can stay on the screen. Each source of motion answers true
// early; what remains is a still planetarium view, where the sky's own turning since the last
// frame is measured in pixels.
bool OVSkyviewES2::frameWanted(int pixelWidth, int pixelHeight) const {
  // Before two frames are drawn, m_Shown and m_ShownBefore do not both hold a real record.
  if (m_FrameNumber < 2) return true;
  if (m_Touching) return true;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  // A flick's momentum waits while the fine-pick cursor is out (a drag moves
  // the cursor) or the view is locked on an object: the camera updates run
  // it only after, so it asks for no frames meanwhile (the next touch on the
  // sky ends it).
  const bool momentumWaits =
      m_AnimatingMode == kMomentum && (getPickMode() == OVPickModeFine || manager.isLockedOnObject(m_MainViewpointID));
  if (m_AnimatingMode != kIdle && !momentumWaits) return true;
  const OVViewpointNew* main = getMainViewpoint();
  // The drift estimate below fits only a planetarium view with a fixed aim; other modes and hover
  // views are drawn continuously.
  if (!main || main->getMajorMode() != OVViewpointNew::kPlanetarium || manager.isHoverMode(m_MainViewpointID))
    return true;
  if (manager.isSlewing() || OVPrefs::getObject().isOn(OVPrefFlag::CompassAiming)) return true;
  if (const OVAnimateObject* sprite = OVAnimateObject::existing(); sprite && sprite->isOn()) return true;
  // The first comparison finds a change since the last frame. The second asks for one more frame
  // after a change, so layers whose update() reads the previous matrices can catch up.
  if (shownNow(pixelWidth, pixelHeight) != m_Shown || m_Shown != m_ShownBefore) return true;
  // Written as a negation so that a NaN is caught along with zero and negative values before the
  // division below.
  if (!(m_Shown.fov > 0)) return true;
  // With a longer side of 2000 pixels and a field of 1 radian this is 2000, so a sky turn of 0.001
  // radian counts as 2 pixels. Zoomed in to 0.1 radian it is 20000, and the same drift is reached
  // ten times sooner.
  const double pixelsPerRadian = std::max(pixelWidth, pixelHeight) / m_Shown.fov;
  if (std::fabs(getAstroJulianDate() - m_ShownJulianDate) * kSkyTurnPerDay * pixelsPerRadian < kDriftPixels)
    return false;
  // Only the running clock's turn waits its second: a date set otherwise (the
  // time strip, the date screen, a command) is shown at once.
  return OVPrefs::getObject().getTimeState() != OVTimeStateRealTime ||
         ov::Clock::current().monotonic() - m_ShownAt >= kLeastDriftInterval;
}

// For type 3, draws the right eye (1) and then the left (2), each as a complete pass over the
// layers.
void OVSkyviewES2::drawVR(int32_t viewpointID, int displayType) {
  if (displayType == 3) {
    drawUniverse(viewpointID, displayType, 1);
    drawUniverse(viewpointID, displayType, 2);
  } else {
    drawUniverse(viewpointID, displayType, 0);
  }
}

void OVSkyviewES2::drawPiP() {
  CGLDebugGroup group("drawPip: drawing FBO PIP");
  drawUniverse(m_PickPIPViewpointID, 4, 6);
}

// One complete pass. Layers not yet made are skipped in update and prepare, since making them is
// left to the draw step, where their rule is asked.
void OVSkyviewES2::drawUniverse(int32_t viewpointID, int displayType, int vrFrameToUpdate) {
  m_Pass = pass(viewpointID, displayType, vrFrameToUpdate);
  // The picture-in-picture has its own record, so drawing it leaves the main view's matrices
  // intact. The two eyes share m_Visual, one after the other.
  Visual& visual = displayType == 4 ? m_PIPVisual : m_Visual;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  manager.setCurrentVisual(&visual);
  for (LayerPlace& place : m_Layers)
    if (place.layer) place.layer->update(visual, m_Pass);

  int w = 0, h = 0;
  ov::GLSurface::drawableSize(w, h);
  const OVViewportRect viewport = m_Builder.buildVisual(visual, viewpointID, displayType, vrFrameToUpdate, w, h);
  // Runs before the view's target and viewport are set, so a layer can render into a framebuffer
  // of its own here.
  for (LayerPlace& place : m_Layers)
    if (place.layer) place.layer->prepare(visual, m_Pass);

  // The view's target: the picture-in-picture's or the eye's framebuffer, or the drawable.
  if (displayType == 4 && m_ShowPickPIP && m_PIPManager) m_PIPManager->prepareForRendering(m_PickPIPViewpointID);
  if (displayType == 3 && m_StereoView) m_StereoView->setFrameToUpdate(vrFrameToUpdate);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  drawSkyForRealThisTime(visual);
  finalizeDrawing(displayType, vrFrameToUpdate);
  // Cursors and picks read the main view's record.
  if (displayType == 4) manager.setCurrentVisual(&m_Visual);
}

void OVSkyviewES2::drawSkyForRealThisTime(Visual& visual) {
  for (LayerPlace& place : m_Layers) {
    if (place.entry.drawsIn && !place.entry.drawsIn(m_Pass)) continue;
    // A layer first made here has had no update() or prepare() in this pass, so its first draw()
    // must not rely on them.
    if (OVSkyLayer* layer = layerInUse(place, *this)) layer->draw(visual, m_Pass);
  }
}

// Undoes the choice of target made in drawUniverse, so the conditions in both places must stay in
// step. The plain main view goes straight to the drawable and needs nothing here.
void OVSkyviewES2::finalizeDrawing(int displayType, int vrFrameToUpdate) {
  if (displayType == 4 && m_ShowPickPIP && m_PIPManager) {
    m_PIPManager->updateView(m_PickPIPViewpointID, this, m_DefaultFrameBufferID);
  } else if (displayType == 3 && m_StereoView) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_DefaultFrameBufferID));
    int w = 0, h = 0;
    ov::GLSurface::drawableSize(w, h);
    glViewport(0, 0, w, h);
    drawStereoFrameBufferObjects(vrFrameToUpdate);
  }
}

void OVSkyviewES2::drawStereoFrameBufferObjects(int vrFrameToUpdate) {
  MATRIXD ortho;
  matrixOrthoD(ortho, -1, 1, 0, 1, -100, 100);
  // Mirrored (augmented reality through a viewer), the whole picture turns
  // left for right.
  if (m_Mirrored)
    for (int c = 0; c < 4; ++c) ortho.f[4 * c] = -ortho.f[4 * c];  // x -> -x after the projection
  // The projection spans x from -1 to 1 and y from 0 to 1, so a unit square at the origin fills
  // the right half with offset 0 and the left half with offset -1. Other values keep the last
  // offset. When mirrored, the negated projection also swaps the halves.
  if (vrFrameToUpdate == 1 || vrFrameToUpdate == 5)
    m_EyeOffset = 0;
  else if (vrFrameToUpdate == 2)
    m_EyeOffset = -1.0;
  MATRIXD modelview;
  matrixIdentityD(modelview);
  modelview.f[12] = m_EyeOffset;
  modelview.f[13] = 0;
  modelview.f[14] = 1;
  m_StereoView->draw(modelview, vrFrameToUpdate, ortho);
}

// ============================================================ motion

void OVSkyviewES2::handlePositionUpdates() {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  OVPrefs& prefs = OVPrefs::getObject();
  // The cases stand in order of precedence and the first that holds ends the step: fine pick, then
  // a slew, then a locked object. Momentum and compass get their turn only when none of these
  // applies.
  if (getPickMode() == OVPickModeFine) {
    updateStatusInfo();
    return;
  }
  if (prefs.isOn(OVPrefFlag::Slew) && manager.isSlewing()) {
    manager.updateSlew();
    return;
  }
  if (manager.isLockedOnObject(m_MainViewpointID)) {
    lookangleChanged();
    return;
  }
  if (m_AnimatingMode == kMomentum) momentumSwipe();
  if (prefs.isOn(OVPrefFlag::CompassAiming)) {
    // The compass step sets the mode to kCompass, so the momentum test above fails from then on;
    // with heading only, the swipe is therefore called here.
    if (prefs.isOn(OVPrefFlag::CompassHeadingOnly)) momentumSwipe();
    handleCompassUpdate();
  } else {
    // Compass aiming turned off: the camera is no longer the compass's.
    if (m_AnimatingMode == kCompass) m_AnimatingMode = kIdle;
    lookangleChanged();
  }
}

// Turns nothing itself: it claims the camera for the compass and tells the observers.
// lookangleChanged is not called on this path, as it would replace the aim with the one held in
// m_Rotation.
void OVSkyviewES2::handleCompassUpdate() {
  m_AnimatingMode = kCompass;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::lookangleChangedByCompass);
  updateStatusInfo();
}

void OVSkyviewES2::updateStatusInfo() {
  // Marked on any announcement, so drawRect adds its own only if none has been made by the end of
  // a frame.
  m_StatusAnnounced = true;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::statusChanged);
}

// Derives azimuth and elevation from m_Rotation and gives them to the current viewpoint. The
// rotated z axis yields the azimuth, the rotated y axis the elevation.
void OVSkyviewES2::lookangleChanged() {
  double v[4] = {0, 0, 1, 1};
  matrixTransformVectorD(v, v, m_Rotation);
  const float s = static_cast<float>(std::sqrt(v[0] * v[0] + v[2] * v[2]));
  const float a = std::asin(static_cast<float>(v[0]));
  const float c = std::asin(static_cast<float>(v[2]));
  double az = std::asin(v[2] / static_cast<double>(s));
  // asin covers only -pi/2 to pi/2, so the signs of x and z choose the quadrant, and azimuth grows
  // from +x towards +z. For x = 0.6, z = -0.8, asin gives -0.927 and this case 6.283 - 0.927 =
  // 5.356; for x = -0.6, z = 0.8 the next gives 3.142 - 0.927 = 2.214.
  if (a >= 0 && c < 0)
    az = kTwoPiSingle - std::fabs(az);
  else if (a < 0 && c >= 0)
    az = kPiSingle - std::fabs(az);
  else if (a < 0 && c < 0)
    az = std::fabs(az) + kPiSingle;
  double w[4] = {0, 1, 0, 1};
  matrixTransformVectorD(w, w, m_Rotation);
  // acos gives the tilt without a sign, which the z component supplies. An unturned axis (0, 1, 0)
  // gives 0; (0, 0.866, 0.5) gives 0.524, made -0.524 because z is positive.
  double el = std::acos(w[1]);
  if (w[2] > 0) el = -el;
  OVViewpointManager::getObject().setLookangleAzimuth(OVViewpointManager::kCurrentViewpoint, az, el);
  updateStatusInfo();
}

void OVSkyviewES2::stopMomentumSwipeMotion() {
  m_SkyGesture.reset();
  // The flick's speeds go too, or the sky would drift on after an aim.
  m_xRotateSpeed = m_yRotateSpeed = 0;
  // A finger still on the sky keeps its mode. Otherwise kCompass goes idle too, and the next
  // compass step sets it again.
  if (!m_Touching) m_AnimatingMode = kIdle;
  m_JustUsedMomentumSwipe = false;
}

// ============================================================ notifications

void OVSkyviewES2::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  if (n.name == N::prevSpaceflightTarget) {
    manager.changeTarget(2);
  } else if (n.name == N::nextSpaceflightTarget) {
    manager.changeTarget(1);
  } else if (n.name == N::moveCloserToTarget) {
    manager.jumpAway(0.5);
  } else if (n.name == N::moveFurtherFromTarget) {
    manager.jumpAway(2.0);
  } else if (n.name == N::cloudmapready) {
    // The download thread does no GL work; a context made current there
    // would only be refused.
  } else if (n.name == N::showNekkidPlanets) {
    OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
    const OVSceneBody uranus = scene.getObjectByName("uranus");
    const OVSceneBody neptune = scene.getObjectByName("neptune");
    const OVSceneBody pluto = scene.getObjectByName("pluto");
    // All or none: if one of the three is not found, the others keep their state too, so this
    // never leaves them in different states.
    if (uranus && neptune && pluto) {
      const int state = OVPrefs::getObject().isOn(OVPrefFlag::NakedEyePlanetsOnly) ? OVSolarSystemQueries::kDrawNakedEye
                                                                                   : OVSolarSystemQueries::kDrawDefault;
      scene.setDrawState(uranus, state);
      scene.setDrawState(neptune, state);
      scene.setDrawState(pluto, state);
    }
  } else if (n.name == N::stopOpenGLAnimation) {
    stopAnimation();
  } else if (n.name == N::startOpenGLAnimation) {
    startAnimation();
  } else if (n.name == N::toolbarStartsScrolling) {
    stopMomentumSwipeMotion();
  } else if (n.name == N::showPPIP) {
    m_ShowPickPIP = !m_ShowPickPIP;
    if (m_ShowPickPIP) {
      // The manager is fetched when the picture is turned on, and m_PIPManager stays set after it
      // is turned off; the drawing code therefore tests m_ShowPickPIP as well as the pointer.
      m_PIPManager = OVPIPManager::getObject(true);
      // A picture whose framebuffer could not be made stays off (the
      // manager said so once when it was made).
      if (!m_PIPManager->isUsable()) m_ShowPickPIP = false;
    }
  }
  // "prefsChanged", "slewStart", "slewDone", "showPluto", "slowGLAnimation",
  // "toolbarEndsScrolling", "compassStateChanged" and "setPrimaryViewpoint"
  // change nothing here.
}
