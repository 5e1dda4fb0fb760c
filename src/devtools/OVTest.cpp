/*
 * Turns posted notification names into developer checks. The constructor subscribes one observer
 * for five names; its block passes each notification to handleNotifications, which compares the
 * name and calls the matching routine. The sprite texture and the flare that draws it are kept in
 * the object, made at the first draw that finds a GL context. The placement tool's opener sits in
 * a file-local struct instead, so other code can set it without making the OVTest object.
 */
#include "devtools/OVTest.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include "astro/OVUtilsAngle.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/CGLTexture3D.h"
#include "layers/CGLCometCollection.h"
#include "layers/CGLFlare.h"
#include "platform/foundation/Singleton.h"
#include "ui/OVScreenSlots.h"
#include "platform/kit/ShapeView.h"

#include "core/OVNotificationName.h"
#include "core/OVSounds.h"
#include "core/OVSupervisor.h"
#include "platform/foundation/Log.h"

namespace N = OVNotificationName;

namespace {

constexpr double kCometTestJD = 2443502.5;

struct Harness {
  OVTest::Opener placementTool;
  bool placementToolMissingLogged = false;
};

// Built at the first call, so an opener set during another file's static initialisation still
// finds it ready.
Harness& harness() {
  static Harness h;
  return h;
}

}  // namespace

OVTest& OVTest::getObject() {
  return ov::Singleton<OVTest>::get([] { return new OVTest(); });
}

OVTest* OVTest::existing() { return ov::Singleton<OVTest>::existing(); }  // offered

void OVTest::registerWithSupervisor() {
  // Registering makes nothing; the object is made when the supervisor runs this block.
  OVSupervisor::registerManagerMaker(OVSupervisor::Slot::TestHarness, [] { OVTest::getObject(); });
}

void OVTest::resetForTesting() {
  ov::Singleton<OVTest>::reset();
  // The opener and the logged-once flag live outside the singleton, so dropping the object alone
  // would leave both in place.
  harness() = Harness{};
}

void OVTest::setPlacementToolOpener(Opener opener) { harness().placementTool = std::move(opener); }

OVTest::OVTest() {
  m_Observer.observe(
      {N::testSomethingA, N::testSomethingB, N::testSomethingC, N::adjustSkyImageTool, N::closeMiniWhatsUp},
      [this](const ov::Notification& n) { handleNotifications(n); });
}

OVTest::~OVTest() = default;

void OVTest::handleNotifications(const ov::Notification& notification) {
  const std::string_view name = notification.name;
  if (name == N::testSomethingA) {
    testComet();
  } else if (name == N::testSomethingB) {
    testHaptic();
  } else if (name == N::adjustSkyImageTool) {
    testDSOSkyImageAdjustTool();
  }
  // "testSomethingC" and "closeMiniWhatsUp" are heard and do nothing.
}

// ------------------------------------------------------------------ the names' routines

void OVTest::testComet() {
  double ra = 0, dec = 0;
  // ra and dec are logged only when calcPosition answers true; the sprite test below runs either
  // way.
  if (CGLCometCollection::getObject().calcPosition(kCometTestJD, ra, dec))
    OV_LOG_INFO("test harness: the comet at JD %.1f: %s", kCometTestJD,
                OVUtilsAngle::getRADecFormatted(ra, dec).c_str());
  else
    OV_LOG_INFO("test harness: the comet has no position at JD %.1f", kCometTestJD);
  testCGTexture2D();
}

bool OVTest::testCGTexture2D() {
  // Checked before anything is made, because the texture, the flare and the gl calls below need a
  // current context.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    OV_LOG_INFO("test harness: no GL context, so the sprite test draws nothing");
    return false;
  }
  if (!m_SpriteFlare) {
    m_Sprite = CGLTexture2D::initWithImageFile(kSpriteImage, 1);
    m_SpriteFlare = CGLFlare::make(1, m_Sprite, 16, 0, 1, 0, 1, 1);
  }
  m_Sprite->setMainIntensity(1.0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  {
    // The braces end this group's lifetime before the second group is made, so the two don't nest.
    CGLDebugGroup group("Drawing SMALL cursor image");
    m_SpriteFlare->drawFlareAt({100, 400}, {500, 500}, 1, 1);
  }
  CGLDebugGroup after("Drawing LARGE cursor image");
  return true;
}

void OVTest::testHaptic() { OVSounds::getObject().bounce(0); }

void OVTest::testDSOSkyImageAdjustTool() {
  Harness& h = harness();
  // An opener set later is picked up at the next call; the flag only limits the log line to one
  // until resetForTesting.
  if (h.placementTool) {
    h.placementTool();
  } else if (!h.placementToolMissingLogged) {
    h.placementToolMissingLogged = true;
    OV_LOG_INFO("test harness: the sky-image placement tool is not in this build");
  }
}
