// The ways into the 3-D solar system, as a user takes them in the running
// program: Extras > Demos and its four rows, and Find > Planets > a body's
// menu > Fly By or Fixed Flight. Each, a couple of seconds later, shows its
// body where the camera's place and the scene put it, its lit part at least
// as large as its angular size and the Sun's angle give; the demos open on
// the lit side (the Moon on its near side) and none looks into the Sun.
// With ORVANE_TEST_PICTURES set the pictures are written to that folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "MenuRows.h"
#include "ShellHarness.h"
#include "astro/OVSolarSystemQueries.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "info/OVFindViewController.h"
#include "info/OVObjectListBase.h"
#include "info/OVPlanetSelectorViewController.h"
#include "platform/kit/Screen.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/Visual.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLSystem.h"
#include "solar3d/CGLViewState.h"

namespace {

using menurows::menus;
using menurows::rowPoint;
using Point = ShellHarness::Point;

// The flights are placed at once; two seconds is what a user waits at most.
constexpr int kSettleFrames = 120;
Point middleInWindow(const ov::kit::View& view) {
  const ov::kit::Rect f = view.frame();
  const ov::kit::Point p =
      view.superview() ? view.superview()->convertToWindow({f.midX(), f.midY()}) : ov::kit::Point{f.midX(), f.midY()};
  return {p.x, p.y};
}

// Extras > Demos > the row, by taps.
void playDemo(ShellHarness& shell, const std::string& label) {
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos"}, 30));
  auto main = menus().mainMenuCurrent();
  auto extras = menus().extrasMenu();
  auto demos = menus().demoSelectionMenu();
  ASSERT_TRUE(demos && demos->isShown());
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos", label}, kSettleFrames));
  // The choice closes the menus, so that the flight is not covered.
  EXPECT_FALSE(demos->isShown()) << label;
  EXPECT_FALSE(extras->isShown()) << label;
  ASSERT_FALSE(main->isShown()) << label;
  EXPECT_FALSE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ToolbarMenus))
      << "the menu does not reopen at the next start";
}

void setDate(ShellHarness& shell, const std::string& date) {
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary("orvane://commandURL?" + date + "&GMT=1"));
  shell.frames(10);
}

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec minus(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

// The angle at the Moon between the Earth and the camera, in degrees.
double moonCameraFromEarthDeg() {
  CGLSolarSystemVR& scene = *CGLSolarSystemVR::getObject(true);
  const Vec3D moon = scene.getWorldLocationD("moon"), earth = scene.getWorldLocationD("earth");
  const Vec toEarth = minus(earth, moon), toCamera = minus(CGLViewState::current().viewer, moon);
  return std::acos(dot(toEarth, toCamera) / length(toEarth) / length(toCamera)) / kRadiansPerDegree;
}

// What the screen should show of a body: its centre (pixels, origin upper
// left), its radius in pixels, the fraction of its disc the Sun lights as
// seen from the camera, and the angle between the view's axis and the Sun.
struct Expected {
  double x = 0, y = 0, radius = 0, lit = 0, sunOffAxisDeg = 0;
};

Expected expected(const std::string& name, int width, int height) {
  const Visual& visual = *OVViewpointManager::getObject().getCurrentVisual();
  CGLViewState::refresh();
  const Vec3D camera = CGLViewState::current().viewer;
  CGLSolarSystemVR& scene = *CGLSolarSystemVR::getObject(true);
  const CGLSystem* body = scene.getObjectByName(name);
  EXPECT_NE(body, nullptr) << name;
  Expected e;
  if (!body) return e;
  const Vec3D place = body->getPositionD();
  // The scene's point through the frame's projection and view.
  const MATRIXD& pv = CGLSceneFrame::projectionView(visual, true);
  const double p[4] = {place.x, place.y, place.z, 1};
  double clip[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) clip[r] += pv.f[4 * c + r] * p[c];
  EXPECT_GT(clip[3], 0) << name << " is behind the viewer";
  e.x = width * (clip[0] / clip[3] + 1) / 2;
  e.y = height * (1 - (clip[1] / clip[3] + 1) / 2);
  // The vertical field from the projection: P[5] = 1 / tan(fov / 2).
  const double focal = height / 2.0 * visual.projection.f[5];
  const Vec toBody = minus(place, camera);
  const double d = length(toBody);
  const double r = body->getRadiusInUnits(kRadiusSceneUnits, true);
  e.radius = focal * std::tan(std::asin(std::min(1.0, r / d)));
  // The Sun stands at the scene's origin.
  const Vec toSun = minus(Vec3D{0, 0, 0}, place), toCamera = minus(camera, place);
  e.lit = (1 + dot(toSun, toCamera) / length(toSun) / length(toCamera)) / 2;
  // The view's axis is the third row of the view rotation, negated.
  const MATRIXD& v = visual.modelview;
  const Vec axis{-v.f[2], -v.f[6], -v.f[10]};
  const Vec sun = minus(Vec3D{0, 0, 0}, camera);
  e.sunOffAxisDeg = std::acos(std::clamp(dot(axis, sun) / length(axis) / length(sun), -1.0, 1.0)) / kRadiansPerDegree;
  return e;
}

double luma(const ov::Image& p, int x, int y) {
  const uint8_t* c = p.pixel(x, y);
  return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// Of the pixels of the disc that fall on the screen: how many there are and
// how many are lit.
struct Coverage {
  int inDisc = 0, lit = 0;
};
Coverage coverage(const ov::Image& p, const Expected& e, double least) {
  Coverage c;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (std::hypot(x + 0.5 - e.x, y + 0.5 - e.y) > e.radius * 0.97) continue;
      ++c.inDisc;
      if (luma(p, x, y) >= least) ++c.lit;
    }
  return c;
}

// The body shows: its place is on the screen, its disc is at least 8 pixels
// across, and at least `share` of the part the Sun lights (as seen from
// here) is lit on the screen, brighter than `least`.
void expectBodyShown(ShellHarness& shell, const std::string& name, const std::string& what, int width, int height,
                     const std::string& picture, double least = 30, double share = 0.7) {
  const ov::Image p = shell.picture();
  keepPicture(p, picture);
  const Expected e = expected(name, width, height);
  EXPECT_GT(e.x, 0) << what;
  EXPECT_LT(e.x, width) << what;
  EXPECT_GT(e.y, 0) << what;
  EXPECT_LT(e.y, height) << what;
  EXPECT_GT(e.radius, 4) << what;
  const Coverage c = coverage(p, e, least);
  ASSERT_GT(c.inDisc, 0) << what;
  // A disc the screen cuts may have its lit part off the screen: then at
  // least a lit limb (2% of what shows).
  const bool whole = c.inDisc > 0.9 * M_PI * 0.97 * 0.97 * e.radius * e.radius;
  EXPECT_GE(c.lit, whole ? share * e.lit * c.inDisc : 0.02 * c.inDisc)
      << what << ": " << c.lit << " of " << c.inDisc << " disc pixels lit, " << e.lit << " of the disc in sunlight";
}

// The hover target's label sits by its globe: of the pixels the body names
// change, some lie within half a radius outside the limb, below and right of
// the centre, where the label hangs.
void expectLabelByItsBody(ShellHarness& shell, const std::string& name, const std::string& what, int width,
                          int height) {
  const ov::Image named = shell.picture();
  OVPrefs::getObject().turnOff(OVPrefFlag::PlanetNames);
  shell.frames(2);
  const ov::Image plain = shell.picture();
  OVPrefs::getObject().turnOn(OVPrefFlag::PlanetNames);
  shell.frames(2);
  const Expected e = expected(name, width, height);
  int near = 0, changed = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      if (std::memcmp(named.pixel(x, y), plain.pixel(x, y), 3) == 0) continue;
      ++changed;
      const double dx = x + 0.5 - e.x, dy = y + 0.5 - e.y, r = std::hypot(dx, dy);
      if (dx > 0 && dy > 0 && r > 0.8 * e.radius && r < 1.5 * e.radius) ++near;
    }
  EXPECT_GT(changed, 0) << what << ": no names drawn";
  EXPECT_GE(near, 40) << what << ": " << near << " of " << changed << " name pixels by the globe of radius "
                      << e.radius;
}

const WindowKind kWindowKinds[] = {{"phone", 390, 844, true}, {"1024x768", 1024, 768, false}};

}  // namespace

// Each window in a test of its own, so that the test shards share them.
class DemosEndToEnd : public ::testing::TestWithParam<WindowKind> {};
INSTANTIATE_TEST_SUITE_P(Windows, DemosEndToEnd, ::testing::ValuesIn(kWindowKinds),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                           return std::string(info.param.phone ? "Phone" : "Wide");
                         });

TEST_P(DemosEndToEnd, EachDemoShowsItsBodyLitAndOutOfTheSun) {
  struct Demo {
    const char* label;
    const char* body;
    int idiom;  // hover 1, free flight 2, shadow 3
  };
  const Demo demos[] = {{"Moon Map", "moon", 1},
                        {"Saturn Hover", "saturn", 1},
                        {"Jupiter's Shadow", "jupiter", 3},
                        {"Mars Flyby", "mars", 2}};
  const WindowKind& w = GetParam();
  ShellHarness shell(w.width, w.height, {}, w.phone);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  // The Moon at its first quarter.
  setDate(shell, "year=2025&month=3&day=6&hour=21&min=0");
  // One after another, as a user plays them: each starts from the last.
  for (const Demo& d : demos) {
    const std::string what = std::string(d.label) + " in " + w.what;
    playDemo(shell, d.label);
    EXPECT_EQ(OVViewpointManager::getObject().getViewpointIdiom(0), d.idiom) << what;
    expectBodyShown(shell, d.body, what, w.width, w.height, std::string("demo-") + d.body + "-" + w.what + ".png");
    const Expected e = expected(d.body, w.width, w.height);
    // It opens on the lit side: most of what the camera sees of it is in
    // sunlight, and the Sun is behind the camera, not in the view.
    EXPECT_GT(e.lit, 0.75) << what;
    EXPECT_GT(e.sunOffAxisDeg, 90) << what;
    if (std::string(d.body) == "saturn") expectLabelByItsBody(shell, d.body, what, w.width, w.height);
    // The Moon shows its near side: the camera stands within 60 degrees
    // of the Earth's direction from the Moon.
    if (std::string(d.body) == "moon") {
      EXPECT_LT(moonCameraFromEarthDeg(), 60.5) << what;
    }
  }
}

// Mars Flyby looks past Hydra: the constellation figures' plates add their
// line art and nothing else (a plate spanning half the sky once laid a grey
// half-plane across space), and Phobos, a pixel across, shows as its point
// of light beside its name where the screen holds it.
TEST_P(DemosEndToEnd, MarsFlybyShowsTheFiguresAsLineArtAndPhobosAsALight) {
  const WindowKind& w = GetParam();
  ShellHarness shell(w.width, w.height, {}, w.phone);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  setDate(shell, "year=2025&month=3&day=6&hour=21&min=0");
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::ConstellationFigures);
  playDemo(shell, "Mars Flyby");
  const ov::Image figures = shell.picture();
  keepPicture(figures, std::string("mars-figures-") + w.what + ".png");
  prefs.turnOff(OVPrefFlag::ConstellationFigures);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsChanged);
  shell.frames(3);
  const ov::Image plain = shell.picture();
  long changed = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (std::fabs(luma(figures, x, y) - luma(plain, x, y)) > 6) ++changed;
  EXPECT_LT(changed, 0.15 * plain.width * plain.height)
      << changed << " of " << plain.width * plain.height << " pixels changed by the figures' plates";
  const Expected phobos = expected("phobos", w.width, w.height);
  if (phobos.x < 2 || phobos.y < 2 || phobos.x > w.width - 3 || phobos.y > w.height - 3) return;  // off this screen
  double brightest = 0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      const int px = static_cast<int>(phobos.x) + x, py = static_cast<int>(phobos.y) + y;
      if (px >= 0 && py >= 0 && px < plain.width && py < plain.height)
        brightest = std::max(brightest, luma(plain, px, py));
    }
  EXPECT_GT(brightest, 60) << "Phobos at " << phobos.x << ", " << phobos.y;
}

TEST_P(DemosEndToEnd, SaturnsFlyByAndFixedFlightFromTheFindMenuShowSaturn) {
  const WindowKind& w = GetParam();
  ShellHarness shell(w.width, w.height, {}, w.phone);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  setDate(shell, "year=2025&month=3&day=6&hour=21&min=0");
  for (const char* action : {"flybyTarget", "fixedFlight"}) {
    const std::string what = std::string("Saturn's ") + action + " in " + w.what;
    // Menu > Find > Planets > Saturn's menu button > the action, by taps.
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"})) << what;
    auto find = OVFindViewController::getObject();
    ov::kit::TableView& table = find->tableView();
    int planets = -1;
    for (size_t i = 0; i < find->entries().size(); ++i)
      if (ov::getString(find->entries()[i], "idtag") == "planets") planets = static_cast<int>(i);
    ASSERT_GE(planets, 0);
    table.layoutSubviews();
    ov::kit::TableViewCell* entry = table.cellForRow({0, planets});
    ASSERT_NE(entry, nullptr) << what;
    shell.click(middleInWindow(*entry));
    shell.frames(40);
    auto list = OVPlanetSelectorViewController::getObject();
    int saturn = -1;
    for (size_t i = 0; i < list->recordCount(); ++i)
      if (ov::getString(*list->recordAt({0, static_cast<int>(i)}), "bestname") == "Saturn")
        saturn = static_cast<int>(i);
    ASSERT_GE(saturn, 0) << what;
    list->tableView().scrollToRow({0, saturn}, ov::kit::TableView::ScrollPosition::Top);
    list->tableView().layoutSubviews();
    shell.frames(5);
    auto* cell = dynamic_cast<OVFindCustomCell*>(list->tableView().cellForRow({0, saturn}));
    ASSERT_NE(cell, nullptr) << what;
    shell.click(middleInWindow(cell->getHamburgerButton()));
    shell.frames(30);
    OVPlanetSelectorActionMenu* menu = list->menus().menuFor("Saturn");
    ASSERT_TRUE(menu && menu->isShown()) << what;
    shell.click(rowPoint(*menu, action));
    shell.frames(kSettleFrames);
    // The action closes its menu, the Find window and the main menu.
    EXPECT_FALSE(menu->isShown()) << what;
    EXPECT_FALSE(find->view()->isDescendantOf(ov::kit::Screen::main().rootView().get())) << what;
    EXPECT_FALSE(menus().mainMenuCurrent()->isShown()) << what;
    EXPECT_TRUE(OVViewpointManager::getObject().isSpaceflight(0)) << what;
    // The flights stand where their menu puts them, (5r, 0, 5r) and (3r, 0,
    // 3r) from the body, that evening on its night side: a crescent, lit
    // dimly toward its terminator.
    expectBodyShown(shell, "saturn", what, w.width, w.height,
                    std::string("find-saturn-") + action + "-" + w.what + ".png", 8, 0.5);
  }
}
