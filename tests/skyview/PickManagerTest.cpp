// Picking: the registry of pick sources, the pick manager with fake sources
// in virtual time (quick and fine picks, the popup's place, closing), and the
// highlight cursors (geometry, dimming, the popup that follows the cursor).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SkyviewFixture.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickDataManager.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewMatrixBuilder.h"

namespace {

// A source that gives the same answer to every question and notes each one.
class FakeSource : public OVPickDelegate {
 public:
  // With no argument the source answers nothing, though it still notes each question.
  explicit FakeSource(std::optional<ObjectRecord> answer = std::nullopt) : answer(std::move(answer)) {}
  struct Ask {
    double bias, x, y, maxDistance;
  };
  // The view matrices are ignored, so no real projection decides an answer here. A test sees only
  // which arguments the caller passed on.
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual&, double bias, BottomLeftPoint at,
                                                            double maxDistance) override {
    // The question is noted before the answer is looked at, so a source with nothing to give still
    // counts as asked.
    asked.push_back({bias, at.x, at.y, maxDistance});
    if (!answer) return std::nullopt;
    // A new object is built from the stored record at each question, so a test can change or reset
    // answer between two presses and the next press sees it.
    return SkyObject::fromRecord(*answer);
  }
  OVPickPrecedence pickPrecedence() const override { return precedence; }
  std::optional<ObjectRecord> answer;
  // Sources share this rank unless a test changes it, which makes ties the normal case. The
  // registry then has to settle them by registration order.
  OVPickPrecedence precedence = OVPickPrecedence::Stars;
  std::vector<Ask> asked;
};

// Builds the smallest record the pick code can work with. pickSX and pickSY are a screen point
// counted from the bottom left; passing nullopt leaves the key out altogether, which is not the
// same as a point at 0. The short description is made from the uuid, so a callout can be checked
// against it.
ObjectRecord record(int64_t uuid, int dataType, std::optional<double> pickSX = 500.0,
                    std::optional<double> pickSY = 400.0) {
  ObjectRecord r;
  r["uuid"] = uuid;
  r["datatype"] = dataType;
  r["really_shortdesc"] = "object " + std::to_string(uuid);
  // Tests that aim the camera at the object repeat these two angles, so a change here has to be
  // made there as well.
  r["raRads"] = 1.0;
  r["decRads"] = 0.2;
  if (pickSX) r["pickSX"] = *pickSX;
  if (pickSY) r["pickSY"] = *pickSY;
  return r;
}

// A popup of the object-information screens, reduced to what the cursor uses.
class FakePopup : public OVPickDataPopup {
 public:
  // The size matters to the placement tests: half the height is 72.5, so a popup held right under
  // a bar of 55 points has its centre at y 127.5.
  std::shared_ptr<ov::kit::View> view = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 280, 145});
  // Tests call the delegate directly to play the user's press on the close button.
  OVPickDataPopupDelegate* delegate = nullptr;
  int shown = 0;
  // Starts at a value that no test expects from a fade, so a sidebar that was never faded cannot
  // pass for one faded to 0.
  float sidebar = -1;
  // Taken once when the popup is made, so it stays fixed and a notification can name this popup.
  int64_t id = OVNextPickWindowID();

  // Hidden at first, so a test that finds the view showing knows the cursor showed it.
  FakePopup() { view->setHidden(true); }

  std::shared_ptr<ov::kit::View> getView() override { return view; }
  void setDelegate(OVPickDataPopupDelegate* d) override { delegate = d; }
  // Visible as the program's popup is: while its view shows.
  bool isVisible() const override { return !view->isHidden(); }
  void setVisibility(bool v) override { view->setHidden(!v); }
  void show(const SkyObject&) override { ++shown; }
  // Keeps the target alpha at once and drops the duration, so the sidebar can be checked without
  // waiting for a fade.
  void fadeSidebar(float alpha, double) override { sidebar = alpha; }
  void moveClosebuttonToTop() override {}
  int64_t pickWindowID() const override { return id; }
};

// Gives each test a fresh registry, a fresh pick manager and an empty 1024 x 768 host. The
// registry is handed plain pointers to the fake sources, so it must be reset whenever those
// sources are destroyed.
class PickTest : public SkyviewTest {
 protected:
  void SetUp() override {
    SkyviewTest::SetUp();
    OVPickDataManager::resetForTesting();
    OVPickManager::resetForTesting();
    // With an empty factory the cursors have no popup; a test that needs popups calls usePopups
    // before it picks.
    OVPickDataPopup::setFactory({});
    OVPickHighlightCursor::setBodyLocator({});
    setScreenSize(2, 1024, 768);  // landscape, as the shell records it
    prefs().turnOn(OVPrefFlag::QuickPickOnTap);
    prefs().turnOff(OVPrefFlag::VRSplitView);
    // The height of this host is the 768 in the tests' sums: a point y from the top is 768 - y
    // from the bottom.
    m_Host = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 1024, 768});
    ov::kit::Screen::main().rootView()->addSubview(m_Host);
    // Observing starts before the manager is made, so its ready notification is recorded too.
    m_Picks.observe({OVNotificationName::pickObjectsSelected, OVNotificationName::pickNoMoreObjects,
                     OVNotificationName::pickManagerReady},
                    [this](const ov::Notification& n) { m_PickPosts.emplace_back(n.name); });
    // Made now so that it is already listening when a test posts its first tap. Its ready post
    // waits until the main loop runs.
    manager();
  }

  // Runs while the fixture's members still exist. The popup factory captures the fixture and one
  // test's body locator captures a local variable, so both must be cleared here or a later test
  // could call into something destroyed.
  void TearDown() override {
    m_Picks.reset();
    OVPickManager::resetForTesting();
    OVPickDataManager::resetForTesting();
    OVPickDataPopup::setFactory({});
    OVPickHighlightCursor::setBodyLocator({});
    SkyviewTest::TearDown();
  }

  // Returns the current manager and gives it a view only if it has none. Tests that reset the
  // manager call this again to get a new one made and ready for picking.
  OVPickManager& manager() {
    OVPickManager& m = OVPickManager::getObject(m_Host);
    if (!m.mainVisual()) {
      // Looking at right ascension 0 on the equator (a quarter turn about
      // the pole's axis), where records without a place stand.
      Visual v{};
      matrixIdentityD(v.catalogueModelview);
      // Read column by column, the four entries send a point (x, y, z) to (z, y, -x). The
      // direction (1, 0, 0) thus lands on (0, 0, -1), straight ahead of a camera that looks down
      // its negative z axis.
      v.catalogueModelview.f[0] = v.catalogueModelview.f[10] = 0;
      v.catalogueModelview.f[2] = -1;
      v.catalogueModelview.f[8] = 1;
      matrixPerspectiveD(v.projection, false, 1.0, 1024.0 / 768.0, 0.0005, 25000);
      m.setMainVisual(v);
    }
    return m;
  }

  // Sources register in the order of the calls, and that order decides ties. The reference
  // returned stays good when more sources are added, because the vector holds pointers and not the
  // sources themselves.
  FakeSource& addSource(std::optional<ObjectRecord> answer) {
    m_Sources.push_back(std::make_unique<FakeSource>(std::move(answer)));
    OVPickDataManager::getObject(true)->registerPickDelegate(m_Sources.back().get());
    return *m_Sources.back();
  }

  // Popups made from here on are fakes (kept here to look at).
  void usePopups() {
    // The caller receives ownership of the popup and m_Popups keeps only a plain pointer, in order
    // of creation. An entry may be used only while the popup behind it still exists.
    OVPickDataPopup::setFactory([this] {
      auto popup = std::make_unique<FakePopup>();
      m_Popups.push_back(popup.get());
      return popup;
    });
  }

  // A press on the sky at a view point (y from the top).
  void press(float x, float y, std::optional<double> maxDistance = std::nullopt) {
    ov::Dict info;
    info[OVNotificationKey::screenPointX] = static_cast<double>(x);
    info[OVNotificationKey::screenPointY_Origin_UL] = static_cast<double>(y);
    // Without a distance the key is left out of the payload, so the manager has to fall back on
    // its own default.
    if (maxDistance) info["maxDistance"] = *maxDistance;
    post(OVNotificationName::longPressStart, info);
  }

  // Plays virtual time in frames of a sixtieth of a second, rounded to the nearest: 0.1 s gives 6
  // frames and 0.5 s gives 30. step(0) still plays one frame, which is enough to deliver work
  // queued on the main loop.
  void step(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < std::max(1, n); ++i) {
      // The clock moves first, so that timers falling due in this frame run in the loop, and
      // animations started by them get their first tick in the same frame.
      m_Clock->advance(1.0 / 60);
      ov::RunLoop::main().runOnce();
      ov::kit::Animator::shared().tick();
    }
  }

  // Hands over the names recorded so far and starts again from none. Called for its effect alone,
  // it drops earlier posts so that the next check sees only what follows. The clear is needed
  // because a moved-from vector is not guaranteed to be empty.
  std::vector<std::string> pickPosts() {
    auto out = std::move(m_PickPosts);
    m_PickPosts.clear();
    return out;
  }

  std::shared_ptr<ov::kit::View> m_Host;
  std::vector<std::unique_ptr<FakeSource>> m_Sources;
  // Not owned, and in order of creation, while the manager lists its cursors newest first: with
  // two picks, cursor 0 belongs to popup 1.
  std::vector<FakePopup*> m_Popups;
  std::vector<std::string> m_PickPosts;
  // Resetting the token ends the observation.
  ov::ObserverToken m_Picks;
};

}  // namespace

// ------------------------------------------------------------------ registry

TEST_F(PickTest, TheRegistryKeepsTheLastAnswerOfItsSourcesInOrder) {
  // The sources all have the same precedence here, so only order counts. In the second case 11 is
  // held, the empty answer does not wipe it, and 12 then replaces it.
  struct Case {
    const char* name;
    std::vector<std::optional<int64_t>> answers;  // one source each, in registration order
    std::optional<int64_t> expected;
  } cases[] = {
      {"no source", {}, std::nullopt},
      {"A, nothing, B", {11, std::nullopt, 12}, 12},
      {"A, nothing", {11, std::nullopt}, 11},
      {"nothing, nothing", {std::nullopt, std::nullopt}, std::nullopt},
  };
  Visual v{};
  for (const Case& c : cases) {
    // The registry is reset before the sources are destroyed, so it is not left holding pointers
    // to them.
    OVPickDataManager::resetForTesting();
    m_Sources.clear();
    for (auto a : c.answers) addSource(a ? std::optional<ObjectRecord>(record(*a, 1)) : std::nullopt);
    auto got = OVPickDataManager::getObject(true)->getClosestObjectToScreenLocation(v, 0.5, BottomLeftPoint(10, 20), 7);
    // Stops the test on a mismatch, so the uuid is compared only when both sides have a value.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(ov::getInt(got->row, "uuid"), c.expected) << c.name;
    }
    for (auto& s : m_Sources) {
      ASSERT_EQ(s->asked.size(), 1u) << c.name;  // every source is asked, with the caller's arguments
      EXPECT_EQ(s->asked[0].x, 10);
      EXPECT_EQ(s->asked[0].maxDistance, 7);
    }
  }
}

TEST_F(PickTest, AnAnswerOfHigherPrecedenceWinsWhicheverSourceRegisteredFirst) {
  using P = OVPickPrecedence;
  // These sources are registered by hand, not through addSource, so that each has its precedence
  // before the registry sees it.
  struct Source {
    int64_t uuid;
    P precedence;
  };
  // A later answer replaces the one held only if its precedence is equal or higher. In the last
  // case 5 is held, 6 replaces it as an equal, and star 2 is turned down although it registered
  // last.
  struct Case {
    const char* name;
    std::vector<Source> sources;  // in registration order, each answering its uuid
    int64_t expected;
  } cases[] = {
      {"a deep-sky object over a star, the star made last", {{1, P::DeepSky}, {2, P::Stars}}, 1},
      {"a body over a star", {{2, P::Stars}, {3, P::SolarSystem}}, 3},
      {"a radiant over a deep-sky object over a body",
       {{4, P::MeteorShowers}, {3, P::SolarSystem}, {1, P::DeepSky}},
       4},
      {"one precedence: the later registered", {{5, P::DeepSky}, {6, P::DeepSky}, {2, P::Stars}}, 6},
  };
  Visual v{};
  for (const Case& c : cases) {
    OVPickDataManager::resetForTesting();
    m_Sources.clear();
    for (const Source& s : c.sources) {
      m_Sources.push_back(std::make_unique<FakeSource>(record(s.uuid, 1)));
      m_Sources.back()->precedence = s.precedence;
      OVPickDataManager::getObject(true)->registerPickDelegate(m_Sources.back().get());
    }
    auto got = OVPickDataManager::getObject(true)->getClosestObjectToScreenLocation(v, 0.5, BottomLeftPoint(10, 20), 7);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(ov::getInt(got->row, "uuid"), c.expected) << c.name;
  }
}

// Registering does not filter out duplicates: two entries mean two questions for one pick.
// Unregistering once removes both, which a source relies on when it goes away, since one entry
// left behind would point at a destroyed object.
TEST_F(PickTest, ASourceRegisteredTwiceIsAskedTwiceAndOneThatGoesIsNotAskedAgain) {
  FakeSource& a = addSource(record(11, 1));
  OVPickDataManager& registry = *OVPickDataManager::getObject(true);
  registry.registerPickDelegate(&a);
  Visual v{};
  registry.getClosestObjectToScreenLocation(v, 0.5, BottomLeftPoint(1, 1), 0);
  EXPECT_EQ(a.asked.size(), 2u);
  registry.unregisterPickDelegate(&a);
  EXPECT_TRUE(registry.getPickableDataSources().empty());
  EXPECT_FALSE(registry.getClosestObjectToScreenLocation(v, 0.5, BottomLeftPoint(1, 1), 0));
}

TEST_F(PickTest, ThePickManagerPostsReadyOnTheMainLoopOnceMade) {
  // Made by the fixture; not posted while it is being made.
  EXPECT_FALSE(OVPickDataManager::isReady());
  EXPECT_TRUE(pickPosts().empty());
  // One frame runs the main loop once, and that delivers the queued post.
  step(0);
  EXPECT_EQ(pickPosts(), std::vector<std::string>{"pickManagerReady"});
  EXPECT_TRUE(OVPickDataManager::isReady());
}

// ------------------------------------------------------------------ quick pick

TEST_F(PickTest, APressAsksTheSourcesInTheirFrameAndMarksTheAnswer) {
  // Registered after the manager was made, so this also shows that the manager looks up the
  // sources at the time of a pick.
  FakeSource& source = addSource(record(10224, 1));
  manager();
  press(300, 200, 12);
  ASSERT_EQ(source.asked.size(), 1u);
  EXPECT_EQ(source.asked[0].x, 300);
  // The press at 200 from the top has to reach the source as 568.
  EXPECT_EQ(source.asked[0].y, 768 - 200);  // y from the bottom
  // A quick pick asks with a bias of 0.5, where a fine pick asks with 0.
  EXPECT_EQ(source.asked[0].bias, 0.5);
  EXPECT_EQ(source.asked[0].maxDistance, 12);
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 1);
  EXPECT_EQ(pickPosts(), std::vector<std::string>{"pickObjectsSelected"});
  // A tap without the payload's distance asks with 0.
  press(300, 200);
  EXPECT_EQ(source.asked[1].maxDistance, 0);
}

// There are two ways to pick nothing. The flags stop a press before any source is asked, while for
// the last three kinds the source is asked and its answer is then not marked. The asked column
// tells the two apart.
TEST_F(PickTest, FlagsAndKindsThatPickNothing) {
  struct Case {
    const char* name;
    bool vrSplit, quickPick;
    int dataType;
    bool asked;
  } cases[] = {
      {"VR split", true, true, 1, false},      {"quick pick off", false, false, 1, false},
      {"constellation", false, true, 6, true}, {"asterism", false, true, 7, true},
      {"meteor shower", false, true, 8, true},
  };
  for (const Case& c : cases) {
    OVPickDataManager::resetForTesting();
    OVPickManager::resetForTesting();
    m_Sources.clear();
    FakeSource& source = addSource(record(9701, c.dataType));
    c.vrSplit ? prefs().turnOn(OVPrefFlag::VRSplitView) : prefs().turnOff(OVPrefFlag::VRSplitView);
    c.quickPick ? prefs().turnOn(OVPrefFlag::QuickPickOnTap) : prefs().turnOff(OVPrefFlag::QuickPickOnTap);
    manager();
    // The loop is not run after this, so the new manager's ready post does not arrive and cannot
    // be taken for the post of a pick.
    pickPosts();
    press(300, 200);
    EXPECT_EQ(!source.asked.empty(), c.asked) << c.name;
    EXPECT_EQ(manager().getNumberOfPickedObjects(), 0) << c.name;
    EXPECT_TRUE(pickPosts().empty()) << c.name;
  }
}

TEST_F(PickTest, AnAnswerATapDoesNotMarkNeverHidesAnotherSourcesAnswer) {
  // A star under the finger and a radiant within its 20 points: whichever
  // registered last, the tap marks the star. The radiant alone marks nothing.
  struct Case {
    const char* name;
    std::vector<int> kinds;  // sources' data types in registration order
    std::optional<int64_t> marked;
  } cases[] = {
      {"star, then radiant", {2, OVDataTypeMeteorShower}, 2002},
      {"radiant, then star", {OVDataTypeMeteorShower, 2}, 2002},
      {"planet, asterism, radiant", {OVDataTypePlanet, 7, OVDataTypeMeteorShower}, 4004},
      {"radiant alone", {OVDataTypeMeteorShower}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OVPickDataManager::resetForTesting();
    OVPickManager::resetForTesting();
    m_Sources.clear();
    // The uuid carries the kind, so the expected number tells which source won: kind 2 gives 2002
    // and the planet, kind 4, gives 4004.
    for (int kind : c.kinds) addSource(record(1001 * kind, kind));
    manager();
    pickPosts();
    press(300, 200);
    ASSERT_EQ(manager().getNumberOfPickedObjects(), c.marked ? 1 : 0);
    if (c.marked) {
      EXPECT_EQ(ov::getInt(manager().pickedObjects()[0]->getDictionary(), "uuid"), *c.marked);
    }
    EXPECT_EQ(pickPosts().size(), c.marked ? 1u : 0u);
  }
}

TEST_F(PickTest, ASourceAnsweringNothingLeavesTheCursorsAndPostsNothing) {
  FakeSource& source = addSource(record(10224, 1));
  press(300, 200);
  // The reference reaches the source already registered, so the next press asks the same source
  // and gets nothing.
  source.answer.reset();
  pickPosts();
  press(600, 200);
  // Tapping empty sky is not a way to deselect: the cursor from the first press stays.
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 1);
  EXPECT_TRUE(pickPosts().empty());
}

TEST_F(PickTest, TheSameStarPickedTwiceGetsTwoCursorsTheNewestFirstAndTheOldDimmed) {
  usePopups();
  addSource(record(1000001, 3));
  press(300, 200);
  // Half a second lets the fades and the scaling finish, so the values below are final and not
  // halfway.
  step(0.5);
  press(300, 200);
  step(0.5);
  auto& cursors = manager().pickedObjects();
  ASSERT_EQ(cursors.size(), 2u);
  EXPECT_EQ(ov::getInt(cursors[0]->getDictionary(), "uuid"), 1000001);
  EXPECT_EQ(ov::getInt(cursors[1]->getDictionary(), "uuid"), 1000001);
  // Both cursors have the same uuid, so only the window id can tell them apart when one is touched
  // or closed.
  EXPECT_NE(cursors[0]->pickWindowID(), cursors[1]->pickWindowID());
  EXPECT_FLOAT_EQ(cursors[1]->cursorImageView()->alpha(), 0.6f);
  EXPECT_FLOAT_EQ(m_Popups[0]->view->scale(), 0.55f);
  EXPECT_FLOAT_EQ(cursors[0]->cursorImageView()->alpha(), 1.0f);
  EXPECT_EQ(m_Popups[1]->shown, 1);
  EXPECT_TRUE(m_Popups[1]->view->isDescendantOf(m_Host.get()));
}

TEST_F(PickTest, ThePickedRecordCarriesTheUsersAttributesAndKeepsItsPlace) {
  ObjectRecord star = record(1000001, 3);
  setPositionRadians(star, 1.7674, -0.2917);
  addSource(star);
  ObjectRecord favourite = star;
  favourite["favorite"] = 1;
  // Stored under the star's uuid, which is how the pick finds the attributes that belong to its
  // answer.
  OVDatabaseManager::getObject().setAttributes(1000001, favourite);
  press(300, 200);
  const ObjectRecord& picked = manager().pickedObjects().at(0)->getDictionary();
  EXPECT_EQ(ov::getInt(picked, "favorite"), 1);
  // A missing right ascension becomes 0 and fails the comparison, so the check also covers a merge
  // that loses the key.
  EXPECT_DOUBLE_EQ(ov::getDouble(picked, "raRads").value_or(0), 1.7674);
}

TEST_F(PickTest, ThePopupOpensAwayFromTheNearestEdgesByThirds) {
  // The limits are 0.66 x 1024 = 675.84 and 0.66 x 768 = 506.88. A press beyond a limit turns that
  // axis to -175: 700 is past the first and 600 past the second, while 675 and 506 both stay short
  // and keep +175.
  struct Case {
    float x, y;  // view points from the top
    float dx, dy;
  } cases[] = {
      {100, 100, 175, 175},                          // upper left
      {100, 600, 175, -175},                         // lower third
      {700, 100, -175, -175},                        // right third
      {700, 600, -175, -175}, {675, 506, 175, 175},  // just inside: 0.66 of 1024 and of 768 (single precision)
  };
  addSource(record(10224, 1));
  for (const Case& c : cases) {
    press(c.x, c.y);
    step(0);
    // Cursors pile up over the cases, and the front one is always the newest, so it belongs to
    // this press.
    const auto offset = manager().pickedObjects().front()->popupOffset();
    EXPECT_EQ(offset.x, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(offset.y, c.dy) << c.x << "," << c.y;
  }
}

TEST_F(PickTest, OnlyClosingTheLastPopupPostsNoMoreObjects) {
  usePopups();
  addSource(record(10224, 1));
  press(300, 200);
  press(400, 200);
  step(0.1);
  pickPosts();
  // The close goes through the delegate, as from a real popup. Popup 0 is not touched again after
  // this, because its cursor has been dropped from the list.
  m_Popups[0]->delegate->closedDraggable();  // the close button of the first
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 1);
  EXPECT_TRUE(pickPosts().empty());
  // Closing needs quick picking on.
  prefs().turnOff(OVPrefFlag::QuickPickOnTap);
  // With quick picking off the request is ignored, so the count stays at 1 and the popup can still
  // be closed afterwards.
  m_Popups[1]->delegate->closedDraggable();
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 1);
  prefs().turnOn(OVPrefFlag::QuickPickOnTap);
  m_Popups[1]->delegate->closedDraggable();
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 0);
  EXPECT_EQ(pickPosts(), std::vector<std::string>{"pickNoMoreObjects"});
  EXPECT_TRUE(manager().shapeLayer()->path().isEmpty());
  // The count falls to 0 at once, but the views stay in the host until their fade ends. After that
  // only the layer for the lines may be left.
  step(0.5);  // the cursors fade out and leave
  for (auto& v : m_Host->subviews()) EXPECT_EQ(v, manager().shapeLayer());
}

TEST_F(PickTest, ClearingTheSelectionRemovesEveryCursorAndEndsFinePickingAndTheMagnifier) {
  addSource(record(10224, 1));
  // Turned on before the manager is made again, so that finding it off afterwards shows that
  // making the manager switched it off.
  prefs().turnOn(OVPrefFlag::Magnifier);
  OVPickManager::resetForTesting();
  manager();
  EXPECT_FALSE(prefs().isOnIgnoringClear(OVPrefFlag::Magnifier));  // off at start, as the pick mode is quick
  press(300, 200);
  press(400, 200);
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  EXPECT_EQ(getPickMode(), OVPickModeFine);
  // Turned on once more, so that finding it off below is the work of the clearing and not left
  // over from the start.
  prefs().turnOn(OVPrefFlag::Magnifier);
  post(OVNotificationName::clearSelectedObjects);
  EXPECT_EQ(manager().getNumberOfPickedObjects(), 0);
  EXPECT_EQ(getPickMode(), OVPickModeQuick);
  EXPECT_FALSE(prefs().isOnIgnoringClear(OVPrefFlag::Magnifier));
  step(0.5);
  // The floating cursor fades out before it leaves its parent view, so this holds only after the
  // wait.
  EXPECT_FALSE(manager().finePickCursor()->superview());
}

// ------------------------------------------------------------------ fine pick

TEST_F(PickTest, FinePickFollowsTheFingerAndPicksAfterItRests) {
  // The answer lies at 330 from the bottom, so the tracking cursor has to end at 438 from the top.
  FakeSource& source = addSource(record(10224, 1, 520.0, 330.0));
  ObjectRecord favourite = record(10224, 1);
  favourite["favorite"] = 1;
  OVDatabaseManager::getObject().setAttributes(10224, favourite);
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  OVPickManager& m = manager();
  step(0.4);
  EXPECT_EQ(m.finePickCursor()->center().y, 250);  // 50 points above the finger
  EXPECT_FLOAT_EQ(m.finePickCursor()->alpha(), 1);
  post(OVNotificationName::dragMove,
       {{OVNotificationKey::screenPointX, 510.0}, {OVNotificationKey::screenPointY_Origin_UL, 400.0}});
  // The double tap only enters the mode; the single question comes from the drag.
  ASSERT_EQ(source.asked.size(), 1u);
  EXPECT_EQ(source.asked[0].x, 515);             // five points right of the finger
  // The question is about the point under the floating cursor, not under the finger: 400 - 50 =
  // 350 from the top, which is 418 from the bottom.
  EXPECT_EQ(source.asked[0].y, 768 - 400 + 50);  // under the floating cursor
  EXPECT_EQ(source.asked[0].bias, 0);
  EXPECT_EQ(m.finePickCursor()->center().y, 350);
  // Long enough for the tracking cursor to reach its place, yet too short for the finger to count
  // as resting, so nothing is picked so far.
  step(0.2);
  EXPECT_EQ(m.finePickTrackingCursor()->center().x, 520);
  EXPECT_EQ(m.finePickTrackingCursor()->center().y, 768 - 330);
  EXPECT_EQ(m.calloutLabel()->text(), "object 10224");
  EXPECT_EQ(m.getNumberOfPickedObjects(), 0);
  pickPosts();
  step(0.5);  // 0.7 s after the last move
  ASSERT_EQ(m.getNumberOfPickedObjects(), 1);
  EXPECT_EQ(pickPosts(), std::vector<std::string>{"pickObjectsSelected"});
  // Merged with the user's attributes, as a quick pick is.
  EXPECT_EQ(ov::getInt(m.pickedObjects()[0]->getDictionary(), "favorite"), 1);
  EXPECT_TRUE(m.pickedObjects()[0]->isCursorInView());
}

TEST_F(PickTest, FinePickOfABodyWithoutScreenPositionSendsTheTrackingCursorToTheBottomLeft) {
  // The record has no screen point at all. Both parts then count as 0 from the bottom left, which
  // is y 768 from the top.
  addSource(record(499, 4, std::nullopt, std::nullopt));
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  post(OVNotificationName::dragMove,
       {{OVNotificationKey::screenPointX, 510.0}, {OVNotificationKey::screenPointY_Origin_UL, 400.0}});
  step(0.2);
  EXPECT_EQ(manager().finePickTrackingCursor()->center().x, 0);
  EXPECT_EQ(manager().finePickTrackingCursor()->center().y, 768);
}

TEST_F(PickTest, FinePickShowsAMeteorRadiantsPaneAndDragsDoNothingOutsideIt) {
  usePopups();
  // A tap in quick mode does not mark a radiant; resting on one in fine mode does, and opens its
  // popup.
  FakeSource& source = addSource(record(9901, OVDataTypeMeteorShower, std::nullopt, std::nullopt));
  post(OVNotificationName::dragMove,
       {{OVNotificationKey::screenPointX, 510.0}, {OVNotificationKey::screenPointY_Origin_UL, 400.0}});
  EXPECT_TRUE(source.asked.empty());  // quick mode: drags turn the sky
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  post(OVNotificationName::dragMove,
       {{OVNotificationKey::screenPointX, 510.0}, {OVNotificationKey::screenPointY_Origin_UL, 400.0}});
  step(0);
  // The frame just played delivers the manager's ready post; dropping it here leaves only the
  // pick's own post to compare below.
  pickPosts();
  step(1.0);
  // Still one question after the rest: the pick uses the answer the drag already got and does not
  // ask again.
  EXPECT_EQ(source.asked.size(), 1u);
  // The radiant rested on is picked with its pane, as any other answer.
  ASSERT_EQ(manager().getNumberOfPickedObjects(), 1);
  EXPECT_EQ(ov::getInt(manager().pickedObjects()[0]->getDictionary(), "uuid"), 9901);
  ASSERT_EQ(m_Popups.size(), 1u);
  EXPECT_TRUE(m_Popups[0]->isVisible());
  EXPECT_EQ(m_Popups[0]->shown, 1);
  EXPECT_EQ(pickPosts(), std::vector<std::string>{"pickObjectsSelected"});
  // A second double tap ends fine picking.
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  EXPECT_EQ(getPickMode(), OVPickModeQuick);
}

// ------------------------------------------------------------------ cursors

TEST_F(PickTest, TheCursorSitsOnTheAnswersScreenPointOrTheBodysPlace) {
  OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(10224, 1, 100.0, 200.0)));
  // No view is needed for an object whose record brings its own screen point.
  cursor.setCursorLocation(nullptr, cursor.object());
  // The cross-hair is 32 points square and centred on the object: 100 - 16 = 84 across, and 768 -
  // 200 - 16 = 552 down.
  EXPECT_EQ(cursor.cursorRect(), (ov::kit::Rect{84, 552, 32, 32}));

  // A body: where the solar system says (y from the top), or the corner.
  Visual v{};
  ObjectRecord mars = record(499, 4);
  mars["searchname"] = "mars";
  OVPickHighlightCursor body(m_Host, SkyObject::fromRecord(mars));
  body.setCursorLocation(&v, body.object());
  // The record also has a screen point of 500, 400, but a body does not use it. With no locator
  // set it goes to the bottom-left corner, 0, 768, less half the cross-hair.
  EXPECT_EQ(body.cursorRect(), (ov::kit::Rect{-16, 768 - 16, 32, 32}));
  OVPickHighlightCursor::setBodyLocator([](const std::string& name, const Visual&, TopLeftPoint& at, double& w) {
    if (name != "mars") return false;
    at = TopLeftPoint(300, 100);
    w = 1;
    return true;
  });
  body.setCursorLocation(&v, body.object());
  // The locator already counts from the top, so y is not turned over: 300 - 16 = 284 and 100 - 16
  // = 84.
  EXPECT_EQ(body.cursorRect(), (ov::kit::Rect{284, 84, 32, 32}));
}

TEST_F(PickTest, AnObjectBehindTheViewerHidesItsCrossHairPopupAndLine) {
  // The camera's own matrices in a 1024 x 768 window: aimed at the object,
  // then straight away from it (where the projection would mirror it onto
  // the screen), then at it again.
  prefs().turnOff(OVPrefFlag::Slew);
  usePopups();
  const double ra = 1.0, dec = 0.2;  // the record's J2000 place
  OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(10224, 1)));
  FakePopup& popup = *m_Popups.back();
  cursor.showAtLocation({175, 175});
  OVViewMatrixBuilder builder;
  // Plays one frame for a given aim. Each call starts with an empty path, so an empty result means
  // that this frame drew no line.
  auto frameAimedAt = [&](double r, double d) {
    vm().aimAtRADec(nullptr, 0, J2000RaDec{r, d}, 0.5, false, false);
    Visual v;
    builder.buildVisual(v, 0, 1, 0, 1024, 768);
    ov::kit::Path path;
    cursor.draw(&v, path);
    return path;
  };
  // Adding half a turn to the right ascension and changing the sign of the declination gives the
  // exactly opposite point of the sky. The third step matters as much as the second: a popup
  // hidden by the cursor itself must come back, although one hidden from outside keeps the cursor
  // from being placed.
  struct Step {
    const char* name;
    double ra, dec;
    bool shown;
  } steps[] = {
      {"facing it", ra, dec, true}, {"turned away", ra + M_PI, -dec, false}, {"facing it again", ra, dec, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const ov::kit::Path path = frameAimedAt(s.ra, s.dec);
    EXPECT_EQ(cursor.isBehindViewer(), !s.shown);
    EXPECT_EQ(cursor.cursorImageView()->isHidden(), !s.shown);
    EXPECT_EQ(popup.view->isHidden(), !s.shown);
    EXPECT_EQ(path.isEmpty(), !s.shown) << "the dashed line";
    if (s.shown) {  // in the middle of the window (the aim is single precision)
      // Aimed straight at the object, it falls in the middle of the window: 1024 / 2 and 768 / 2.
      EXPECT_NEAR(cursor.cursorRect().midX(), 512, 2);
      EXPECT_NEAR(cursor.cursorRect().midY(), 384, 2);
    }
  }

  // A body the solar system places behind the viewer (clip w below 0).
  double w = -1;
  // Returns true even with w below 0: the body is located, and the sign of w alone decides whether
  // its marks show. w is captured by reference, so changing it below changes the next draw.
  OVPickHighlightCursor::setBodyLocator([&w](const std::string&, const Visual&, TopLeftPoint& at, double& clipW) {
    at = TopLeftPoint(300, 100);
    clipW = w;
    return true;
  });
  ObjectRecord mars = record(499, OVDataTypePlanet);
  mars["searchname"] = "mars";
  OVPickHighlightCursor body(m_Host, SkyObject::fromRecord(mars));
  body.showAtLocation({175, 175});
  Visual v{};
  ov::kit::Path path;
  body.draw(&v, path);
  EXPECT_TRUE(body.cursorImageView()->isHidden());
  EXPECT_TRUE(m_Popups.back()->view->isHidden());
  EXPECT_TRUE(path.isEmpty());
  w = 0.5;
  body.draw(&v, path);
  EXPECT_FALSE(body.cursorImageView()->isHidden());
  EXPECT_FALSE(m_Popups.back()->view->isHidden());
  EXPECT_FALSE(path.isEmpty());
}

TEST_F(PickTest, TheStereoSplitHidesEveryMarkUntilItEnds) {
  usePopups();
  addSource(record(10224, 1));
  press(300, 200);
  step(0.1);
  post(OVNotificationName::doubleTap,
       {{OVNotificationKey::screenPointX, 500.0}, {OVNotificationKey::screenPointY_Origin_UL, 300.0}});
  step(0.5);
  OVPickManager& m = manager();
  ASSERT_EQ(m.getNumberOfPickedObjects(), 1);
  // A reference into the manager's list, good only as long as no pick or close changes that list.
  const auto& cursor = m.pickedObjects()[0];
  OVPickHighlightLayer layer;
  Visual v = *m.mainVisual();
  // Reads the five marks in a fixed order: cross-hair, popup, connecting line, floating cursor and
  // tracking cursor. The test needs both a pick and fine mode, or some of them would not show in
  // the first place.
  auto marks = [&] {
    return std::vector<bool>{!cursor->cursorImageView()->isHidden(), !m_Popups[0]->view->isHidden(),
                             !m.shapeLayer()->path().isEmpty(), !m.finePickCursor()->isHidden(),
                             !m.finePickTrackingCursor()->isHidden()};
  };
  const std::vector<bool> all(5, true), none(5, false);
  layer.draw(v, OVSkyPass{});
  EXPECT_EQ(marks(), all);
  // In the split only the eyes are drawn (display type 3).
  prefs().turnOn(OVPrefFlag::VRSplitView);
  // Both eyes are drawn, so a mark that one eye hides and the other brings back would be caught.
  for (int eye : {1, 2}) layer.draw(v, OVSkyPass{0, 3, eye});
  EXPECT_EQ(marks(), none);
  prefs().turnOff(OVPrefFlag::VRSplitView);
  layer.draw(v, OVSkyPass{});
  EXPECT_EQ(marks(), all);
}

TEST_F(PickTest, TheCursorIsTintedByKind) {
  OVThemeManager& theme = OVThemeManager::getObject();
  // Kinds 4 and 20 share a colour, while kinds 1 and 3 each have their own.
  struct Case {
    int dataType;
    std::optional<int> color;
  } cases[] = {{1, 16}, {4, 17}, {20, 17}, {3, 15}};
  for (const Case& c : cases) {
    OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(1, c.dataType)));
    const auto tint = cursor.cursorImageView()->tintColor();
    EXPECT_EQ(tint, theme.getColorForTheme(*c.color)) << c.dataType;  // 15: the theme's own
  }
}

TEST_F(PickTest, ThePopupFollowsTheCursorAtItsOffsetAlsoAfterADrag) {
  usePopups();
  OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(10224, 1, 100.0, 300.0)));
  FakePopup& popup = *m_Popups.back();
  cursor.showAtLocation({175, 175});
  ov::kit::Path path;
  cursor.draw(nullptr, path);
  // The offset runs from the cross-hair's top-left corner to the popup's centre. The corner is at
  // 84, 452, so the centre comes to 259, 627.
  EXPECT_EQ(popup.view->center(), (ov::kit::Point{84 + 175, 452 + 175}));
  // The line runs from the cross-hair's centre to the popup's.
  ASSERT_EQ(path.elements().size(), 2u);
  EXPECT_EQ(path.elements()[0].point, (ov::kit::Point{100, 468}));
  EXPECT_EQ(path.elements()[1].point, popup.view->center());

  // Dragged 100 points to the right, it keeps that place as the sky turns.
  cursor.dragging(true);
  popup.view->setCenter({84 + 275, 452 + 175});
  // The end of the drag takes the offset anew from where the popup now stands: 275 across in place
  // of 175. With the object at 300 the corner moves to 284 and the popup's centre to 559.
  cursor.dragging(false);
  ObjectRecord moved = record(10224, 1, 300.0, 300.0);
  cursor.setDictionary(moved);
  cursor.draw(nullptr, path);
  EXPECT_EQ(popup.view->center(), (ov::kit::Point{284 + 275, 452 + 175}));

  // A hidden popup: the cursor is not placed and draws no line.
  popup.setVisibility(false);
  cursor.setDictionary(record(10224, 1, 600.0, 300.0));
  path.removeAllPoints();
  cursor.draw(nullptr, path);
  // The object has moved to 600, which would put the corner at 584, but the cross-hair stays where
  // the last visible frame left it.
  EXPECT_EQ(cursor.cursorRect().x, 284);
  EXPECT_TRUE(path.isEmpty());
}

// Near an edge the popup turns to the side of the cross-hair where it has
// room, and it is kept inside the host below the top bar as the sky turns it
// towards an edge.
TEST_F(PickTest, ThePopupStaysInsideTheHostBelowTheTopBar) {
  usePopups();
  setToolbarHeight(55);
  // Turning mirrors the offset about the middle of the 32-point cross-hair, so d becomes 32 - d.
  // At the upper right -175 becomes 207, and 12 + 207 = 219. At the right edge 175 becomes -143,
  // and 984 - 143 = 841. In the low window neither side has room, so the centre is held at 55 +
  // 72.5.
  struct Case {
    const char* what;
    double x, y;              // the object, bottom-left origin
    ov::kit::Point offset;    // as the pick manager gives it
    ov::kit::Point expected;  // the popup's centre, top-left origin
  } cases[] = {
      {"room at the offset", 100, 300, {175, 175}, {84 + 175, 452 + 175}},
      {"upper right: turned down", 1000, 740, {-175, -175}, {984 - 175, 12 + 32 + 175}},
      {"lower right, low window: kept below the bar", 900, 20, {-175, -175}, {884 - 175, 55 + 72.5f}},
      {"right edge: turned left", 1000, 300, {175, 175}, {984 + 32 - 175, 452 + 175}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the case with y 20 gets the window 250 points high. The recorded screen size is changed
    // along with the host, so the two agree.
    m_Host->setFrame(c.y < 100 ? ov::kit::Rect{0, 0, 1024, 250} : ov::kit::Rect{0, 0, 1024, 768});
    setScreenSize(2, m_Host->width(), m_Host->height());
    OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(10224, 1, c.x, c.y)));
    // The last popup belongs to the cursor made just above; pointers from earlier rounds must not
    // be used, as their cursors are gone.
    FakePopup& popup = *m_Popups.back();
    cursor.showAtLocation(c.offset);
    ov::kit::Path path;
    cursor.draw(nullptr, path);
    EXPECT_EQ(popup.view->center(), c.expected);
    // Checks the whole frame and not only the centre, since half the popup's width or height could
    // still stick out.
    const ov::kit::Rect f = popup.view->frame();
    EXPECT_GE(f.x, 0);
    EXPECT_LE(f.maxX(), m_Host->width());
    EXPECT_GE(f.y, 55);
    EXPECT_LE(f.maxY(), m_Host->height());
  }
  m_Host->setFrame({0, 0, 1024, 768});
  setScreenSize(2, 1024, 768);
  setToolbarHeight(0);
}

TEST_F(PickTest, WithoutPopupsACursorIsPlacedEveryFrameAndDrawsNoLine) {
  OVPickHighlightCursor cursor(m_Host, SkyObject::fromRecord(record(10224, 1, 100.0, 200.0)));
  // Having no popup is not the same as having a hidden one: a hidden popup keeps the cursor from
  // being placed, a missing one does not.
  EXPECT_EQ(cursor.popup(), nullptr);
  cursor.showAtLocation({175, 175});
  ov::kit::Path path;
  cursor.draw(nullptr, path);
  EXPECT_TRUE(cursor.isCursorInView());
  EXPECT_TRUE(cursor.cursorImageView()->isDescendantOf(m_Host.get()));
  EXPECT_TRUE(path.isEmpty());
}

TEST_F(PickTest, TouchingAPopupHighlightsItsCursorAndDimsTheOthers) {
  usePopups();
  addSource(record(10224, 1));
  for (int i = 0; i < 3; ++i) press(300 + 50 * i, 200);
  step(0.5);
  // The popup is named by its window id. The middle one is chosen because it was dimmed by the
  // third press, so it must grow back while the newest is dimmed.
  post(OVNotificationName::pickPopupSelected, {{OVNotificationKey::pickWindowID, m_Popups[1]->id}});
  step(0.5);
  auto& cursors = manager().pickedObjects();  // newest first: popups 2, 1, 0
  EXPECT_FLOAT_EQ(cursors[1]->cursorImageView()->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(m_Popups[1]->view->scale(), 1.0f);
  EXPECT_FLOAT_EQ(m_Popups[1]->sidebar, 1.0f);
  // Cursors run newest first and popups oldest first, so cursor i goes with popup 2 - i: cursor 0
  // with popup 2, cursor 2 with popup 0.
  for (int i : {0, 2}) {
    EXPECT_FLOAT_EQ(cursors[i]->cursorImageView()->alpha(), 0.6f);
    EXPECT_FLOAT_EQ(m_Popups[2 - i]->view->alpha(), 0.6f);
    EXPECT_FLOAT_EQ(m_Popups[2 - i]->view->scale(), 0.55f);
    EXPECT_FLOAT_EQ(m_Popups[2 - i]->sidebar, 0.0f);
  }
}

TEST_F(PickTest, TheConnectingLinesAreDashedAndDrawnOnlyWithQuickPickOn) {
  usePopups();
  addSource(record(10224, 1));
  press(300, 200);
  step(0.1);
  OVPickManager& m = manager();
  m.drawPickHighlight();
  const ov::kit::Path& drawn = m.shapeLayer()->path();
  // One cursor gives one line, made of a start and an end point.
  ASSERT_EQ(drawn.elements().size(), 2u);
  // Stops the test unless there are four dashes, because the next line reads four values through a
  // bare pointer.
  ASSERT_EQ(drawn.dashCount(), 4u);
  EXPECT_EQ(std::vector<float>(drawn.dashes(), drawn.dashes() + 4), (std::vector<float>{2, 6, 4, 2}));
  EXPECT_EQ(drawn.dashPhase(), 3);
  EXPECT_EQ(m.shapeLayer()->lineWidth(), 5);
  prefs().turnOff(OVPrefFlag::QuickPickOnTap);
  m.drawPickHighlight();
  // The path is emptied by the draw, so lines from earlier frames do not linger once quick picking
  // is off.
  EXPECT_TRUE(m.shapeLayer()->path().isEmpty());
}
