// The sky view's frame loop with recording layers in every slot: when each
// layer is made, the order and rules of the layers per view, the VR split,
// the picture-in-picture, the camera updates a frame runs, and the
// notifications the view answers.

#include <thread>

#include "SkyFrameFixture.h"
#include "skyview/OVFrameDriver.h"
#include "skyview/OVPIPManager.h"
#include "skyview/OVPIPView.h"
#include "support/TestSupport.h"

using namespace skytest;

TEST_F(SkyFrameTest, LayersAreMadeAtStartOrOnFirstUseAndEmptySlotsAreSkipped) {
  missing = {"airglow"};
  for (OVPrefFlag flag : {OVPrefFlag::RoadsterMarker, OVPrefFlag::Ground, OVPrefFlag::Airglow, OVPrefFlag::NightVision})
    prefs().turnOff(flag);
  makeSkyview();
  EXPECT_EQ(made, ovtest::words("star markers solar shadow"));

  frame();
  EXPECT_EQ(made, ovtest::words("star markers solar shadow deep comets pick"));
  // Layers made later get their per-view calls from then on.
  EXPECT_EQ(log.calls.front(), "update star 1 0");

  made.clear();
  prefs().turnOn(OVPrefFlag::RoadsterMarker);
  prefs().turnOn(OVPrefFlag::Ground);
  prefs().turnOn(OVPrefFlag::Airglow);
  frame();
  frame();
  // Asked once each; the slot that answered nothing is skipped without a fuss.
  EXPECT_EQ(made, ovtest::words("trace ground airglow"));
  EXPECT_EQ(OVSkyviewES2::getObject().layer(OVSkyLayerSlot::Airglow), nullptr);
}

// The sky view calls its layers in their call order, each only in the views
// its rule lets it draw in; a layer registered between two call orders is
// called between them. (The layers' own rules: app SkyLayerRules.)
TEST_F(SkyFrameTest, EachViewCallsItsLayersInCallOrderWhereTheirRulesLetThem) {
  OVSkyLayers::registerLayer(OVSkyLayerSlot{650}, {"between", [this](OVSkyviewES2&) {
                                                     return std::make_shared<skytest::RecordingLayer>("between", log);
                                                   }});
  OVSkyviewES2& sky = makeSkyview();
  struct Case {
    const char* what;
    std::vector<OVPrefFlag> flagsOn;
    const char* draws;
  };
  using enum OVPrefFlag;
  const Case cases[] = {
      {"no rule refuses", {}, "star deep markers solar shadow comets between pick"},
      {"one rule lets", {RoadsterMarker}, "star deep markers solar shadow comets between trace pick"},
      {"two rules let", {Ground, NightVision}, "star deep markers solar shadow comets between pick ground night"},
      {"every rule lets",
       {RoadsterMarker, Ground, Airglow, NightVision},
       "star deep markers solar shadow comets between trace pick ground airglow night"},
  };
  for (const Case& c : cases) {
    for (OVPrefFlag flag : {RoadsterMarker, Ground, Airglow, NightVision}) prefs().turnOff(flag);
    for (OVPrefFlag flag : c.flagsOn) prefs().turnOn(flag);
    log.clear();
    frame();
    EXPECT_EQ(log.draws(), ovtest::words(c.draws)) << c.what;
    // Every layer made is updated, then prepared, before the first draws.
    const auto firstDraw =
        std::find_if(log.calls.begin(), log.calls.end(), [](const std::string& s) { return s.rfind("draw", 0) == 0; });
    const auto lastPrepare = std::find_if(log.calls.rbegin(), log.calls.rend(),
                                          [](const std::string& s) { return s.rfind("prepare", 0) == 0; });
    EXPECT_LE(std::distance(log.calls.begin(), lastPrepare.base()), std::distance(log.calls.begin(), firstDraw))
        << c.what;
  }
  EXPECT_STREQ(OVSkyLayers::slotName(OVSkyLayerSlot{650}), "between");
  EXPECT_FALSE(sky.isMirrored());
}

TEST_F(SkyFrameTest, AVRSplitDrawsBothEyesAndMirrorsWithAugmentedReality) {
  for (OVPrefFlag flag : {OVPrefFlag::RoadsterMarker, OVPrefFlag::Ground, OVPrefFlag::Airglow, OVPrefFlag::NightVision})
    prefs().turnOff(flag);
  OVSkyviewES2& sky = makeSkyview(true);
  prefs().turnOn(OVPrefFlag::VRSplitView);
  post("showPPIP");  // not drawn in a split view
  frame();
  std::vector<std::string> shown;
  for (const std::string& c : log.calls)
    if (c.rfind("eye", 0) == 0 || c.rfind("show", 0) == 0 || c.rfind("draw star", 0) == 0) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<std::string>{"eye 1", "draw star 3 1", "show 1 0 plain", "eye 2", "draw star 3 2",
                                             "show 2 -1 plain"}));
  EXPECT_EQ(layers[OVSkyLayerSlot::StarEngine]->lastViewport, (OVViewportRect{0, 0, 32, 48}));
  EXPECT_FALSE(sky.isMirrored());

  prefs().turnOn(OVPrefFlag::AugmentedReality);
  log.clear();
  frame();
  EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "show 2 -1 mirrored"), log.calls.end());
  EXPECT_TRUE(sky.isMirrored());
  prefs().turnOff(OVPrefFlag::VRSplitView);
  prefs().turnOff(OVPrefFlag::AugmentedReality);
}

TEST_F(SkyFrameTest, AVRSplitWithoutAStereoRendererDrawsOneView) {
  makeSkyview(false);
  prefs().turnOn(OVPrefFlag::VRSplitView);
  prefs().turnOn(OVPrefFlag::AugmentedReality);
  frame();
  EXPECT_EQ(layers[OVSkyLayerSlot::StarEngine]->lastViewport, (OVViewportRect{0, 0, 64, 48}));
  EXPECT_EQ(log.draws(true).front(), "star 1 0");
  EXPECT_FALSE(OVSkyviewES2::getObject().isMirrored());
  prefs().turnOff(OVPrefFlag::VRSplitView);
  prefs().turnOff(OVPrefFlag::AugmentedReality);
}

TEST_F(SkyFrameTest, ThePictureInPictureTogglesAndLeavesTheMainRecordCurrent) {
  for (OVPrefFlag flag : {OVPrefFlag::RoadsterMarker, OVPrefFlag::Ground, OVPrefFlag::Airglow, OVPrefFlag::NightVision,
                          OVPrefFlag::VRSplitView})
    prefs().turnOff(flag);
  OVSkyviewES2& sky = makeSkyview();
  post("showPPIP");
  OVPIPManager* pip = OVPIPManager::getObject(false);
  ASSERT_NE(pip, nullptr);
  frame();
  // The main view, then the picture-in-picture in its own 350 x 350 target,
  // without the pick highlight.
  const std::vector<std::string> draws = log.draws(true);
  EXPECT_EQ(std::count(draws.begin(), draws.end(), "pick 1 0"), 1);
  EXPECT_EQ(std::count(draws.begin(), draws.end(), "pick 4 6"), 0);
  EXPECT_EQ(std::count(draws.begin(), draws.end(), "star 4 6"), 1);
  EXPECT_EQ(draws.back(), "comets 4 6");
  EXPECT_EQ(layers[OVSkyLayerSlot::StarEngine]->lastViewport, (OVViewportRect{0, 0, 350, 350}));
  EXPECT_EQ(vm().getCurrentVisual(), &sky.visual());

  // A second one hides it and keeps the manager; a third shows it again.
  post("showPPIP");
  log.clear();
  frame();
  EXPECT_EQ(log.draws(true).back(), "pick 1 0");
  post("showPPIP");
  EXPECT_EQ(OVPIPManager::getObject(false), pip);
  EXPECT_TRUE(sky.showsPickPIP());
  OVPIPManager::resetForTesting();
}

TEST_F(SkyFrameTest, WithPickMode0TheFrameIsDrawnButTheCameraStaysPut) {
  prefs().turnOn(OVPrefFlag::Slew);
  OVSkyviewES2& sky = makeSkyview();
  int statusPosts = 0;
  ov::ObserverToken status;
  status.observe({"statusChanged"}, [&](const ov::Notification&) { ++statusPosts; });
  // A slew under way and a flick in progress.
  vm().slew(1.0, 0.3, 0, 0);
  sky.onTouchDown({0, 0}, {0, 0});
  sky.onTouchUp({0, 0}, {0, 0}, {2000, 0});
  double az = 0, el = 0;
  vm().getAzimuth(0, az, el);
  setPickMode(0);
  frame();
  EXPECT_EQ(statusPosts, 1);
  double az2 = 0, el2 = 0;
  vm().getAzimuth(0, az2, el2);
  EXPECT_EQ(az2, az);
  EXPECT_EQ(el2, el);
  EXPECT_EQ(main().getSlewCount(), 0);
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kMomentum);
  setPickMode(1);
  frame();
  EXPECT_EQ(main().getSlewCount(), 1);  // the slew goes first
}

// A camera motion that cannot run asks for no frames: a flick's momentum
// waits while the fine-pick cursor is out, and compass aiming turned off
// hands the camera back at the next update; what was held up goes on once
// it may.
TEST_F(SkyFrameTest, AMotionThatCannotRunAsksForNoFrames) {
  OVSkyviewES2& sky = makeSkyview();
  int w = 0, h = 0;
  ov::GLSurface::drawableSize(w, h);
  // Frames until none is wanted; -1 when one still is after 20.
  auto framesUntilRest = [&] {
    for (int n = 0; n <= 20; ++n) {
      if (!sky.frameWanted(w, h)) return n;
      frame();
    }
    return -1;
  };
  ASSERT_GE(framesUntilRest(), 0) << "the untouched view";

  prefs().turnOn(OVPrefFlag::CompassAiming);
  frame();
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kCompass);
  EXPECT_TRUE(sky.frameWanted(w, h));
  prefs().turnOff(OVPrefFlag::CompassAiming);
  frame();
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kIdle);
  EXPECT_GE(framesUntilRest(), 0) << "compass aiming turned off";

  sky.onTouchDown({0, 0}, {0, 0});
  sky.onTouchUp({0, 0}, {0, 0}, {1500, 0});
  setPickMode(0);
  EXPECT_GE(framesUntilRest(), 0) << "a momentum waiting for the fine-pick cursor";
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kMomentum);
  setPickMode(3);
  EXPECT_TRUE(sky.frameWanted(w, h)) << "the momentum goes on";
}

TEST(FrameDriver, RunsTheUpdatesTheTimeAsksForAt120PerSecond) {
  struct Case {
    const char* what;
    double period;
    int frames;
    std::vector<int> expected;  // updates of the frames after the first
  };
  const Case cases[] = {
      {"60 Hz", 1.0 / 60, 4, {2, 2, 2, 2}},
      {"120 Hz", 1.0 / 120, 3, {1, 1, 1}},
      {"30 Hz", 1.0 / 30, 2, {4, 4}},
      {"144 Hz carries the rest", 1.0 / 144, 6, {0, 1, 1, 1, 1, 1}},
      {"a stall of a second", 1.0, 2, {OVFrameDriver::kMaxUpdatesPerFrame, OVFrameDriver::kMaxUpdatesPerFrame}},
  };
  for (const Case& c : cases) {
    OVFrameDriver driver;
    double t = 100;
    EXPECT_EQ(driver.updatesForFrame(t), 1) << c.what;
    std::vector<int> got;
    for (int i = 0; i < c.frames; ++i) got.push_back(driver.updatesForFrame(t += c.period));
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // 144 frames at 144 Hz make 120 updates.
  OVFrameDriver driver;
  int total = driver.updatesForFrame(0) - 1;
  for (int i = 1; i <= 144; ++i) total += driver.updatesForFrame(i / 144.0);
  EXPECT_EQ(total, 120);
  // Off-screen runs take one a frame; a restart begins with one.
  driver.setOncePerFrame(true);
  EXPECT_EQ(driver.updatesForFrame(1000), 1);
  driver.setOncePerFrame(false);
  driver.restart();
  EXPECT_EQ(driver.updatesForFrame(2000), 1);
}

TEST_F(SkyFrameTest, AFrameAt60HzRunsTwoUpdatesAndOffScreenOne) {
  OVSkyviewES2& sky = makeSkyview();
  int statusPosts = 0;
  ov::ObserverToken status;
  status.observe({"statusChanged"}, [&](const ov::Notification&) { ++statusPosts; });
  sky.frameDriver().setOncePerFrame(false);
  sky.startAnimation();
  frame();
  EXPECT_EQ(statusPosts, 1);
  m_Clock->advance(1.0 / 60);
  statusPosts = 0;
  frame();
  EXPECT_EQ(statusPosts, 2);
  sky.frameDriver().setOncePerFrame(true);
  m_Clock->advance(1.0 / 60);
  statusPosts = 0;
  frame();
  EXPECT_EQ(statusPosts, 1);
}

TEST_F(SkyFrameTest, NotificationsTheViewAnswers) {
  OVSkyviewES2& sky = makeSkyview();
  EXPECT_TRUE(sky.isAnimating());
  post("stopOpenGLAnimation");
  EXPECT_FALSE(sky.isAnimating());
  post("startOpenGLAnimation");
  EXPECT_TRUE(sky.isAnimating());

  // A flick stops when the toolbar starts scrolling.
  sky.onTouchDown({0, 0}, {0, 0});
  sky.onTouchUp({0, 0}, {0, 0}, {3000, 1500});
  ASSERT_NE(sky.xRotateSpeed(), 0);
  post("toolbarStartsScrolling");
  EXPECT_EQ(sky.xRotateSpeed(), 0);
  EXPECT_EQ(sky.yRotateSpeed(), 0);
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kIdle);

  // The naked-eye planets: Uranus, Neptune and Pluto all there, or nothing.
  post("showNekkidPlanets");
  m_Scene->bodies.push_back({"uranus", {}, 0.02});
  m_Scene->bodies.push_back({"neptune", {}, 0.02});
  prefs().turnOn(OVPrefFlag::NakedEyePlanetsOnly);
  post("showNekkidPlanets");
  EXPECT_EQ(m_Scene->find("uranus")->drawState, 1);
  m_Scene->bodies.push_back({"pluto", {}, 0.001});
  post("showNekkidPlanets");
  for (const char* name : {"uranus", "neptune", "pluto"}) EXPECT_EQ(m_Scene->find(name)->drawState, 3) << name;
  prefs().turnOff(OVPrefFlag::NakedEyePlanetsOnly);
  post("showNekkidPlanets");
  for (const char* name : {"uranus", "neptune", "pluto"}) EXPECT_EQ(m_Scene->find(name)->drawState, 1) << name;

  // The cloud map arrives on its download thread: nothing happens there.
  std::thread([] { ov::NotificationCenter::defaultCenter().post("cloudmapready"); }).join();
  EXPECT_EQ(ov::GLSurface::current(), skySurface());
}

TEST_F(SkyFrameTest, TheRegistryHandsOutTheOneSkyView) {
  OVSkyManager& registry = OVSkyManager::getObject();
  OVSkyviewES2* a = registry.getSkyview("skyview1");
  EXPECT_EQ(a, &OVSkyviewES2::getObject());
  EXPECT_EQ(registry.getSkyview("another"), a);
  auto label = ov::kit::View::make();
  registry.addSubview(label, "not yet seen");
  EXPECT_EQ(label->superview(), a);
}

namespace {

// Fills the upper half of the picture-in-picture with green.
class UpperHalfLayer : public OVSkyLayer {
 public:
  void draw(const Visual&, const OVSkyPass& pass) override {
    if (pass.displayType != 4) return;
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    glEnable(GL_SCISSOR_TEST);
    glScissor(v[0], v[1] + v[3] / 2, v[2], v[3] - v[3] / 2);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
};

std::vector<int> pixelAt(int x, int y) {
  const ov::Image picture = skySurface()->readPixels();
  const uint8_t* p = picture.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_F(SkyFrameTest, ThePictureInPictureShowsInItsFrameUnderItsGlass) {
  missing = {"star"};
  OVSkyLayers::registerFactory(OVSkyLayerSlot::StarEngine,
                               [](OVSkyviewES2&) { return std::make_shared<UpperHalfLayer>(); });
  setScreenSize(2, 64, 48);  // a point is a pixel of the surface
  OVSkyviewES2& sky = makeSkyview();
  post("showPPIP");
  ASSERT_TRUE(sky.showsPickPIP());
  OVPIPView& pip = OVPIPManager::getObject(false)->view();
  EXPECT_EQ(pip.getFrame(), (ov::kit::Rect{300, 250, 350, 350}));
  pip.setFrame({8, 4, 40, 40});
  frame();
  // The picture's upper half (rows 4 to 24) shows green, its lower half (24
  // to 44) the black of its cleared framebuffer: the picture stands upright.
  const std::vector<int> upperMiddle = pixelAt(28, 12), lowerMiddle = pixelAt(28, 36);
  EXPECT_GT(upperMiddle[1], 200) << "the picture's upper half";
  EXPECT_LT(upperMiddle[0] + upperMiddle[2], 30);
  EXPECT_LT(lowerMiddle[0] + lowerMiddle[1] + lowerMiddle[2], 30) << "the picture's lower half";
  // The glass rim tints what is under it; outside the frame the main view shows.
  const std::vector<int> rim = pixelAt(9, 36);
  EXPECT_GT(rim[0], 40);
  EXPECT_GT(rim[2], 40);
  EXPECT_LT(pixelAt(4, 12)[1], 10);
  EXPECT_LT(pixelAt(52, 12)[1], 10);
  OVPIPManager::resetForTesting();
}

TEST(PictureInPicture, AFrameThatReachesPastTheScreenIsShownInsideIt) {
  OVPIPView pip;
  struct Case {
    float w, h;
    ov::kit::Rect shown;
  };
  const Case cases[] = {
      {1024, 768, {300, 250, 350, 350}},  // tablet, landscape
      {768, 1024, {300, 250, 350, 350}},  // tablet, portrait
      {375, 667, {25, 250, 350, 350}},    // phone, portrait
      {667, 375, {300, 25, 350, 350}},    // phone, landscape
      {320, 240, {0, 0, 350, 350}},       // smaller than the picture: from the corner
  };
  resetAppStateForTesting();
  for (const Case& c : cases) {
    setScreenSize(c.h > c.w ? 1 : 2, c.w, c.h);
    EXPECT_EQ(pip.shownFrame(), c.shown) << c.w << " x " << c.h;
  }
  resetAppStateForTesting();
}
