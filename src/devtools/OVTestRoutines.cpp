// offered file: checks a developer runs by hand; no menu row calls them.
// The test harness's library of checks: routines nothing in the program
// calls, run by a developer (or a test) by hand.

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>

#include "astro/MATRIXD.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "devtools/OVCloudStoreTests.h"
#include "devtools/OVTest.h"
#include "devtools/OVZoomView.h"
#include "gfx/CGLTexture3D.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/CGLPlacedImages.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/OVDSOManager.h"
#include "layers/OVDelighterManager.h"
#include "online/OVTwitterFeedController.h"
#include "online/OVVexoManager.h"
#include "online/OVVexoViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ShapeView.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/Visual.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVSplashManager.h"

namespace N = OVNotificationName;

namespace {

// The mean obliquity of the ecliptic at J2000 (radians).
constexpr double kObliquity = 23.4392911 / kDegreesPerRadian;

constexpr char kStatusPost[] = "02:13:18UT Vexo 1; Tel ready";

ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }

bool haveGL() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

// a x b (b acts first).
MATRIXD multiply(const MATRIXD& a, const MATRIXD& b) {
  MATRIXD out{};
  // Elements are stored column by column: row r, column c is f[4 * c + r], so row 1 of column 3 is
  // f[13]. The sums build on the zeros that out{} starts with.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) out.f[4 * c + r] += a.f[4 * k + r] * b.f[4 * c + k];
  return out;
}

// The inverse of any invertible 4x4 matrix (a projection included), by
// Gauss-Jordan elimination with partial pivoting; false when it is singular.
bool invert(const MATRIXD& m, MATRIXD& out) {
  // Each row holds a row of m on the left and the matching row of the identity on the right. The
  // row operations that turn the left half into the identity turn the right half into the inverse.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m.f[4 * c + r];
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    // Takes the row at or below the diagonal with the largest absolute value in this column. A
    // zero on the diagonal alone doesn't make a matrix singular: with the rows (0, 1) and (1, 0) a
    // swap is enough. The large pivot also keeps rounding errors small.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // No usable pivot in the column means no inverse. out has not been written at this point, so
    // the caller's matrix keeps its old contents.
    if (std::fabs(a[pivot][c]) < 1e-300) return false;
    // Swaps whole rows of eight, so the right half stays in step with the left.
    std::swap(a[c], a[pivot]);
    // Copied first, because the loop divides a[c][c] itself along the way; reading it there would
    // divide the later elements by 1. k below is copied for the same reason.
    const double d = a[c][c];
    for (double& v : a[c]) v /= d;
    // Clears column c in the rows above the diagonal as well as below, so no back substitution is
    // needed afterwards.
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double k = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= k * a[c][j];
    }
  }
  // The right half now holds the inverse; it goes back into column order.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.f[4 * c + r] = a[r][c + 4];
  return true;
}

}  // namespace

// ------------------------------------------------------------------ views and windows

void OVTest::testBasicHostedView() {
  // The panel is made once and kept for later calls. When the maker gives none, m_Legend stays
  // null, so the next call asks again.
  if (!m_Legend) m_Legend = OVScreenSlots::makeLegend();
  if (m_Legend)
    m_Legend->show(ov::kit::Screen::main().rootView());
  else
    OV_LOG_INFO("test harness: no mini What's Up legend in this build");
}

void OVTest::testMiniWhatsUp() {
  if (!m_MiniWindow) m_MiniWindow = OVScreenSlots::makeMiniWindow();
  if (m_MiniWindow)
    m_MiniWindow->show(ov::kit::Screen::main().rootView());
  else
    OV_LOG_INFO("test harness: no mini What's Up window in this build");
}

void OVTest::testNSN(ov::Dict& info) {
  // Writes into the caller's own dictionary: these four keys are replaced, and whatever else the
  // caller put there goes out with the post.
  info["originX"] = 100;
  info["originY"] = 100;
  info["width"] = 320;
  info["height"] = 480;
  center().post(N::showNSNList, info);
}

void OVTest::testBezierPath(const std::shared_ptr<ov::kit::View>& view) {
  if (!view) return;
  // The shape view stays in the view of the first call, at the size that view had then. On later
  // calls the argument is only checked for null.
  if (!m_BezierView) {
    m_BezierView = std::make_shared<ov::kit::ShapeView>(view->bounds());
    m_BezierView->setStrokeColor(ov::kit::Color::rgba(1, 0, 0));
    m_BezierView->setFillColor(ov::kit::Color::clear());
    m_BezierView->setLineWidth(1);
    view->addSubview(m_BezierView);
  }
  // The ends of all four lines depend on k: three add it to their y, the third line subtracts it.
  // At step 10 they are (600, 60), (400, 260), (450, 350) and (400, 460). The path is built afresh
  // at each call and replaces the one before.
  const float k = static_cast<float>(m_BezierStep);
  ov::kit::Path path;
  static const float kDashes[] = {2, 6, 4, 2};
  // The 4 is the length of kDashes and has to change with it.
  path.setLineDash(kDashes, 4, 3);
  path.moveTo({100, 150});
  path.lineTo({600, 50 + k});
  path.moveTo({150, 250});
  path.lineTo({400, 250 + k});
  path.moveTo({200, 350});
  path.lineTo({450, 360 - k});
  path.moveTo({250, 380});
  path.lineTo({400, 450 + k});
  m_BezierView->setPath(path);
  // Runs from 0 to 149 and then back to 0, so the figure repeats after 150 calls.
  m_BezierStep = (m_BezierStep + 1) % 150;
}

void OVTest::testCustomDialog() {
  OVError::alertTwoButtons(nullptr, "Title: Hey Now!", "this is the message", "Button One", "Button Two", nullptr);
}

void OVTest::testAlertController() { OVError::alert("Test Alert", "this is the message", "OK"); }

void OVTest::testVexoManager(const std::shared_ptr<ov::kit::View>& view) {
  OVVexoManager::getObject().addToView(view);
  OVPrefs::getObject().turnOn(OVPrefFlag::ObservatoryNews);
  OVVexoManager::getObject().setCurrentState();
}

void OVTest::testSplashScreen(const std::shared_ptr<ov::kit::View>& view) {
  if (!view) return;
  // screenBounds fills both values, but only the height goes into the choice of layout.
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  auto splash = std::make_shared<OVSplashViewController>(OVSplashViewController::layoutName(getDeviceClass(), h));
  view->addSubview(splash->view());
  // The controller rides with the timer until the view goes.
  ov::RunLoop::main().scheduleTimer(5.0, false, [splash](ov::Timer&) { splash->view()->removeFromSuperview(); });
}

void OVTest::testObservatoryStatusPost(const std::shared_ptr<ov::kit::View>& view) {
  // A null view skips the panel but not the post below. The flag then stays false, so a later call
  // with a view still adds the panel.
  if (!m_ObservatoryPanelShown && view) {
    m_ObservatoryPanelShown = true;
    view->addSubview(OVVexoViewController::shared()->view());
  }
  const OVVexoStatusRecord status = OVTwitterFeedController::parseVexoStatus(kStatusPost, "vexo1obs");
  // The post carries the message twice: the raw text and the record parsed from it. The screen
  // name matches the one given to the parser.
  center().post(N::vexoStatusUpdate, ov::Dict{{"screen_name", "vexo1obs"}, {"text", kStatusPost}, {"status", status}});
}

void OVTest::testUIViewTinting(const std::shared_ptr<ov::kit::View>& view) {
  // The flag is set only once there is a view, so a call with null doesn't use up the single run.
  if (m_TintingShown || !view) return;
  m_TintingShown = true;
  // A missing picture is logged, but its image view is added all the same. Capturing by reference
  // is enough, since the lambda is called only inside this method.
  auto tinted = [&](const char* image, ov::kit::Rect frame, ov::kit::Color tint) {
    auto v = std::make_shared<ov::kit::ImageView>(ov::kit::Bitmap::named(image), frame);
    if (!v->image()) OV_LOG_INFO("test harness: no image %s", image);
    v->setTemplate(true);
    v->setTintColor(tint);
    view->addSubview(v);
  };
  view->setTintColor(ov::kit::Color::rgba(0, 0, 1));
  // The frames sit edge to edge: the first ends at x = 100 + 256 = 356, where the second begins.
  // Each has a tint of its own, different from the blue set on the parent.
  tinted(kTintImageA, {100, 250, 256, 256}, ov::kit::Color::rgba(0.5f, 0, 0.5f));
  tinted(kTintImageB, {356, 250, 256, 256}, ov::kit::Color::rgba(1, 0, 1));
}

void OVTest::testZoomView(const std::shared_ptr<ov::kit::View>& view) {
  // A loupe counts as up while it has a superview. Once it has been removed, the next call builds
  // a new one in place of the old.
  if (!view || (m_ZoomView && m_ZoomView->superview())) return;
  m_ZoomView = std::make_shared<OVZoomView>(ov::kit::Rect{10, 20, 150, 150});
  m_ZoomView->setZoomScale(2);
  m_ZoomView->setDragingEnabled(true);
  m_ZoomView->setBorderWidth(1);
  m_ZoomView->setBorderColor(ov::kit::Color::black());
  // Half of the 150-point side, which makes the square a circle; change it together with the
  // frame.
  m_ZoomView->setCornerRadius(75);
  view->addSubview(m_ZoomView);
}

// ------------------------------------------------------------------ the sky and the camera

bool OVTest::testSFModeRADec(Direction& out) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  float jupiter[3];
  // The scene is asked for first, and jupiter holds a position only when getWorldPosition answers
  // true.
  if (!scene.hasScene() || !scene.getWorldPosition("jupiter", jupiter)) {
    OV_LOG_INFO("SFMode RA//Dec test: no solar system");
    return false;
  }
  double cx = 0, cy = 0, cz = 0;
  OVViewpointManager::getObject().getWorldLocation(0, cx, cy, cz);
  out.x = jupiter[0] - cx;
  out.y = jupiter[1] - cy;
  out.z = jupiter[2] - cz;
  // The scene is y up: ecliptic x, y, z = scene x, -z, y.
  const double ex = out.x, ey = -out.z, ez = out.y;
  const double r = std::sqrt(ex * ex + ey * ey + ez * ez);
  // A zero distance has no direction and would divide by zero below. x, y and z of out are already
  // written by then, the angles are not.
  if (r == 0) return false;
  // Heading and elevation are measured against the ecliptic. The heading is left in the range -180
  // to 180 degrees, unlike ra below, which is wrapped to positive values.
  out.heading = std::atan2(ey, ex) * kDegreesPerRadian;
  out.elevation = std::asin(ez / r) * kDegreesPerRadian;
  // Turns ecliptic axes into equatorial ones by rotating about x, the axis both share. The
  // ecliptic pole (0, 0, 1) becomes about (0, -0.398, 0.917), which is RA 270 and Dec 66.56
  // degrees.
  const double qy = ey * std::cos(kObliquity) - ez * std::sin(kObliquity);
  const double qz = ey * std::sin(kObliquity) + ez * std::cos(kObliquity);
  // atan2 answers from -pi to pi; adding a full turn and taking the remainder gives 0 up to 2 pi,
  // so -90 degrees becomes 270.
  out.ra = std::fmod(std::atan2(qy, ex) + 2 * M_PI, 2 * M_PI);
  out.dec = std::asin(qz / r);
  OV_LOG_INFO("SFMode RA//Dec test: (%.4f, %.4f, %.4f) heading %.3f elevation %.3f: %s", out.x, out.y, out.z,
              out.heading, out.elevation, OVUtilsAngle::getRADecFormatted(out.ra, out.dec).c_str());
  return true;
}

void OVTest::testGSC() {
  if (!haveGL()) {
    OV_LOG_INFO("test harness: no GL context, so the guide-star catalogue is not started");
    return;
  }
  // Keeps the answer of initialize, so a start that failed is tried again at the next call and one
  // that worked is not repeated.
  if (!m_GSCStarted) m_GSCStarted = CGLHubbleGSC::getHubbleGSC().initialize();
}

void OVTest::testRoadster() {
  OVPrefs::getObject().turnOn(OVPrefFlag::RoadsterMarker);
  OVDelighterManager* marker = OVDelighterManager::getObject(true);
  // The location is set before center(), so that the view is aimed at the new place.
  marker->setLocation("Tesla", 0, 0);
  marker->center();
}

void OVTest::testLock() {
  OVPrefs::getObject().turnOff(OVPrefFlag::Slew);
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  // Works as a toggle: which branch runs depends on the lock found now, not on the previous call
  // of this routine.
  if (viewpoints.isLockedOnObject(OVViewpointManager::kMainViewpointID)) {
    viewpoints.unlockFromObject(OVViewpointManager::kMainViewpointID);  // posts "unlockedFromTarget"
  } else {
    // The angles are radians written as strings: 1.4137 is 81 degrees or 5h 24m of right
    // ascension, and -0.010472 is -0.6 degrees.
    const ObjectRecord orion{{"bestname", "Orion"}, {"raRads", "1.4137"}, {"decRads", "-0.010472"}};
    viewpoints.lockOnObject(orion, OVViewpointManager::kMainViewpointID);  // posts "lockedTarget"
  }
}

void OVTest::testGotoSunForShadowMap() {
  // The idiom is set before the post, so a listener that switches to the viewpoint finds it
  // already prepared.
  OVViewpointManager::getObject().setViewpointIdiom(OVViewpointManager::kSpareViewpointID, 6);
  center().post(N::setPrimaryViewpoint, ov::Dict{{"setPrimaryViewpoint", 1}});
}

void OVTest::testFreeflight(int64_t idiom, const std::string& target) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  // The idiom only picks the branch here; its number is not handed on to the viewpoint manager.
  if (idiom == OVViewpointNew::kHover) {
    const OVSceneBody body = scene.getObjectByName(target);
    if (!body) {
      OV_LOG_INFO("test harness: no body %s to hover over", target.c_str());
    } else {
      // The distance follows the body's size: a shown radius of 0.5 gives 2.0. The current hover
      // scale is passed back unchanged.
      const double r = scene.getRadiusInUnits(body, OVSolarSystemQueries::kUnitScene, true);
      viewpoints.setHoverParameters(0, target, 4 * r, viewpoints.getHoverScale(), true);
    }
  } else {
    // One number sets both the hover scale and the offset along x, which is 6 * s: 1.2 scene units
    // for "saturn", 0.03 for other targets. The name has to match exactly, in lower case.
    const double s = target == "saturn" ? 0.2 : 0.005;
    viewpoints.setHoverScale(s);
    float p[3];
    if (scene.getWorldPosition(target, p))
      viewpoints.setFreeflightParameters(0, p[0] + 6 * s, p[1], p[2], true);
    else
      OV_LOG_INFO("test harness: no body %s to fly to", target.c_str());
  }
  // Runs after a missing body too, so the title is posted in every case.
  testSetDebugTitle();
}

void OVTest::testSpaceflight() {
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  // Takes two steps: a call outside idiom 6 only switches to it, and the hover over the Moon waits
  // for a call that finds idiom 6 already set.
  if (viewpoints.getViewpointIdiom(0) == 6)
    viewpoints.setHoverParameters(0, "moon", -10, 1, true);
  else
    viewpoints.setViewpointIdiom(0, 6);
  testSetDebugTitle();
}

void OVTest::testSetDebugTitle() {
  // The two flags are read through different objects, OVPrefs and OVPrefsManager. The "Freeflight"
  // suffix follows the DebugTitle flag, not the idiom the viewpoint is in.
  const bool chart = OVPrefs::getObject().isOn(OVPrefFlag::ChartMode);
  const bool freeflight = OVPrefsManager::getObject().isOn(OVPrefFlag::DebugTitle);
  const std::string title =
      std::string("Orvane (") + (chart ? "Chart" : "Local") + (freeflight ? " - Freeflight" : "") + ")";
  center().post(N::setTitleString, ov::Dict{{"title", title}});
}

std::array<double, 4> OVTest::testScreenCoords(const Visual& visual) {
  // With w = 1 the matrices' translations count; with w = 0 they would drop out. The result is
  // left undivided, because an ordinary perspective projection gives the eye's own point w = 0.
  const double origin[4] = {0, 0, 0, 1};
  double eye[4], clip[4];
  matrixTransformVectorD(eye, origin, visual.modelview);
  matrixTransformVectorD(clip, eye, visual.projection);
  OV_LOG_INFO("screen coords test: (%.6f, %.6f, %.6f, %.6f)", clip[0], clip[1], clip[2], clip[3]);
  return {clip[0], clip[1], clip[2], clip[3]};
}

bool OVTest::testScreenToRADec(const Visual& visual, const CGLStarGlobeTerravue* starGlobe, ScreenRoundTrip& out) {
  // The model-view acts first, then the projection. Joining them lets a single inverse undo both.
  const MATRIXD toClip = multiply(visual.projection, visual.modelview);
  MATRIXD back;
  const double point[4] = {kScreenTestPoint[0], kScreenTestPoint[1], kScreenTestPoint[2], 1};
  double clip[4];
  matrixTransformVectorD(clip, point, toClip);
  // w is tested before the division below, and back is filled only when invert answers true.
  if (clip[3] == 0 || !invert(toClip, back)) {
    OV_LOG_INFO("screen to RA/Dec test: the frame's matrices give no way back");
    return false;
  }
  // Dividing by w loses nothing that matters: back then gives the scene point scaled by 1 / w,
  // with 1 / w in p[3]. For w = 2 that is (x/2, y/2, z/2, 1/2), and dividing by p[3] restores x, y
  // and z.
  double p[4] = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3], 1};  // the screen, normalised
  matrixTransformVectorD(p, p, back);
  if (p[3] == 0) return false;
  const double x = p[0] / p[3], y = p[1] / p[3], z = p[2] / p[3];
  const double r = std::sqrt(x * x + y * y + z * z);
  if (r == 0) return false;
  // For kScreenTestPoint, atan2 gives about -36.2 degrees, wrapped to 323.8; the declination comes
  // to about -76.0. A correct round trip should log values close to these.
  out.ra = std::fmod(std::atan2(y, x) + 2 * M_PI, 2 * M_PI);
  // Rounding can push z / r just past 1 near a pole, where asin would answer NaN; the clamp
  // prevents that.
  out.dec = std::asin(std::clamp(z / r, -1.0, 1.0));
  // Scales the direction to the sky sphere's radius. The test point already lies about 23936 from
  // the origin, so on a sphere of that radius it should come back nearly unchanged.
  out.sphere[0] = CGLStarGlobeTerravue::kSkyRadius * x / r;
  out.sphere[1] = CGLStarGlobeTerravue::kSkyRadius * y / r;
  out.sphere[2] = CGLStarGlobeTerravue::kSkyRadius * z / r;
  OV_LOG_INFO("screen to RA/Dec test: %s, on the sphere (%.3f, %.3f, %.3f)",
              OVUtilsAngle::getRADecFormatted(out.ra, out.dec).c_str(), out.sphere[0], out.sphere[1], out.sphere[2]);
  ExtendedStarRecordBytes record{};
  // A null globe is allowed: the && skips the read and starRead is false. Neither a missing globe
  // nor a missing star changes the answer, which is true once the matrices have worked.
  out.starRead = starGlobe && starGlobe->readExtendedRecord(kScreenTestStar, record);
  if (!starGlobe)
    OV_LOG_INFO("screen to RA/Dec test: no star globe");
  else if (!out.starRead)
    OV_LOG_INFO("screen to RA/Dec test: no star %lld", static_cast<long long>(kScreenTestStar));
  return true;
}

bool OVTest::testDrawSkyImage(const MATRIXD& modelview, const MATRIXD& projection) {
  if (!haveGL()) {
    OV_LOG_INFO("test harness: no GL context, so the sky image is not drawn");
    return false;
  }
  // Made and given its corners once. If the picture can't be loaded, m_SkyImage stays null and the
  // next call tries again.
  if (!m_SkyImage) {
    m_SkyImage = CGLTexture3D::initWithImageName(kSkyTestImage, "defaultShader", 1.0);
    if (!m_SkyImage) {
      OV_LOG_INFO("test harness: no image %s", kSkyTestImage);
      return false;
    }
    const ov::Dict corners{{"ll_ra", 100.0}, {"ll_dec", -12.0}, {"ul_ra", 90.0}, {"ul_dec", 22.0},
                           {"lr_ra", 79.5},  {"lr_dec", -16.5}, {"ur_ra", 60.0}, {"ur_dec", 11.0}};
    CGLPlacedImages::setCornersToRectCoordsES2(*m_SkyImage, corners);
  }
  // Set at every call, so changes made meanwhile through skyTestImage() don't carry over into this
  // draw.
  m_SkyImage->show();
  m_SkyImage->setColor(1, 0, 1, 1);
  m_SkyImage->setMaxIntensity(0.5);
  m_SkyImage->draw(modelview, projection, -1);
  return true;
}

int OVTest::testSQLite() { return OVDSOManager::getObject().testLoadMessier(); }

// ------------------------------------------------------------------ data

void OVTest::updateDSODatabase(OVDatabaseManager& catalogue) { catalogue.updateDSODatabase(); }

void OVTest::generateConstellationDatabase(OVDatabaseManager& catalogue) { catalogue.generateConstellationDatabase(); }

void OVTest::generateNamedStarDatabase(OVDatabaseManager& catalogue) { catalogue.generateNamedStarDatabase(); }

void OVTest::testCloudStore(int which, const OVTestStores& stores) {
  // Returns void, so "return missing(...)" below logs and leaves in one statement, before the null
  // store could be dereferenced.
  auto missing = [which](const char* store) {
    OV_LOG_WARN("cloud-store test %d: no %s named, so nothing is written", which, store);
  };
  switch (which) {
    case 0:
      if (!stores.center) return missing("notification centre");
      stores.center->post(N::setFavorite, ov::Dict{{"name", "M42"}, {"uuid", 171717}, {"rating", 1.234}});
      break;
    case 1:
      if (!stores.cloud) return missing("cloud database");
      OVCloudStoreTests::testFetchRecords(*stores.cloud);
      break;
    case 2:
      // The file is named by a string, not a pointer, so an empty one stands for a store not
      // given.
      if (stores.keyValueFile.empty()) return missing("key-value file");
      OVCloudStoreTests::testKeyValueStore(stores.keyValueFile, 0);
      break;
    case 3:
      if (!stores.userDatabase) return missing("user database");
      OVCloudStoreTests::testSaveRestoreFavorites(*stores.userDatabase, 0);
      break;
    // Any other number ends here without a log line.
    default: break;
  }
}
