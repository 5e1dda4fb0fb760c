// The object panes' help in the running program, on a tablet and on a
// phone: a tap on a pane's "?" (or the star pane's "Class") opens its
// built-in page, titled "Details", pushed over the pane in its window, and
// the page as drawn is readable: its text stands out from its background.

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>
#include <map>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "info/OVDataPaneManager.h"
#include "info/OVExoplanetSystemDataViewController.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/StarInfoBuilder.h"
#include "online/OVHelpViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/HtmlView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/OVDataPaneDraggable.h"

namespace {

// One window layout for a run of the test. The name ends up in the test's own name, where
// GoogleTest accepts only letters, digits and underscores, and in the saved pictures' file names.
struct HelpIdiom {
  const char* name;
  int width, height;
  bool phone;
};

// The pixels of a window rectangle that differ clearly (by more than 96 in
// the sum of the three colours) from the rectangle's commonest colour: the
// text drawn on the page's background.
int pixelsOffBackground(const ov::Image& picture, ov::kit::Rect r) {
  // The rectangle is cut to the picture so that no pixel is read outside it. One lying wholly
  // outside leaves both loops empty, and the count is then 0.
  const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
  const int x1 = std::min(picture.width, static_cast<int>(r.maxX())),
            y1 = std::min(picture.height, static_cast<int>(r.maxY()));
  std::map<uint32_t, int> counts;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      // The three colour bytes are packed into one key, so (255, 128, 0) counts under 0xFF8000; a
      // fourth byte would play no part.
      ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
    }
  if (counts.empty()) return 0;
  uint32_t background = 0;
  int most = 0;
  // The map runs in ascending key order and the comparison is strict, so of two equally common
  // colours the one with the smaller key is taken as the background.
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, background = colour;
  const int br = int(background >> 16), bg = int((background >> 8) & 255), bb = int(background & 255);
  int off = 0;
  // Distances are worked out once per distinct colour and weighted by its pixel count. Against a
  // background of (20, 20, 20), text of (60, 60, 60) differs by 120 and counts, while (50, 50, 50)
  // differs by 90 and does not.
  for (const auto& [colour, n] : counts) {
    const int d =
        std::abs(int(colour >> 16) - br) + std::abs(int((colour >> 8) & 255) - bg) + std::abs(int(colour & 255) - bb);
    if (d > 96) off += n;
  }
  return off;
}

// Whether the label texts of a view hold the text.
bool holdsText(const ov::kit::View& view, const std::string& text) {
  // The match is exact and ignores whether the label is hidden; the search stops at the first hit.
  if (auto* label = dynamic_cast<const ov::kit::Label*>(&view); label && label->text() == text) return true;
  for (const auto& sub : view.subviews())
    if (holdsText(*sub, text)) return true;
  return false;
}

// Depth-first search for the first button with this title in state 0. A hidden button is passed
// over, but a hidden parent is not noticed. The view tree keeps ownership of the result.
ov::kit::Button* buttonTitled(ov::kit::View& view, const std::string& title) {
  if (auto* b = dynamic_cast<ov::kit::Button*>(&view); b && b->title(0) == title && !b->isHidden()) return b;
  for (const auto& sub : view.subviews())
    if (auto* b = buttonTitled(*sub, title)) return b;
  return nullptr;
}

class PaneHelpEndToEnd : public ::testing::TestWithParam<HelpIdiom> {};

}  // namespace

TEST_P(PaneHelpEndToEnd, EveryPanesHelpOpensAReadablePage) {
  const HelpIdiom idiom = GetParam();
  ShellHarness shell(idiom.width, idiom.height, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1",
                     idiom.phone);
  ASSERT_TRUE(shell.start());
  shell.frames(2);
  OVDatabaseManager& catalogue = OVDatabaseManager::getObject();
  OVDataPaneManager& panes = OVDataPaneManager::getObject();

  // The records: M42, Mars, Betelgeuse, and an exoplanet system of two planets.
  auto m42 = catalogue.loadDataFromDB("SELECT uuid FROM DSO WHERE messierID = 42");
  // A failed assertion leaves the test here, so front() is never reached on a missing or empty
  // result.
  ASSERT_TRUE(m42 && !m42->empty());
  const auto deepSky = catalogue.getDataWithUUID(ov::getInt(m42->front(), "uuid").value_or(0));
  ASSERT_TRUE(deepSky);
  // The table is updated before the row is fetched, so the pane gets values from after the update.
  PlanetsAndMoonsTable::instance().update();
  const ObjectRecord* mars = PlanetsAndMoonsTable::instance().getRowWithUUID(499);
  ASSERT_NE(mars, nullptr);
  auto betelgeuse = catalogue.loadDataFromDB("SELECT uuid FROM SimpleStarlikeObjects WHERE bestname = 'Betelgeuse'");
  ASSERT_TRUE(betelgeuse && betelgeuse->size() == 1);
  const int64_t starID = ov::getInt(betelgeuse->front(), "uuid").value_or(0);
  ExtendedStarRecordBytes bytes{};
  ASSERT_NE(CGLStarGlobeTerravue::getStarGlobe(), nullptr);
  ASSERT_TRUE(CGLStarGlobeTerravue::getStarGlobe()->readExtendedRecord(starID, bytes));
  StarInfoBuilder builder;
  // The builder must outlive the cases, because the star panes take their record from it each time
  // they open.
  builder.buildStarInfo(starID, bytes);

  struct Case {
    std::string what;
    // Opening waits until the case's turn: the panes share one window, so a button fetched in
    // advance could belong to a pane that has since been replaced.
    std::function<ov::kit::Button*()> open;  // shows the pane, answers the help control
    std::string page;
  };
  auto inWindow = [&](const ObjectRecord& record) -> std::shared_ptr<OVBaseDataViewController> {
    panes.showPickDataPane(nullptr, SkyObject::fromRecord(record));
    shell.frames(30);
    // A window holding another kind of controller gives null here, which the case passes on as a
    // null button and the loop reports under the case's name.
    return std::dynamic_pointer_cast<OVBaseDataViewController>(panes.sharedWindow()->baseDataViewController());
  };
  auto starHeaderButton = [&](int section, const std::string& title) -> ov::kit::Button* {
    auto pane = inWindow(builder.getDictionary());
    if (!pane) return nullptr;
    // The section's header in sight, as a user scrolls to it.
    pane->tableView().scrollToRow({section, 0}, ov::kit::TableView::ScrollPosition::Middle);
    shell.frames(10);
    auto header = pane->viewForHeader(pane->tableView(), section);
    return header ? buttonTitled(*header, title) : nullptr;
  };
  auto exoplanets = [&](bool planet) -> ov::kit::Button* {
    ov::Array system;
    system.push_back(
        ov::Dict{{"name", "HD 209458 b"}, {"best_host_name", "HD 209458"}, {"ra", 330.795}, {"dec", 18.884}});
    // Both records carry the same host name, which makes them one system; the second has no
    // position of its own.
    system.push_back(ov::Dict{{"name", "HD 209458 c"}, {"best_host_name", "HD 209458"}});
    panes.registerData(ov::Value(system), 10, true);
    auto pane = panes.getExoplanetSystemDataViewController(true);
    panes.showPickDataPane(nullptr, SkyObject::fromRecord(*deepSky));  // the shared window, then the system pane in it
    panes.sharedWindow()->useViewController(pane);
    shell.frames(30);
    if (!planet) return pane->helpButton();
    // The planet's pane is reached through the system pane's first row, so the system must already
    // be showing.
    pane->selectAccessory(0);
    shell.frames(30);
    return pane->planetPane() ? pane->planetPane()->helpButton() : nullptr;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"deep sky", [&] { auto p = inWindow(*deepSky); return p ? p->helpButton() : nullptr; }, "messier_data.htm"},
      {"planet", [&] { auto p = inWindow(*mars); return p ? p->helpButton() : nullptr; }, "planetary_data.htm"},
      // clang-format on
      {"star identifiers", [&] { return starHeaderButton(0, "?"); }, "star_identifiers.htm"},
      {"star class", [&] { return starHeaderButton(2, "Class"); }, "class.htm"},
      {"exoplanet system", [&] { return exoplanets(false); }, "planetary_data.htm"},
      {"exoplanet", [&] { return exoplanets(true); }, "exoplanet_data.htm"},
  };
  for (const Case& c : cases) {
    ov::kit::Button* help = c.open();
    ASSERT_NE(help, nullptr) << c.what;
    const ov::kit::Point centre = ovtest::ScreenFinger::centreOf(*help);
    // Looked up before the tap, since afterwards the help page may lie over this point and the
    // failure message would name the wrong view.
    ov::kit::View* hit = ovtest::ScreenFinger::viewAt(centre);
    EXPECT_TRUE(shell.finger().tap(*help))
        << c.what << ": the control is covered at " << centre.x << "," << centre.y << " by "
        << (hit ? typeid(*hit).name() : "nothing") << " " << (hit ? hit->frame().x : -1) << ","
        << (hit ? hit->frame().y : -1) << " " << (hit ? hit->frame().width : -1) << "x"
        << (hit ? hit->frame().height : -1) << " superview "
        << (help->superview() ? help->superview()->superview() != nullptr : false);
    shell.frames(60);
    const auto& page = OVHelpViewController::getObject();
    // The page controller is shared by the cases, so a tap that did nothing would leave the
    // previous address in it. Neighbouring cases expect different files, which makes such a
    // leftover fail here.
    EXPECT_NE(page->url().find(c.page), std::string::npos) << c.what << ": " << page->url();
    ASSERT_NE(page->navigationController(), nullptr) << c.what;
    EXPECT_EQ(page->navigationController()->topViewController(), page) << c.what;
    EXPECT_TRUE(holdsText(page->navigationController()->navigationBar(), "Details")) << c.what;
    ov::kit::HtmlView* view = page->pageView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isDescendantOf(ov::kit::Screen::main().rootView().get())) << c.what;
    const ov::kit::Point origin = view->convertToWindow({0, 0});
    // At most the top 200 points of the page are measured, so a long page is judged by its
    // beginning.
    const ov::kit::Rect onScreen{origin.x, origin.y, view->bounds().width, std::min(view->bounds().height, 200.0f)};
    const ov::Image picture = shell.picture();
    if (const char* dir = std::getenv("ORVANE_TEST_PICTURES"))
      picture.savePNG(std::string(dir) + "/help-" + idiom.name + "-" + c.page + ".png");
    // A blank page scores 0, as does text too close in colour to its background.
    EXPECT_GT(pixelsOffBackground(picture, onScreen), 150) << c.what << ": the text stands out from the page";
    // The shared page is taken off without animation before the next case pushes it again.
    page->navigationController()->popViewController(false);
    shell.frames(10);
  }
}

// The last argument names the two instances "tablet" and "phone" instead of numbering them; the
// names must stay unique.
INSTANTIATE_TEST_SUITE_P(Idioms, PaneHelpEndToEnd,
                         ::testing::Values(HelpIdiom{"tablet", 1024, 768, false}, HelpIdiom{"phone", 375, 667, true}),
                         [](const ::testing::TestParamInfo<HelpIdiom>& info) { return std::string(info.param.name); });
