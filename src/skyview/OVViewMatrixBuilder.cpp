#include "skyview/OVViewMatrixBuilder.h"

#include "astro/OVAstroLib.h"
#include "astro/OVPrecession.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/MATRIX.h"
#include "skyview/OVSpaceflightManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr double kPiSingle = 3.1415927410125732;
constexpr double kNear = static_cast<double>(0.0005f);
constexpr double kFar = 25000;

MATRIXD product(const MATRIXD& a, const MATRIXD& b) {
  MATRIXD out;
  matrixMultiplyD(out, a, b);
  return out;
}

MATRIXD translation(double x, double y, double z) {
  MATRIXD t;
  matrixIdentityD(t);
  t.f[12] = x;
  t.f[13] = y;
  t.f[14] = z;
  return t;
}

}  // namespace

void OVViewMatrixBuilder::getCumulativeAzElRotationMatrix(int32_t viewpointID, MATRIXD& r, OVHoverTarget& hover) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  if (manager.isLockedOnObject(OVViewpointManager::kMainViewpointID)) manager.aimAtLockedObject();
  hover.filled = false;
  hover.distance = 0;
  hover.position = {};
  double az = 0, el = 0;
  manager.getLookangleTarget(viewpointID, nullptr, az, el, &hover);
  MATRIXD x, y;
  matrixRotateXD(x, el);
  matrixRotateYD(y, -(az + kAzimuthOffset));
  matrixMultiplyD(r, x, y);
}

void OVViewMatrixBuilder::getLatLongDiurnalMatrix(MATRIXD& l) {
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
  m_LatitudeDegrees = static_cast<double>(lat) * kDegreesPerRadian;
  m_LST = getSkyLST();
  MATRIXD z, y;
  matrixRotateZD(z, (90 - m_LatitudeDegrees) / kDegreesPerRadian);
  matrixRotateYD(y, -(kPiSingle - static_cast<double>(m_LST)));
  matrixMultiplyD(l, z, y);
}

void OVViewMatrixBuilder::getDiurnalMatrix(MATRIXD& d) {
  MATRIXD z, y;
  matrixRotateZD(z, 0);
  matrixRotateYD(y, 0);
  matrixMultiplyD(d, z, y);
}

void OVViewMatrixBuilder::getWorldLocation(int32_t viewpointID, Vec3D& w) {
  OVViewpointManager::getObject().getWorldLocation(viewpointID, w.x, w.y, w.z);
  w = {-w.x, -w.y, -w.z};
}

void OVViewMatrixBuilder::getShadowWorldLocation(int32_t viewpointID, Vec3D& w) {
  OVViewpointManager::getObject().getShadowWorldLocation(viewpointID, w.x, w.y, w.z);
  w = {-w.x, -w.y, -w.z};
  m_ShadowWorldLocation = w;
}

double OVViewMatrixBuilder::setHoverPosition(int32_t viewpointID, const OVHoverTarget& hover, Vec3D& centroid,
                                             Vec3D& cameraWorldLocation, Vec3D& cameraOffset, const MATRIXD& rc) {
  centroid = {-hover.position.x, -hover.position.y, -hover.position.z};
  const double d = hover.distance;
  MATRIXD inverse;
  matrixInverseAffineD(inverse, rc);
  cameraOffset = {d * inverse.f[8], d * inverse.f[9], d * inverse.f[10]};
  cameraWorldLocation = {cameraOffset.x - centroid.x, cameraOffset.y - centroid.y, cameraOffset.z - centroid.z};
  OVViewpointManager::getObject().setWorldLocation(viewpointID, cameraWorldLocation.x, cameraWorldLocation.y,
                                                   cameraWorldLocation.z);
  m_HoverCameraLocation = cameraWorldLocation;
  return -d;
}

OVViewportRect OVViewMatrixBuilder::getProjectionMatrixD(int displayType, int drawableWidth, int drawableHeight,
                                                         MATRIXD& p) {
  if (displayType == 3 && m_Stereo) return m_Stereo->getProjectionMatrixD(p, drawableWidth, drawableHeight);
  // A stereo eye without the stereo renderer is drawn like the main view.
  const int32_t viewpoint = (displayType == 1 || displayType == 3) ? OVViewpointManager::kMainViewpointID
                                                                   : OVViewpointManager::kPickPIPViewpointID;
  return getProjectionMatrixForViewpointD(viewpoint, drawableWidth, drawableHeight, p);
}

OVViewportRect OVViewMatrixBuilder::getProjectionMatrixForViewpointD(int32_t viewpointID, int drawableWidth,
                                                                     int drawableHeight, MATRIXD& p) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  const float fov = static_cast<float>(manager.getFOV(viewpointID, 2));
  OVViewportRect viewport;
  if (viewpointID == manager.getPickPIPViewpointID())
    manager.getPIPFrameBufferSize(viewport.width, viewport.height);
  else
    viewport = {0, 0, drawableWidth, drawableHeight};
  // A window shrunk to nothing keeps a finite projection.
  const float aspect =
      viewport.height > 0 ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f;
  matrixPerspectiveD(p, false, fov, aspect, kNear, kFar);
  return viewport;
}

void OVViewMatrixBuilder::initVisual(Visual& visual) {
  matrixRotateXD(visual.equatorToEcliptic, kObliquity);
  matrixRotateXD(visual.eclipticToEquator, -kObliquity);
}

const MATRIXD& OVViewMatrixBuilder::precession() {
  const double jd = getAstroJulianDate();
  if (jd != m_PrecessionJulianDate) {
    precessionMatrixJ2000ToDateD(m_Precession, jd);
    m_PrecessionJulianDate = jd;
  }
  return m_Precession;
}

OVViewportRect OVViewMatrixBuilder::buildVisual(Visual& visual, int32_t viewpointID, int displayType,
                                                int vrFrameToUpdate, int drawableWidth, int drawableHeight) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  manager.setCurrentVisual(&visual);
  const bool hoverMode = manager.isHoverMode(viewpointID);
  const bool shadowMode = manager.isShadowMode(viewpointID);
  const int64_t frame = manager.getVisualFrameOfReference(viewpointID);

  // 1. R, and L with Rc in the local-horizon frame.
  MATRIXD r, rc;
  getCumulativeAzElRotationMatrix(viewpointID, r, m_Hover);
  if (frame == OVViewpointNew::kLocalHorizon) {
    getLatLongDiurnalMatrix(visual.latLongDiurnal);
    matrixMultiplyD(rc, r, visual.latLongDiurnal);
  } else {
    rc = r;
  }

  // 2. The hover distance or the camera position.
  Vec3D w, centroid;
  double h = 0;
  if (hoverMode) {
    Vec3D cameraLocation, cameraOffset;
    h = setHoverPosition(viewpointID, m_Hover, centroid, cameraLocation, cameraOffset, rc);
    m_HoverDistance = h;
    OVSpaceflightManager::getObject().setShadowOffsets(cameraOffset.x, cameraOffset.y, cameraOffset.z);
  } else if (shadowMode) {
    getShadowWorldLocation(viewpointID, w);
  } else {
    getWorldLocation(viewpointID, w);
  }
  MATRIXD t;
  if (displayType == 3 && m_Stereo)
    m_Stereo->getTranslationMatrixD(t, viewpointID, vrFrameToUpdate, m_HoverDistance, rc, w);
  else
    t = hoverMode ? translation(0, 0, h) : translation(w.x, w.y, w.z);
  // A hover view turns the scene about the target (the centroid brings the
  // target to the origin first), then pushes it back by the hover distance:
  // the target sits on the view axis, the camera where the placement put it.
  const MATRIXD v =
      hoverMode ? product(product(t, r), translation(centroid.x, centroid.y, centroid.z)) : product(rc, t);

  // 3. P and the viewport.
  MATRIXD p;
  const OVViewportRect viewport = getProjectionMatrixD(displayType, drawableWidth, drawableHeight, p);

  // 4.-6. The products and the record.
  initVisual(visual);
  const MATRIXD& e = visual.equatorToEcliptic;
  const MATRIXD& e2 = visual.eclipticToEquator;
  const MATRIXD prc = product(p, rc);
  visual.equatorToEclipticMVP = product(product(prc, e), t);
  visual.eclipticToEquatorMVP = product(product(prc, e2), t);
  visual.modelviewProjection = product(p, v);
  visual.cumulativeRotation = rc;
  visual.projection = p;
  visual.hoverDistance = m_HoverDistance;
  visual.translation = t;
  visual.equatorToEclipticCopy = e;
  visual.eclipticToEquatorCopy = e2;
  visual.azElRotation = r;
  visual.modelview = v;
  getDiurnalMatrix(visual.diurnal);

  // 7. The frame's own matrices. The sky sphere stands around the eye
  // wherever the camera is: its model-views turn and never move, so a star
  // keeps its place on the screen while the camera flies (the sky's radius,
  // 23936 scene units, is only a few times Neptune's distance).
  if (frame == OVViewpointNew::kEcliptic) {
    visual.eclipticDiurnalMVP = product(product(product(product(p, r), visual.diurnal), e2), t);
    visual.frameObliquity = e;
    visual.celestialModelview = product(rc, e);
  } else {
    visual.celestialModelview = rc;
    visual.frameObliquity = e2;
  }
  visual.eclipticModelview = product(visual.celestialModelview, e2);

  // J2000 catalogue positions: precessed to the date first.
  visual.catalogueModelview = product(visual.celestialModelview, precession());
  visual.catalogueMVP = product(p, visual.catalogueModelview);
  visual.precessionJulianDate = m_PrecessionJulianDate;
  return viewport;
}
