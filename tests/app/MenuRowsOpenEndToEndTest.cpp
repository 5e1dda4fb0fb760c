// Every row of the shell's menus (the main menu, Extras, Demos) does what it
// names the first time it is tapped, on a fresh start, in a wide window and
// on a portrait phone: a row that opens something puts a new window, pushed
// screen, chart, panel or alert on the screen; a row that switches a mode
// (the time strip, VR, presentation, the menu's minimised form) switches it;
// a demo flies the camera; a row with a submenu shows it.
// Extras > Quick Tour shows the tour's pager (it showed nothing unless Help's
// sample onboarding had been opened before in the same run), and shows it
// again after its Cancel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "online/OVOnboardingManager.h"
#include "platform/kit/Screen.h"
#include "skyview/OVViewpointManager.h"
#include "ui/KxMenuView.h"
#include "ui/OVTimeWidgetView.h"

namespace {

// clang-format off
constexpr WindowKind kRowsWindows[] = {
    {"1024x768", 1024, 768, false},
    {"phone 390x844", 390, 844, true},
};
// clang-format on

// What a row does, by its item name.
enum class Does { Opens, Submenu, Flies, SwitchesTimeStrip, SwitchesVR, SwitchesPresentation, Minimises };

// clang-format off
const std::map<std::string, Does> kRowKinds = {
    {"find", Does::Opens}, {"whatsup", Does::Opens}, {"clock", Does::SwitchesTimeStrip}, {"favorites", Does::Opens},
    {"settings", Does::Opens}, {"help", Does::Opens}, {"news", Does::Opens}, {"extras", Does::Submenu},
    {"minimize", Does::Minimises}, {"overview", Does::Opens}, {"moonmap", Does::Flies}, {"demos", Does::Submenu},
    {"updatedVRMode", Does::SwitchesVR}, {"presentationMode", Does::SwitchesPresentation},
    {"overviewLegendOn", Does::Opens}, {"showOnboarding", Does::Opens}, {"demo", Does::Flies},
    {"vr", Does::SwitchesVR},
};
// clang-format on

bool insideAMenu(const ov::kit::View& v) {
  for (const ov::kit::View* p = &v; p; p = p->superview())
    if (dynamic_cast<const KxMenuView*>(p)) return true;
  return false;
}

// The views the screen shows now, at least 60 points each way, outside the
// menus' panels (kept alive, so a new view is never one at an old address).
void shownViews(const std::shared_ptr<ov::kit::View>& v, std::set<std::shared_ptr<ov::kit::View>>& out) {
  if (v->isHidden() || v->presentedAlpha() <= 0.01f || insideAMenu(*v)) return;
  const ov::kit::Rect f = frameInWindow(*v);
  const ov::kit::Size window = ov::kit::Screen::main().size();
  const bool onWindow = f.maxX() > 0 && f.maxY() > 0 && f.x < window.width && f.y < window.height;
  if (onWindow && f.width >= 60 && f.height >= 60) out.insert(v);
  for (const auto& s : v->subviews()) shownViews(s, out);
}

std::set<std::shared_ptr<ov::kit::View>> shownViews() {
  std::set<std::shared_ptr<ov::kit::View>> out;
  shownViews(ov::kit::Screen::main().rootView(), out);
  return out;
}

bool shownOnScreen(const ov::kit::View& v) {
  for (const ov::kit::View* p = &v; p; p = p->superview())
    if (p->isHidden() || p->presentedAlpha() <= 0.01f) return false;
  return v.isDescendantOf(ov::kit::Screen::main().rootView().get());
}

// The menu the rows of the path open, tapped as a user does (the main menu
// for an empty path); nothing with a failure when a step fails.
const OVPopupMenu* openedBy(ShellHarness& shell, const std::vector<std::string>& path) {
  if (path.empty()) return menurows::openMainMenu(shell).get();
  const std::shared_ptr<OVPopupMenu> holder = menurows::tapMenuPath(shell, path);
  if (!holder) return nullptr;
  const std::shared_ptr<KxMenuItem> row = menurows::rowTitled(*holder, path.back());
  return row && row->subMenu && row->subMenu->isShown() ? row->subMenu.get() : nullptr;
}

// The visible titles of a menu's rows but the title row.
std::vector<std::string> rowsOf(ShellHarness& shell, const std::vector<std::string>& path) {
  std::vector<std::string> titles;
  if (const OVPopupMenu* menu = openedBy(shell, path))
    for (const auto& row : menu->menuItems())
      if (!row->isTitleItem) titles.push_back(row->title);
  return titles;
}

bool timeStripShown() {
  const OVTimeWidgetView* strip = OVTimeWidgetView::existing();
  return strip && shownOnScreen(*strip) && frameInWindow(*strip).maxX() > 1;  // it slides out to the left
}

bool quickTourShown() {
  OVOnboardingManager* manager = OVOnboardingManager::getObject(false);
  return manager && manager->onboardingVC() && shownOnScreen(*manager->onboardingVC()->view());
}

}  // namespace

// A window and a menu (the path of rows that opens it).
struct MenuInWindow {
  WindowKind window;
  std::vector<std::string> path;
};

void PrintTo(const MenuInWindow& m, std::ostream* os) {
  *os << m.window.what;
  for (const auto& step : m.path) *os << " > " << step;
}

class MenuRowsOpen : public testing::TestWithParam<MenuInWindow> {};

TEST_P(MenuRowsOpen, EveryRowDoesWhatItNamesOnAFreshStart) {
  unsetenv("ORVANE_DEVELOPER");
  const WindowKind& w = GetParam().window;
  const std::vector<std::string>& path = GetParam().path;
  // The menu's rows, read from a first start.
  std::vector<std::string> titles;
  {
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    titles = rowsOf(shell, path);
  }
  ASSERT_GE(titles.size(), 5u);

  for (const std::string& title : titles) {
    std::string what = w.what;
    for (const auto& s : path) what += " > " + s;
    what += " > " + title;
    SCOPED_TRACE(what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    shell.showTimeStrip();
    ASSERT_TRUE(shell.start());
    const OVPopupMenu* menu = openedBy(shell, path);
    ASSERT_NE(menu, nullptr);
    const std::shared_ptr<KxMenuItem> row = menurows::rowTitled(*menu, title);
    ASSERT_TRUE(row);
    const auto kind = kRowKinds.find(row->name);
    ASSERT_NE(kind, kRowKinds.end()) << "no check for the row named " << row->name;

    OVPrefs& prefs = OVPrefs::getObject();
    const auto before = shownViews();
    const int idiom = OVViewpointManager::getObject().getViewpointIdiom(0);
    const bool vr = prefs.isOn(OVPrefFlag::VRSplitView), presenting = prefs.isOn(OVPrefFlag::PresentationMode),
               minimised = prefs.isOn(OVPrefFlag::MainMenuMinimised), strip = timeStripShown();
    ASSERT_TRUE(menurows::tapRowOf(shell, *menu, *row, 90)) << what << " never came into the window";

    switch (kind->second) {
      case Does::Opens: {
        int fresh = 0;
        for (const auto& v : shownViews())
          if (!before.count(v)) ++fresh;
        EXPECT_GT(fresh, 0) << what << ": nothing new shows";
        break;
      }
      case Does::Submenu: EXPECT_TRUE(row->subMenu && row->subMenu->isShown()) << what; break;
      case Does::Flies:
        EXPECT_NE(OVViewpointManager::getObject().getViewpointIdiom(0), idiom) << what << ": no flight";
        break;
      case Does::SwitchesTimeStrip: EXPECT_NE(timeStripShown(), strip) << what; break;
      case Does::SwitchesVR: EXPECT_NE(prefs.isOn(OVPrefFlag::VRSplitView), vr) << what; break;
      case Does::SwitchesPresentation: EXPECT_NE(prefs.isOn(OVPrefFlag::PresentationMode), presenting) << what; break;
      case Does::Minimises: EXPECT_NE(prefs.isOn(OVPrefFlag::MainMenuMinimised), minimised) << what; break;
    }
    if (row->name == "showOnboarding") {
      EXPECT_TRUE(quickTourShown()) << what << ": the tour's pager shows";
      keepPicture(shell.picture(), std::string("quick-tour-") + w.what + ".png");
    }
  }
}

std::string menuName(const testing::TestParamInfo<MenuInWindow>& info) {
  std::string name = info.param.window.phone ? "Phone" : "Wide";
  name += info.param.path.empty() ? "Main" : info.param.path.back();
  return name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Menus, MenuRowsOpen, testing::Values(
    MenuInWindow{kRowsWindows[0], {}}, MenuInWindow{kRowsWindows[0], {"Extras"}},
    MenuInWindow{kRowsWindows[0], {"Extras", "Demos"}}, MenuInWindow{kRowsWindows[1], {}},
    MenuInWindow{kRowsWindows[1], {"Extras"}}, MenuInWindow{kRowsWindows[1], {"Extras", "Demos"}}), menuName);
// clang-format on

// The tour closed by its Cancel comes back, from its first page, at the next
// tap of its row.
TEST(MenuRowsOpen, TheQuickTourShowsAgainAfterItsCancel) {
  unsetenv("ORVANE_DEVELOPER");
  for (const WindowKind& w : kRowsWindows) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    for (int time = 0; time < 2; ++time) {
      SCOPED_TRACE(time);
      ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Quick Tour"}, 60));
      ASSERT_TRUE(quickTourShown());
      const auto& pager = OVOnboardingManager::getObject(false)->onboardingVC();
      ASSERT_TRUE(pager->cancelButton());
      EXPECT_TRUE(shell.finger().tap(*pager->cancelButton())) << "Cancel is under the finger";
      shell.frames(60);
      EXPECT_FALSE(quickTourShown()) << "Cancel closed the tour";
    }
  }
}
