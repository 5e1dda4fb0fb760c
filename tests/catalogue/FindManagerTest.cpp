// Centring on a chosen object: which layers turn on, where the position
// comes from, and what is posted.

#include <set>

#include "FindFixture.h"
#include "platform/kit/View.h"

namespace {

// The display flags centring may touch.
const OVPrefFlag kFlags[] = {
    OVPrefFlag::PlanetNames, OVPrefFlag::MeteorShowers, OVPrefFlag::StarNames,    OVPrefFlag::ConstellationNames,
    OVPrefFlag::Asterisms,   OVPrefFlag::DeepSky,       OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers,
    OVPrefFlag::NGCObjects,  OVPrefFlag::Clear};

// Reads the settings back through OVPrefs and returns the flags of kFlags that are on. A flag that
// centring touched but kFlags lacks would go unnoticed here. The set lets the cases below name
// their flags in any order.
std::set<OVPrefFlag> flagsOn() {
  std::set<OVPrefFlag> on;
  for (OVPrefFlag f : kFlags)
    if (OVPrefs::getObject().userSettings().isOn(f)) on.insert(f);
  return on;
}

}  // namespace

// Each case posts "centerWithUUID" with a record and checks the answer in three ways: the names
// posted in reply, the flags left on, and, where a position is aimed at, the record that went with
// the last post.
TEST_F(FindTest, CentringTurnsTheObjectsKindOnAndAimsAtItsPosition) {
  struct Case {
    const char* what;
    ov::Dict record;
    std::vector<std::string> posts;
    std::set<OVPrefFlag> flags;  // on afterwards (Clear starts on)
    const char* aimedName;       // "bestname" of the aimed record; nullptr: none aimed
    // Compared only when the case expects the aiming posts, so the 0 in the body rows and in the
    // rows that change nothing is a filler.
    double aimedDec;
  };
  // Order counts, because the names are compared as a vector. "aimRADecl" comes last, which is why
  // the loop can take the aimed record from the last entry.
  const std::vector<std::string> aims = {"refreshStatusbar", "aimRADecl"};
  const std::vector<std::string> body = {"centerSolarSystemObject"};
  // Rows sit on both sides of the body range: 1499 with data type 20 is centred as a body, while
  // 1500 with the same data type is aimed at by position. Clear goes off whenever a position is
  // aimed at and stays on for bodies and for identifiers that lead nowhere.
  const Case cases[] = {
      {"uuid 99 is no body",
       {{"uuid", 99}, {"datatype", 5}, {"raRads", 0.0}, {"decRads", 0.5}},
       aims,
       {},
       nullptr,
       0.5},
      {"uuid 100 is the Sun",
       {{"uuid", 100}, {"datatype", 4}},
       body,
       {OVPrefFlag::PlanetNames, OVPrefFlag::Clear},
       nullptr,
       0},
      {"uuid 1499 is a body",
       {{"uuid", 1499}, {"datatype", 20}},
       body,
       {OVPrefFlag::PlanetNames, OVPrefFlag::Clear},
       nullptr,
       0},
      {"uuid 1500, data type 20 as 4",
       {{"uuid", 1500}, {"datatype", 20}, {"decRads", 0.5}},
       aims,
       {OVPrefFlag::PlanetNames},
       nullptr,
       0.5},
      {"data type 4",
       {{"uuid", 1600}, {"datatype", 4}, {"raRads", 1.0}, {"decRads", 0.0}},
       aims,
       {OVPrefFlag::PlanetNames},
       nullptr,
       0},
      {"NGC 224 turns NGC objects on",
       {{"uuid", 10224}, {"datatype", 1}, {"bestname", "NGC 224"}, {"raRads", 0.18}, {"decRads", 0.72}},
       aims,
       {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers, OVPrefFlag::NGCObjects},
       "NGC 224",
       0.72},
      {"M31 does not",
       {{"uuid", 10224}, {"datatype", 1}, {"bestname", "M31"}, {"raRads", 0.18}, {"decRads", 0.72}},
       aims,
       {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers},
       "M31",
       0.72},
      {"nor does ngc in lower case",
       {{"uuid", 10224}, {"datatype", 1}, {"bestname", "ngc 224"}, {"raRads", 0.18}, {"decRads", 0.72}},
       aims,
       {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers},
       "ngc 224",
       0.72},
      {"a deep-sky record without a position is looked up",
       {{"uuid", 10224}, {"datatype", 1}, {"bestname", "Andromeda"}, {"raRads", 0.0}, {"decRads", 0.0}},
       aims,
       {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers},
       "M31",
       0.5},
      {"a catalogue star carries its SAO number as its name",
       {{"uuid", 132318}, {"datatype", 3}},
       aims,
       {OVPrefFlag::StarNames},
       "151881",
       -0.2917},
      {"a named star", {{"uuid", 2}, {"datatype", 3}}, aims, {OVPrefFlag::StarNames}, "Sirius", -0.2917},
      {"a constellation", {{"uuid", 9701}, {"datatype", 6}}, aims, {OVPrefFlag::ConstellationNames}, "Antlia", -0.6},
      {"an asterism", {{"uuid", 9805}, {"datatype", 7}}, aims, {OVPrefFlag::Asterisms}, "Big Dipper", 0.9},
      {"a meteor shower",
       {{"uuid", 9902}, {"datatype", 8}, {"raRads", 4.7}, {"decRads", 0.58}},
       aims,
       {OVPrefFlag::MeteorShowers},
       nullptr,
       0.58},
      {"data type 5 only leaves Clear", {{"uuid", 10224}, {"datatype", 5}}, aims, {}, "M31", 0.5},
      {"an identifier in no table changes nothing",
       {{"uuid", 777777}, {"datatype", 3}},
       {},
       {OVPrefFlag::Clear},
       nullptr,
       0},
      {"no identifier at all changes nothing", {{"datatype", 1}}, {}, {OVPrefFlag::Clear}, nullptr, 0},
  };
  // The result is dropped on purpose: the manager has to exist before the first post, or nothing
  // would answer it.
  OVFindManager::getObject();
  for (const Case& c : cases) {
    // The settings outlive a case, so all flags go off and Clear comes back on before each one.
    // Otherwise a layer turned on by one row would show up in the next.
    for (OVPrefFlag f : kFlags) prefs().turnOff(f);
    prefs().turnOn(OVPrefFlag::Clear);
    // Empties the recorder, so that the names read further down belong to this case alone.
    posted();
    ov::NotificationCenter::defaultCenter().post("centerWithUUID", c.record);
    // The recorder heard "centerWithUUID" itself first.
    ASSERT_FALSE(m_Posted.empty());
    // A copy, taken before posted() empties the recorder on the next line; a reference would be
    // left pointing at a removed entry.
    const ov::Dict aimed = m_Posted.back().info;
    std::vector<std::string> names = posted();
    names.erase(names.begin());
    EXPECT_EQ(names, c.posts) << c.what;
    EXPECT_EQ(flagsOn(), c.flags) << c.what;
    // For the record without a position this shows the lookup at work: it went in as "Andromeda"
    // with 0 and 0, and "M31" with declination 0.5 comes out.
    if (c.posts == aims) {
      EXPECT_NEAR(num(aimed, "decRads"), c.aimedDec, 1e-9) << c.what;
      if (c.aimedName) {
        EXPECT_EQ(str(aimed, "bestname"), c.aimedName) << c.what;
      }
    }
  }
}

// "clearWindows" works as a toggle: the first post fades the window out, the second brings it
// back. The flag fadedDueToClearWindows() separates a window hidden this way from one that the
// user closed.
TEST_F(FindTest, ClearWindowsFadesTheFindWindowOutAndBackIn) {
  auto window = ov::kit::View::make(ov::kit::Rect{100, 100, 300, 400});
  OVFindManager::setFindWindowFactory([window] { return window; });
  OVFindManager& find = OVFindManager::getObject();
  ASSERT_EQ(find.draggableView(), window);
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  find.showFindView(*host);
  EXPECT_EQ(window->superview(), host.get());
  advance(0.3);
  EXPECT_EQ(window->presentedAlpha(), 1);

  ov::NotificationCenter::defaultCenter().post("clearWindows");
  // Asked before the clock moves, so the flag has to change when the fade starts and not when it
  // ends.
  EXPECT_TRUE(find.fadedDueToClearWindows());
  advance(0.5);
  EXPECT_EQ(window->presentedAlpha(), 0);
  EXPECT_EQ(window->superview(), host.get()) << "faded, not removed";
  ov::NotificationCenter::defaultCenter().post("clearWindows");
  EXPECT_FALSE(find.fadedDueToClearWindows());
  advance(0.5);
  EXPECT_EQ(window->presentedAlpha(), 1);

  // A window the user closed (alpha 0) stays closed.
  window->setAlpha(0);
  ov::NotificationCenter::defaultCenter().post("clearWindows");
  // At alpha 0 there is nothing to fade, so the flag stays false and the post neither hides nor
  // reopens the window.
  EXPECT_FALSE(find.fadedDueToClearWindows());
  advance(0.5);
  EXPECT_EQ(window->presentedAlpha(), 0);
}

// No window factory is set here, so there is no view to find. Showing must add no subview to the
// host, and both notifications must pass without a window to act on.
TEST_F(FindTest, WithoutAFindMenuTheWindowOperationsDoNothing) {
  OVFindManager& find = OVFindManager::getObject();
  EXPECT_EQ(find.getBestView(), nullptr);
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  find.showFindView(*host);
  EXPECT_TRUE(host->subviews().empty());
  ov::NotificationCenter::defaultCenter().post("clearWindows");
  ov::NotificationCenter::defaultCenter().post("orientationChanged");
  EXPECT_FALSE(find.fadedDueToClearWindows());
}
