// Every screen the main menu, its Extras and a pick's popup open, in a real
// window on an X server of the test's own, on a portrait phone, a portrait
// tablet and a wide window (that one by day and in night vision): opened by
// taps and keys given through the server, then left untouched, it costs what
// the untouched sky costs. The
// window draws whole frames no more often than the sky's own turn asks, and
// the process's processor time stays near the untouched sky's. (On a phone a
// full-screen panel left open drew every display period, whole, as long as
// it stayed: the sky under it went on asking to be drawn and never was.)

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "M42Place.h"
#include "MenuRows.h"
#include "ShellHarness.h"
#include "astro/Units.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "info/OVFindCustomCell.h"
#include "info/OVFindViewController.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVObjectDropdown.h"
#include "info/OVObjectListParentFindViewController.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "online/OVHelpManager.h"
#include "online/OVOnboardingManager.h"
#include "online/OVHelpTopicViewController.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVPrefsViewController.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "support/StartedBefore.h"
#include "support/XServer.h"
#include "ui/KxMenuView.h"
#include "ui/OVDisplayManager.h"

namespace screensatrest {

struct RestWindow {
  const char* what;
  int width, height;
  bool phone;
  bool night = false;  // night vision stored before the start
};

void PrintTo(const RestWindow& w, std::ostream* os) { *os << w.what; }

// Polaris (J2000), which stands at the latitude of the start's place (51.5
// degrees) at every hour: the view aims at it without fixing the date, so the
// sky turns with the real clock as a user's does.
constexpr double kPolarisRAHours = 2.5303, kPolarisDecDegrees = 89.2641;
constexpr char kAtPolaris[] = "orvane://commandURL?ra=2.5303&dec=89.2641&class=4";

// Seconds of processor time of the process (every thread: the window's
// loop, the renderer's threads, the workers).
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the window did over a watch: frames swapped whole, frames that
// showed parts alone, and the processor time (% of one core).
struct Rest {
  long whole = 0, parts = 0;
  double cpu = 0;
};

// The window untouched for `seconds`: its loop turns as the program's own.
Rest watch(ShellHarness& shell, double seconds) {
  const OVShell& s = shell.shell();
  const long frames = s.frameCount(), parts = s.partsShownCount();
  const double cpu = processSeconds();
  const auto start = std::chrono::steady_clock::now();
  shell.turnFor(seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Rest r;
  r.parts = s.partsShownCount() - parts;
  r.whole = s.frameCount() - frames - r.parts;
  r.cpu = (processSeconds() - cpu) / wall * 100;
  return r;
}

// A menu's panel, or the favourites' drop-down, which stays on the sky once
// there is a favourite.
bool insideAMenu(const ov::kit::View& v) {
  for (const ov::kit::View* p = &v; p; p = p->superview())
    if (dynamic_cast<const KxMenuView*>(p) || dynamic_cast<const OVObjectDropdown*>(p)) return true;
  return false;
}

// The views the window shows, 60 points or more each way (the sky, the
// strip, a window, a pushed screen), menus apart.
void largeViews(const std::shared_ptr<ov::kit::View>& v, std::set<const ov::kit::View*>& out) {
  if (v->isHidden() || v->presentedAlpha() <= 0.01f) return;
  if (!insideAMenu(*v)) {
    const ov::kit::Rect f = frameInWindow(*v);
    const ov::kit::Size window = ov::kit::Screen::main().size();
    if (f.maxX() > 0 && f.maxY() > 0 && f.x < window.width && f.y < window.height && f.width >= 60 && f.height >= 60)
      out.insert(v.get());
  }
  for (const auto& s : v->subviews()) largeViews(s, out);
}

std::set<const ov::kit::View*> largeViews() {
  std::set<const ov::kit::View*> out;
  largeViews(ov::kit::Screen::main().rootView(), out);
  return out;
}

// A row of a table, brought into view and tapped at its middle as a user
// taps it; false when it never showed.
bool tapRowOfTable(ShellHarness& shell, ov::kit::TableView& table, int row) { return shell.tapRow(table, {0, row}, 1); }

// The window's tour: each screen opened by taps, given time to finish
// opening, watched untouched and compared with the untouched sky.
class Tour {
 public:
  Tour(ShellHarness& shell, const RestWindow& window) : m_Shell(shell), m_Window(window) {}

  // The untouched sky, watched long enough to hold its own turn's frames.
  void watchTheSky() {
    settle();
    m_AtTheSky = largeViews();
    m_Sky = watch(m_Shell, kSkyWatch);
    std::printf("%s, the untouched sky: %ld whole frames and %ld of parts in %g s, %.1f%% of a core\n", m_Window.what,
                m_Sky.whole, m_Sky.parts, kSkyWatch, m_Sky.cpu);
  }

  // The screen open now, untouched: whole frames within what the sky's own
  // turn draws (one in some seconds) and a frame a strip's glint may take
  // whole, processor time within twice the sky's and a little. A watch that
  // met an animation that ends (a loaded machine draws a screen's opening
  // late; the favourites' drop-down cross-fades every few seconds) is
  // followed by another: what goes on drawing fails both.
  void rest(const std::string& name) {
    settle();
    const double skyWhole = static_cast<double>(m_Sky.whole) * kWatch / kSkyWatch;
    const auto within = [&](const Rest& r) {
      return static_cast<double>(r.whole) <= skyWhole + 3 && r.cpu <= 2 * m_Sky.cpu + 10;
    };
    Rest r = watch(m_Shell, kWatch);
    ++m_Screens;
    std::printf("%s, %s: %ld whole frames, %ld of parts in %g s, %.1f%% of a core\n", m_Window.what, name.c_str(),
                r.whole, r.parts, kWatch, r.cpu);
    if (!within(r)) {
      settle();
      r = watch(m_Shell, kWatch);
      std::printf("%s, %s, watched again: %ld whole frames, %ld of parts in %g s, %.1f%% of a core\n", m_Window.what,
                  name.c_str(), r.whole, r.parts, kWatch, r.cpu);
    }
    EXPECT_LE(static_cast<double>(r.whole), skyWhole + 3)
        << name << ": whole frames in " << kWatch << " s, the untouched sky " << m_Sky.whole << " in " << kSkyWatch
        << " s";
    EXPECT_LE(r.cpu, 2 * m_Sky.cpu + 10) << name << ": % of a core; the untouched sky " << m_Sky.cpu;
  }

  // Escape struck, as a user steps back one screen or closes what is on top.
  void back() {
    m_Shell.pressKey(SDLK_ESCAPE);
    settle();
  }
  // The navigation bar's Back, tapped.
  void back(ov::kit::NavigationController& nav) {
    EXPECT_TRUE(m_Shell.finger().tap(nav.backButton())) << "Back is on the screen";
    settle();
  }

  // Escape until the window shows what it showed at the start: the sky, no
  // menu, no window and no pushed screen.
  void backToTheSky(const std::string& from) {
    for (int i = 0; i < 6 && !atTheSky(); ++i) back();
    ASSERT_TRUE(atTheSky()) << "Escape did not bring the sky back from " << from << "; still shown: " << stillShown();
  }

  // What shows now that did not at the start, and the other way round (class
  // names), for a failure.
  std::string stillShown() const {
    std::string names;
    const std::set<const ov::kit::View*> now = largeViews();
    for (const ov::kit::View* v : now)
      if (!m_AtTheSky.count(v)) names += std::string(typeid(*v).name()) + " ";
    names += "; gone: ";
    for (const ov::kit::View* v : m_AtTheSky)
      if (!now.count(v)) names += std::string(typeid(*v).name()) + " ";
    if (!skyShows()) names += "; the sky does not show, or a menu does";
    return names;
  }

  bool atTheSky() const { return skyShows() && largeViews() == m_AtTheSky; }
  // The sky on the screen, nothing over all of it, no main menu.
  static bool skyShows() {
    const OVDisplayManager& display = OVDisplayManager::getObject();
    auto menu = menurows::menus().mainMenuCurrent();
    return display.isSkyOnScreen() && !display.isSkyCovered() && !(menu && menu->isShown());
  }

  int screens() const { return m_Screens; }

 private:
  // Until the interface's smooth animations (a push, a window fading in)
  // have ended, and a moment more for what they set going. (The strip's
  // decorations, which move in steps, go on.)
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    m_Shell.turnFor(0.1);
    while (ov::kit::Animator::shared().wantsFrames() && std::chrono::steady_clock::now() < until) m_Shell.turnFor(0.05);
    m_Shell.turnFor(0.2);
  }

  static constexpr double kSkyWatch = 6, kWatch = 1;
  ShellHarness& m_Shell;
  RestWindow m_Window;
  Rest m_Sky;
  std::set<const ov::kit::View*> m_AtTheSky;
  int m_Screens = 0;
};

// The navigation controller showing a view controller's screens (a floating
// window's on a tablet, the main one on a phone).
ov::kit::NavigationController* navigationOf(ov::kit::ViewController& controller) {
  return controller.navigationController();
}

// The first row's cell of a list, when it shows an object.
OVFindCustomCell* firstObjectCell(ov::kit::TableView& table) {
  for (int section = 0; section < table.numberOfSections(); ++section) {
    if (table.numberOfRows(section) == 0) continue;
    table.scrollToRow({section, 0}, ov::kit::TableView::ScrollPosition::Top);
    table.layoutSubviews();
    return dynamic_cast<OVFindCustomCell*>(table.cellForRow({section, 0}));
  }
  return nullptr;
}

}  // namespace screensatrest

using namespace screensatrest;

class ScreensAtRest : public testing::TestWithParam<RestWindow> {};

TEST_P(ScreensAtRest, EveryScreenLeftOpenCostsWhatTheUntouchedSkyCosts) {
  const RestWindow& w = GetParam();
  ovtest::XServer x("1100x1100x24");
  ASSERT_TRUE(x.running()) << x.error();
  ShellHarness shell(w.width, w.height, kAtPolaris, w.phone);
  if (w.night) ovtest::storeFlags({}, {OVPrefFlag::NightVision});
  ASSERT_TRUE(shell.inAWindow(x.display())) << "the X server takes no input";
  shell.showToolbar();
  shell.showTimeStrip();
  shell.showControls();
  ASSERT_TRUE(shell.start());
  Tour tour(shell, w);
  tour.watchTheSky();
  ovtest::ScreenFinger finger = shell.finger();

  // A pick's popup on Polaris, held where the sky shows it; its star makes
  // it a favourite (for the lists of favourites below); then its pane.
  {
    float sw = 0, sh = 0;
    getScreenSize(sw, sh);
    const std::optional<ShellHarness::Point> at =
        m42::whereTheFramePuts(kPolarisRAHours * 15 * kRadiansPerDegree, kPolarisDecDegrees * kRadiansPerDegree, sh);
    ASSERT_TRUE(at) << "Polaris is in the view";
    finger.longPressAt({at->x, at->y}, 1.0);
    shell.turnFor(1);
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks && picks->getNumberOfPickedObjects() >= 1) << "the long press picked nothing";
    auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
    ASSERT_NE(popup, nullptr);
    tour.rest("a pick's popup");
    EXPECT_TRUE(finger.tap(popup->sidebar().favoriteButton()));
    shell.turnFor(0.5);
    EXPECT_TRUE(finger.tap(popup->sidebar().infoButton()));
    tour.rest("a pick's pane");
  }
  tour.backToTheSky("a pick's pane");

  // The main menu itself.
  ASSERT_TRUE(menurows::openMainMenu(shell));
  tour.rest("the main menu");
  tour.backToTheSky("the main menu");

  // Find, each of its lists, and the pane of each list's first object.
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
  {
    auto find = OVFindViewController::getObject();
    tour.rest("Find");
    ov::kit::NavigationController* nav = navigationOf(*find);
    ASSERT_NE(nav, nullptr);
    for (size_t i = 0; i < find->entries().size(); ++i) {
      const std::string list = "Find > " + ov::getString(find->entries()[i], "idtag").value_or("?");
      SCOPED_TRACE(list);
      ASSERT_TRUE(tapRowOfTable(shell, find->tableView(), static_cast<int>(i))) << list;
      ASSERT_NE(nav->topViewController(), find) << list << " opened nothing";
      tour.rest(list);
      if (ov::kit::TableView* table = findTable(*nav->topViewController()->view()))
        if (OVFindCustomCell* cell = firstObjectCell(*table)) {
          auto shown = nav->topViewController();
          EXPECT_TRUE(finger.tap(cell->disclosureButton())) << list << ": the first row's disclosure";
          shell.turnFor(0.2);
          if (nav->topViewController() != shown) {
            tour.rest(list + ", its first object's pane");
            tour.back(*nav);
          }
        }
      tour.back(*nav);
      ASSERT_EQ(nav->topViewController(), find) << "Escape went back to Find";
    }
  }
  tour.backToTheSky("Find");

  // Favorites, from the main menu (the favourites' drop-down unfolds, and stays).
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Favorites"}));
  tour.rest("Favorites");
  tour.backToTheSky("Favorites");

  // Settings, each of its topics, and the date and time screen.
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Settings"}));
  {
    auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
    ASSERT_NE(topics, nullptr);
    tour.rest("Settings");
    ov::kit::NavigationController* nav = navigationOf(*topics);
    ASSERT_NE(nav, nullptr);
    for (size_t i = 0; i < topics->topics().size(); ++i) {
      const std::string topic = "Settings > " + topics->topics()[i].topic;
      SCOPED_TRACE(topic);
      ASSERT_TRUE(tapRowOfTable(shell, topics->tableView(), static_cast<int>(i))) << topic;
      ASSERT_NE(nav->topViewController().get(), topics) << topic << " opened no page";
      tour.rest(topic);
      if (topics->topics()[i].topic == "Time") {
        auto* page = dynamic_cast<OVPrefsViewController*>(nav->topViewController().get());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(tapRowOfTable(shell, page->tableView(), rowOf(*page, "setTime")));
        ASSERT_NE(nav->topViewController().get(), page) << "the date and time screen";
        tour.rest("the date and time screen");
        tour.back(*nav);
      }
      tour.back(*nav);
    }
  }
  tour.backToTheSky("Settings");

  // Help and its first topic.
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Help"}));
  {
    auto help = OVHelpTopicViewController::getObject();
    tour.rest("Help");
    const std::set<const ov::kit::View*> topics = largeViews();
    // The topics float in a window of their own on a tablet.
    const auto& window = OVHelpManager::getObject().draggable()->getDraggableView();
    ov::kit::TableView* table = window && window->superview() ? findTable(*window) : &help->tableView();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(tapRowOfTable(shell, *table, 0));
    shell.turnFor(0.2);
    EXPECT_NE(largeViews(), topics) << "Help's first topic opened nothing";
    tour.rest("Help > its first topic");
  }
  tour.backToTheSky("Help");

  // The other screens of the main menu and of Extras (their rows by name:
  // the titles and the rows differ between a phone and a tablet).
  std::vector<std::vector<std::string>> paths = {{"What's Up"}, {"News"}};
  {
    const std::shared_ptr<OVPopupMenu> main = menurows::tapMenuPath(shell, {"Extras"});
    ASSERT_TRUE(main);
    const std::shared_ptr<KxMenuItem> extras = menurows::rowTitled(*main, "Extras");
    ASSERT_TRUE(extras && extras->subMenu);
    for (const auto& row : extras->subMenu->menuItems())
      if (row->name == "whatsup" || row->name == "overview" || row->name == "overviewLegendOn" ||
          row->name == "showOnboarding")
        paths.push_back({"Extras", row->title});
    tour.backToTheSky("Extras");
  }
  for (const auto& path : paths) {
    std::string name;
    for (const auto& step : path) name += (name.empty() ? "" : " > ") + step;
    SCOPED_TRACE(name);
    ASSERT_TRUE(menurows::tapMenuPath(shell, path)) << name;
    tour.rest(name);
    // The chart closes with its planetarium button, the tour with its Cancel.
    if (OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart(); chart.superview()) {
      EXPECT_TRUE(finger.tap(*chart.planetariumButton())) << name;
    }
    if (OVOnboardingManager* onboarding = OVOnboardingManager::getObject(false);
        onboarding && onboarding->onboardingVC()) {
      const auto& pager = onboarding->onboardingVC();
      if (pager->cancelButton() && pager->view()->superview()) {
        EXPECT_TRUE(finger.tap(*pager->cancelButton())) << name;
      }
    }
    tour.backToTheSky(name);
  }
  std::printf("%s: %d screens watched\n", w.what, tour.screens());
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensAtRest,
                         testing::Values(RestWindow{"phone 390x844", 390, 844, true},
                                         RestWindow{"tablet 768x1024", 768, 1024, false},
                                         RestWindow{"1024x768", 1024, 768, false},
                                         RestWindow{"1024x768 in night vision", 1024, 768, false, true}),
                         [](const testing::TestParamInfo<RestWindow>& info) {
                           return std::string(info.param.phone ? "Phone" : "Tablet") +
                                  std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.night ? "NightVision" : "");
                         });

// Night vision at the telescope: the untouched sky in a real window, with
// night vision stored before the start, costs what the day costs: the
// strip's rings and glints are turned red and shown in their parts alone, as
// by day, and no more whole frames are drawn than the sky's own turn asks.
TEST(NightSkyAtRest, NightVisionCostsWhatTheDayCosts) {
  ovtest::XServer x("1100x1100x24");
  ASSERT_TRUE(x.running()) << x.error();
  for (const RestWindow& w : {RestWindow{"phone 390x844", 390, 844, true}, RestWindow{"1024x768", 1024, 768, false}}) {
    Rest rests[2];
    for (const bool night : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (night ? ", night vision" : ", by day"));
      ShellHarness shell(w.width, w.height, {}, w.phone);
      if (night) ovtest::storeFlags({}, {OVPrefFlag::NightVision});
      ASSERT_TRUE(shell.inAWindow(x.display())) << "the X server takes no input";
      shell.showToolbar();
      shell.showTimeStrip();
      shell.showControls();
      ASSERT_TRUE(shell.start());
      ASSERT_EQ(OVPrefs::getObject().isOn(OVPrefFlag::NightVision), night);
      shell.turnFor(1);
      rests[night] = watch(shell, 6);
      std::printf("%s, the untouched sky %s: %ld whole frames and %ld of parts in 6 s, %.1f%% of a core\n", w.what,
                  night ? "in night vision" : "by day", rests[night].whole, rests[night].parts, rests[night].cpu);
    }
    SCOPED_TRACE(w.what);
    const Rest &day = rests[0], &night = rests[1];
    EXPECT_GT(night.parts, 6 * 4) << "the rings' steps are shown in parts";
    EXPECT_LE(night.whole, day.whole + 2) << "whole frames in 6 s";
    EXPECT_LE(night.cpu, 1.5 * day.cpu + 3) << "% of a core";
  }
}
