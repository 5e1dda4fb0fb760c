#pragma once
// The test harness: a developer's switchboard present in every build. The
// supervisor makes it at every start (its test-harness slot); making it only
// registers five names and loads nothing:
//
//   "testSomethingA"      the comet at JD 2443502.5, then a sprite drawn in GL
//   "testSomethingB"      one haptic tap
//   "adjustSkyImageTool"  shows the sky-image placement tool (one panel, however often)
//   "testSomethingC"      nothing
//   "closeMiniWhatsUp"    nothing
//
// The developer rows of the Extras menu post the middle three (they are in
// the menu only when the program starts with ORVANE_DEVELOPER=1); posting a
// name works either way. The other routines are called by nothing in the
// program: they are checks a developer (or a test) runs by hand, and they
// report on stderr through the log, ready to copy. Routines that write data
// take the store they write to (OVTestStores); none reaches for the user's.
// Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kit/View.h"

class OVDatabaseManager;
class DatabaseManager;
namespace ov::cloud {
class CloudDatabase;
}
namespace ov::kit {
class ShapeView;
}
class OVScreenPanel;
class CGLTexture2D;
class CGLTexture3D;
class CGLStarGlobeTerravue;
struct MATRIXD;
struct Visual;
class CGLFlare;
class OVZoomView;

// Where the writing routines write. Every one is the caller's choice; a
// routine whose store is not given logs that and writes nothing.
struct OVTestStores {
  // testCloudStore 0 posts its favourite here (on the program's own centre
  // it would become the user's favourite).
  ov::NotificationCenter* center = nullptr;
  // The cloud database of testCloudStore 1 (its emulator, or "off").
  ov::cloud::CloudDatabase* cloud = nullptr;
  // The file of the key-value test (testCloudStore 2).
  std::string keyValueFile;
  // The user database whose background connection testCloudStore 3 uses.
  DatabaseManager* userDatabase = nullptr;
};

class OVTest {
 public:
  static OVTest& getObject();
  static OVTest* existing();
  // Fills the supervisor's test-harness slot.
  static void registerWithSupervisor();
  // Tests: forgets the harness, its once-made objects and the placement tool's opener.
  static void resetForTesting();

  // Shows the sky-image placement tool (making it the first time); filled by
  // the tool's own code. Until it is, "adjustSkyImageTool" logs once.
  using Opener = std::function<void()>;
  static void setPlacementToolOpener(Opener opener);

  ~OVTest();
  OVTest(const OVTest&) = delete;
  OVTest& operator=(const OVTest&) = delete;

  void handleNotifications(const ov::Notification& notification);

  // ---- Reached from the five names
  // The comet collection's position at JD 2443502.5 (logged), then testCGTexture2D.
  void testComet();
  // Draws the sprite "VerticalImage.jpg" as a flare element at (100, 400) into
  // the current framebuffer; without a GL context it logs that and draws nothing.
  // Answers whether it drew.
  bool testCGTexture2D();
  static constexpr const char* kSpriteImage = "VerticalImage.jpg";
  void testHaptic();
  void testDSOSkyImageAdjustTool();

  // ---- Views and windows
  // The mini What's Up legend window and the mini What's Up window.
  void testBasicHostedView();
  void testMiniWhatsUp();
  // The club-event list at (100, 100), 320 x 480: fills those keys into the
  // dictionary and posts "showNSNList" with it.
  void testNSN(ov::Dict& info);
  // A dashed red figure of four lines in a shape view added to `view` the
  // first time; every call moves three ends by one step of 0..149.
  void testBezierPath(const std::shared_ptr<ov::kit::View>& view);
  int bezierStep() const { return m_BezierStep; }
  // The themed two-button alert.
  void testCustomDialog();
  // The user-interface utilities' simple alert.
  void testAlertController();
  // The observatory status panel on `view`, flag 120 on.
  void testVexoManager(const std::shared_ptr<ov::kit::View>& view);
  // The splash screen on `view`, taken away 5 s later.
  void testSplashScreen(const std::shared_ptr<ov::kit::View>& view);
  // The observatory status panel on `view` the first time; then a sample
  // status post of "vexo1obs" parsed and posted as "vexoStatusUpdate".
  void testObservatoryStatusPost(const std::shared_ptr<ov::kit::View>& view);
  // Two tinted image views on `view` (once): the observatory button's
  // picture and the test shape of tools/make_gfx_fallback.py.
  static constexpr const char* kTintImageA = "Observatory.128.png";
  static constexpr const char* kTintImageB = "testTint.png";
  void testUIViewTinting(const std::shared_ptr<ov::kit::View>& view);
  // A loupe at (10, 20), 150 x 150, on `view` (the sky view): zoom 2,
  // dragging on, a black 1-point edge rounded to a circle. While it is up a
  // second call lays no second loupe.
  void testZoomView(const std::shared_ptr<ov::kit::View>& view);
  OVZoomView* zoomView() const { return m_ZoomView.get(); }

  // ---- The sky and the camera
  struct Direction {
    double x = 0, y = 0, z = 0;         // world difference vector, camera to body
    double heading = 0, elevation = 0;  // degrees
    double ra = 0, dec = 0;             // radians
  };
  // From the main camera to Jupiter, logged under "SFMode RA//Dec test:";
  // false without the solar system.
  bool testSFModeRADec(Direction& out);
  // Makes the guide-star catalogue once and starts it.
  void testGSC();
  // Flag 141 on, the roadster marker at RA 0, Dec 0 and the view aimed at it.
  void testRoadster();
  // Flag 70 (slew) off; a locked main view is unlocked, else locked on Orion.
  void testLock();
  // Viewpoint 1 in idiom 6 (shadow) and the primary viewpoint asked to be 1.
  void testGotoSunForShadowMap();
  // Idiom 1: hover over the body at 4 times its shown radius; other idioms:
  // free flight to the body shifted along x. Then testSetDebugTitle.
  void testFreeflight(int64_t idiom, const std::string& target);
  // In idiom 6: hover over the Moon; else idiom 6. Then testSetDebugTitle.
  void testSpaceflight();
  // "setTitleString" with "Orvane (Chart|Local[ - Freeflight])".
  void testSetDebugTitle();
  // The origin (0, 0, 0, 1) through the frame's model-view and projection:
  // where the eye's own point lands in clip space. Logged and answered.
  std::array<double, 4> testScreenCoords(const Visual& visual);
  // The scene point kScreenTestPoint projected with the frame's model-view
  // and projection to normalised device coordinates and brought back through
  // the inverse; its direction as RA/Dec (radians, x, y, z taken as a z-up
  // frame) and as a point on the sky sphere of radius 23936; then the
  // extended record of star kScreenTestStar read from the star globe (a
  // missing globe or star is logged). False, logged, when the matrices give
  // no way back.
  static constexpr double kScreenTestPoint[3] = {4668.766, -3414.645, -23226.6};
  static constexpr int64_t kScreenTestStar = 153759;
  struct ScreenRoundTrip {
    double ra = 0, dec = 0;
    double sphere[3] = {0, 0, 0};
    bool starRead = false;
  };
  bool testScreenToRADec(const Visual& visual, const CGLStarGlobeTerravue* starGlobe, ScreenRoundTrip& out);
  // A sky image of kSkyTestImage (the default shader) made the first time,
  // its corners at RA/Dec (100, -12), (90, 22), (79.5, -16.5) and (60, 11)
  // degrees on the sky sphere; every call shows it magenta at maximum
  // intensity 0.5 and draws it with the two matrices. Without a GL context,
  // or without its picture, it logs that and draws nothing.
  static constexpr const char* kSkyTestImage = "testTint.png";
  bool testDrawSkyImage(const MATRIXD& modelview, const MATRIXD& projection);
  CGLTexture3D* skyTestImage() const { return m_SkyImage.get(); }
  // The deep-sky manager's Messier load check; answers its count.
  int testSQLite();

  // ---- Data
  // The catalogue's developer routines, on the catalogue the caller names.
  static void updateDSODatabase(OVDatabaseManager& catalogue);
  static void generateConstellationDatabase(OVDatabaseManager& catalogue);
  static void generateNamedStarDatabase(OVDatabaseManager& catalogue);
  // 0: the favourite {M42, 171717, 1.234} posted as "setFavorite" on the
  // stores' centre; 1: the favourites fetched from the stores' cloud
  // database; 2: the key-value test 0 in the stores' file; 3: the
  // save/restore test 0 on the stores' user database. Others: nothing.
  void testCloudStore(int which, const OVTestStores& stores);

 private:
  OVTest();

  ov::ObserverToken m_Observer;
  std::shared_ptr<ov::kit::ShapeView> m_BezierView;
  std::shared_ptr<OVZoomView> m_ZoomView;
  int m_BezierStep = 0;
  bool m_ObservatoryPanelShown = false;
  bool m_TintingShown = false;
  bool m_GSCStarted = false;
  std::shared_ptr<OVScreenPanel> m_MiniWindow, m_Legend;
  std::shared_ptr<CGLTexture2D> m_Sprite;
  std::unique_ptr<CGLFlare> m_SpriteFlare;
  std::unique_ptr<CGLTexture3D> m_SkyImage;
};
