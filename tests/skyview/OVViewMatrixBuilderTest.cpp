// The matrices of a drawn view: the look and horizon rotations, the record's
// members per frame of reference, hover views, projections and viewports,
// the catalogue (J2000) matrices and the stereo slot.

#include "SkyviewFixture.h"
#include "astro/OVPrecession.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "support/AllocationCounter.h"

using namespace skytest;

namespace {

// Compares element by element with non-fatal checks, so one run reports each element that is off.
// A tolerance of 0 demands equal values. The tests use it where the builder must do the same
// arithmetic, and a small tolerance where products may be grouped differently and so round
// differently.
void expectMatrix(const MATRIXD& actual, const MATRIXD& expected, double tolerance, const std::string& what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.f[i], expected.f[i], tolerance) << what << " element " << i;
}

// Returns a x b in the matrix library's order: the right factor acts on a point first. In times(R,
// T) the point is moved, then turned, so swapping the arguments changes the expected result.
MATRIXD times(const MATRIXD& a, const MATRIXD& b) {
  MATRIXD out;
  matrixMultiplyD(out, a, b);
  return out;
}

MATRIXD rotationY(double a) {
  MATRIXD m;
  matrixRotateYD(m, a);
  return m;
}

MATRIXD rotationZ(double a) {
  MATRIXD m;
  matrixRotateZD(m, a);
  return m;
}

// A stereo renderer that shifts each eye and draws into the left half.
class ScriptedEyes : public OVStereoEyes {
 public:
  int translations = 0;
  // Here w is already the negated camera position, so it goes into the translation as it is. With
  // the camera at x = 147.1, frame 2 gets -147.1 + 0.00025 = -147.09975.
  void getTranslationMatrixD(MATRIXD& out, int32_t, int frame, double, const MATRIXD&, const Vec3D& w) override {
    ++translations;
    matrixIdentityD(out);
    out.f[12] = w.x + (frame == 2 ? 0.00025 : 0);
    out.f[13] = w.y;
    out.f[14] = w.z;
  }
  // The aspect is that of half the screen: for 1000 x 500 it is 0.5 * 1000 / 500 = 1, matching the
  // returned 500 x 500 viewport. The leading 0.5 keeps the division in floating point.
  OVViewportRect getProjectionMatrixD(MATRIXD& out, int w, int h) override {
    matrixPerspectiveD(out, false, 0.6, 0.5 * w / h, 0.0001, 25000);
    return {0, 0, w / 2, h};
  }
};

}  // namespace

TEST_F(SkyviewTest, LookRotationHasAQuarterTurnAndHorizonRotationFollowsLatitude) {
  OVViewMatrixBuilder builder;
  OVHoverTarget hover;
  MATRIXD r;
  vm().setLookangles(0, 0, 0);
  builder.getCumulativeAzElRotationMatrix(0, r, hover);
  expectMatrix(r, rotationY(-M_PI / 2), 0, "R(0, 0)");  // a right angle

  struct Case {
    float latitude, lst;
    MATRIXD expected;
  };
  // Pi rounded to single precision, about 8.7e-8 above the double value. The expected Y turns
  // start from it: a sidereal time of 1.25 gives -(3.14159274 - 1.25), about -1.8916.
  const float piSingle = 3.1415927410125732f;
  const Case cases[] = {
      {static_cast<float>(M_PI / 2), 1.25f, rotationY(-(static_cast<double>(piSingle) - 1.25f))},
      {0.0f, 4.0f, times(rotationZ(M_PI / 2), rotationY(-(static_cast<double>(piSingle) - 4.0f)))},
  };
  for (const Case& c : cases) {
    placeAt(c.latitude, 0.3f, c.lst);
    MATRIXD l;
    builder.getLatLongDiurnalMatrix(l);
    // At the pole the tilt about Z vanishes and the sidereal turn about Y remains; at the equator
    // the tilt is a full quarter turn. The float pi / 2 misses the true pole by about 4.4e-8,
    // which the tolerance absorbs.
    expectMatrix(l, c.expected, 1e-7, "latitude " + std::to_string(c.latitude));
    EXPECT_EQ(builder.siderealTime(), c.lst);
    EXPECT_NEAR(builder.observerLatitudeDegrees(), c.latitude * 57.29577951308232, 1e-12);
  }
}

TEST_F(SkyviewTest, TheRecordOfAHorizonViewKeepsTheSkyAtInfinity) {
  OVViewMatrixBuilder builder;
  Visual visual;
  vm().moveEyepointHome();  // the camera stands on the Earth, far from the origin
  vm().setLookangles(0, 1.2, 0.4);
  const OVViewportRect viewport = builder.buildVisual(visual, 0, 1, 0, 800, 600);
  EXPECT_EQ(viewport, (OVViewportRect{0, 0, 800, 600}));
  EXPECT_EQ(vm().getCurrentVisual(), &visual);

  // The two obliquity matrices must undo each other, so their product is compared with the
  // identity.
  expectMatrix(
      times(visual.equatorToEcliptic, visual.eclipticToEquator),
      [] {
        MATRIXD i;
        matrixIdentityD(i);
        return i;
      }(),
      1e-15, "E x E2");
  // The sky takes the rotation without the translation. Were the camera's 147.1 to leak into
  // elements 12 to 14, the stars would shift as the camera moves.
  expectMatrix(visual.celestialModelview, visual.cumulativeRotation, 0, "celestial = Rc");
  for (int i : {12, 13, 14}) EXPECT_EQ(visual.celestialModelview.f[i], 0) << i;
  for (int i : {12, 13, 14}) EXPECT_EQ(visual.eclipticModelview.f[i], 0) << "ecliptic " << i;
  EXPECT_DOUBLE_EQ(visual.translation.f[12], -147.1);
  expectMatrix(visual.modelview, times(visual.cumulativeRotation, visual.translation), 0, "V = Rc x T");
  expectMatrix(visual.cumulativeRotation, times(visual.azElRotation, visual.latLongDiurnal), 0, "Rc = R x L");
  expectMatrix(visual.frameObliquity, visual.eclipticToEquator, 0, "E2 in the horizon frame");
  // T acts first, in ecliptic coordinates, and E2 then turns the moved point to the equator.
  // Exchanging the two would move the scene along the wrong axes.
  expectMatrix(
      visual.eclipticToEquatorMVP,
      times(times(times(visual.projection, visual.cumulativeRotation), visual.eclipticToEquator), visual.translation),
      1e-12, "P x Rc x E2 x T");
  expectMatrix(visual.modelviewProjection, times(visual.projection, visual.modelview), 1e-12, "P x V");
  EXPECT_EQ(visual.hoverDistance, -0.2) << "no hover view drawn yet";

  // The catalogue matrices add the precession of the engine's date.
  MATRIXD precession;
  precessionMatrixJ2000ToDateD(precession, kJulianDate);
  // Precession stands on the right, so a J2000 direction is first brought to the date and then
  // turned into the view.
  expectMatrix(visual.catalogueModelview, times(visual.celestialModelview, precession), 1e-15, "catalogue");
  expectMatrix(visual.catalogueMVP, times(visual.projection, visual.catalogueModelview), 1e-12, "catalogue MVP");
  EXPECT_EQ(visual.precessionJulianDate, kJulianDate);
  {
    // Counting starts after a first build of the same view, so one-time set-up is outside the
    // count and a repeated build must allocate nothing.
    ovtest::AllocationCounter allocations;  // a view allocates nothing
    builder.buildVisual(visual, 0, 1, 0, 800, 600);
    EXPECT_EQ(allocations.count(), 0);
  }
  // The date alone changes while builder and record are reused, so a precession kept from the
  // earlier date would show up here.
  setJulianDate(2488069.5);
  builder.buildVisual(visual, 0, 1, 0, 800, 600);
  EXPECT_EQ(visual.precessionJulianDate, 2488069.5);
}

TEST_F(SkyviewTest, EclipticViewsAndTheirStaleMembers) {
  OVViewMatrixBuilder builder;
  Visual visual;
  builder.buildVisual(visual, 0, 1, 0, 800, 600);  // a horizon view first
  // A copy, taken before the next build reuses the record. An ecliptic view leaves this member as
  // it was, so it holds valid data for horizon views alone.
  const MATRIXD horizon = visual.latLongDiurnal;
  vm().setFreeflightParameters(0, 10, 2, -3, true);
  vm().setLookangles(0, 0.7, -0.2);
  builder.buildVisual(visual, 0, 1, 0, 800, 600);
  expectMatrix(visual.latLongDiurnal, horizon, 0, "kept from the horizon view");
  expectMatrix(visual.eclipticDiurnalMVP, visual.eclipticToEquatorMVP, 1e-12, "D is the identity");
  // The sky turns with the view and never moves with the camera.
  expectMatrix(visual.celestialModelview, times(visual.cumulativeRotation, visual.equatorToEcliptic), 0, "Rc x E");
  expectMatrix(visual.eclipticModelview, visual.cumulativeRotation, 1e-15, "ecliptic points: Rc");
  for (int i : {12, 13, 14}) EXPECT_EQ(visual.celestialModelview.f[i], 0) << i;
  // The obliquity member depends on the frame: E here, but E2 in a horizon view. Code that reads
  // it must know which frame the record was built for.
  expectMatrix(visual.frameObliquity, visual.equatorToEcliptic, 0, "E in the ecliptic frame");
  expectMatrix(visual.cumulativeRotation, visual.azElRotation, 0, "Rc = R");
}

TEST_F(SkyviewTest, HoverViewsPutTheTargetInTheMiddleAndSeeTheSceneFromTheCamera) {
  OVViewMatrixBuilder builder;
  Visual visual;
  const int width = 800, height = 600;
  struct Case {
    const char* target;
    double multiplier, az, el;
  };
  // Targets far from the Sun in several directions and look angles, one of
  // them close enough that the near plane matters.
  const Case cases[] = {
      {"earth", 5, 2.0, 0.3}, {"moon", 60, -0.7, 1.1}, {"mars", 12, 4.4, -0.9}, {"mars", 0.5, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    OVSpaceflightManager::getObject().hoverOverTarget(c.target, c.multiplier);
    const Vec3D target = m_Scene->find(c.target)->position;
    // The multiplier counts body radii from the centre, so 12 gives a camera 12 radii away, and
    // 0.5 puts it inside the body.
    const double d = c.multiplier * m_Scene->find(c.target)->radius;
    vm().setLookangles(0, c.az, c.el);
    builder.buildVisual(visual, 0, 1, 0, width, height);
    // The distance is stored negated because the view looks down its negative z axis, which lets
    // it serve directly as a z translation.
    EXPECT_DOUBLE_EQ(visual.hoverDistance, -d);
    EXPECT_DOUBLE_EQ(builder.hoverDistance(), -d);
    MATRIXD t;
    matrixIdentityD(t);
    t.f[14] = -d;
    expectMatrix(visual.translation, t, 0, "T");
    // In a hover view T is a push along z, yet this product still applies it first, as the other
    // views do. The modelview checked below is what centres the target.
    expectMatrix(visual.equatorToEclipticMVP,
                 times(times(times(visual.projection, visual.cumulativeRotation), visual.equatorToEcliptic), t), 1e-12,
                 "P x Rc x E x T keeps its order");

    // The target's centre lands in the middle of the screen, d in front.
    double clip[4] = {target.x, target.y, target.z, 1};
    matrixTransformVectorD(clip, clip, visual.modelviewProjection);
    // Dividing by w gives -1 to 1 across the screen, and half the width turns that into pixels:
    // 0.01 pixel of 800 is 0.000025 in those units.
    EXPECT_NEAR(clip[0] / clip[3] * width / 2, 0, 0.01) << "pixels right of the centre";
    EXPECT_NEAR(clip[1] / clip[3] * height / 2, 0, 0.01) << "pixels above the centre";
    double eye[4] = {target.x, target.y, target.z, 1};
    matrixTransformVectorD(eye, eye, visual.modelview);
    // The allowance grows with the distance, since rounding error does too.
    EXPECT_NEAR(eye[2], -d, 1e-9 * (1 + d));

    // Every body is seen from the camera the placement stored, turned by
    // the look rotation: a body beyond the target is drawn behind it.
    const Vec3D camera = vm().getStoredWorldLocation(0);
    EXPECT_NEAR(std::hypot(camera.x - target.x, camera.y - target.y, camera.z - target.z), d, 1e-9);
    MATRIXD fromCamera;
    matrixIdentityD(fromCamera);
    fromCamera.f[12] = -camera.x;
    fromCamera.f[13] = -camera.y;
    fromCamera.f[14] = -camera.z;
    expectMatrix(visual.modelview, times(visual.azElRotation, fromCamera), 1e-9, "V = R x (minus the camera)");
    double x = 0, y = 0, z = 0;
    OVSpaceflightManager::getObject().getShadowOffsets(x, y, z);
    // The shadow offsets run from the target to the camera, so adding them to the target's
    // position gives the camera's place.
    EXPECT_NEAR(x, camera.x - target.x, 1e-12);
    EXPECT_NEAR(y, camera.y - target.y, 1e-12);
    EXPECT_NEAR(z, camera.z - target.z, 1e-12);
  }

  // Each eye of a hovering stereo pair keeps the target ahead, the right
  // one in its middle.
  OVSpaceflightManager::getObject().hoverOverTarget("mars", 12);
  builder.buildVisual(visual, 0, 1, 0, width, height);  // the hover distance of this target
  class HoverEyes : public ScriptedEyes {
   public:
    // Takes h, the negated hover distance, as the z translation and ignores the camera position.
    // The projection is inherited from ScriptedEyes.
    void getTranslationMatrixD(MATRIXD& out, int32_t, int frame, double h, const MATRIXD&, const Vec3D&) override {
      matrixIdentityD(out);
      out.f[12] = frame == 2 ? 0.00025 : 0;
      out.f[14] = h;
    }
  } hoverEyes;
  builder.setStereoEyes(&hoverEyes);
  const Vec3D mars = m_Scene->find("mars")->position;
  for (int frame : {1, 2}) {
    builder.buildVisual(visual, 0, 3, frame, width, height);
    double eye[4] = {mars.x, mars.y, mars.z, 1};
    matrixTransformVectorD(eye, eye, visual.modelview);
    EXPECT_NEAR(eye[0], frame == 2 ? 0.00025 : 0, 1e-9) << frame;
    EXPECT_NEAR(eye[1], 0, 1e-9) << frame;
    EXPECT_NEAR(eye[2], -12 * m_Scene->find("mars")->radius, 1e-9) << frame;
  }
  // The builder is declared before hoverEyes and outlives it, so the slot is emptied before the
  // pointer can dangle.
  builder.setStereoEyes(nullptr);
}

TEST_F(SkyviewTest, ProjectionsAndViewportsPerDisplayType) {
  OVViewMatrixBuilder builder;
  Visual visual;
  // Field type 1 is set in radians: 1.0 is about 57.3 degrees.
  vm().setFOV(0, 1, 1.0);
  vm().setFOV(2, 1, 0.1);
  struct Case {
    int viewpoint, displayType, frame;
    OVViewportRect viewport;
    double fov, aspect;
  };
  const Case cases[] = {
      {0, 1, 0, {0, 0, 1000, 500}, 1.0, 2.0},
      {2, 4, 6, {0, 0, 350, 350}, 0.1, 1.0},   // square whatever the screen
      {0, 3, 1, {0, 0, 1000, 500}, 1.0, 2.0},  // no stereo renderer: like the main view
  };
  for (const Case& c : cases) {
    const OVViewportRect viewport = builder.buildVisual(visual, c.viewpoint, c.displayType, c.frame, 1000, 500);
    EXPECT_EQ(viewport, c.viewport) << c.displayType;
    MATRIXD p;
    // The exact comparison needs the same single-precision rounding as the builder: 0.1 becomes
    // 0.10000000149 as a float, so passing the double would fail.
    matrixPerspectiveD(p, false, static_cast<float>(c.fov), static_cast<float>(c.aspect), 0.0005f, 25000);
    expectMatrix(visual.projection, p, 0, "P of display type " + std::to_string(c.displayType));
  }

  // With the stereo slot filled each eye takes its renderer's matrices.
  ScriptedEyes eyes;
  builder.setStereoEyes(&eyes);
  // Puts the camera at x = 147.1, the base of the translation expected below.
  vm().moveEyepointHome();
  const OVViewportRect left = builder.buildVisual(visual, 0, 3, 2, 1000, 500);
  EXPECT_EQ(left, (OVViewportRect{0, 0, 500, 500}));
  EXPECT_EQ(eyes.translations, 1);
  EXPECT_DOUBLE_EQ(visual.translation.f[12], -147.1 + 0.00025);
  builder.setStereoEyes(nullptr);
}

TEST_F(SkyviewTest, ALockedViewIsReaimedAsItIsBuilt) {
  // With slews off an aim takes effect at once, so a single build is enough to see the result.
  prefs().turnOff(OVPrefFlag::Slew);
  OVViewMatrixBuilder builder;
  Visual visual;
  const double ra = 5.2, dec = -0.6;  // J2000
  vm().lockOnObject({{"uuid", 1000007}, {"datatype", 3}, {"raRads", ra}, {"decRads", dec}}, 0);
  builder.buildVisual(visual, 0, 1, 0, 800, 600);
  // The same J2000 place goes through both matrices. The catalogue one brings it within 0.0008
  // radians (about 2.8 arcminutes) of the axis; the one of date lacks precession and must miss by
  // more than 0.003 (about 10 arcminutes).
  EXPECT_LT(offAxis(visual.catalogueModelview, skyPoint(ra, dec)), 0.0008);
  EXPECT_GT(offAxis(visual.celestialModelview, skyPoint(ra, dec)), 0.003) << "J2000 drawn of date is off";
}
