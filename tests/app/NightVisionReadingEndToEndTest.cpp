// Night vision read as the eye meets it, from the pixels of the whole
// screen: in a wide window, a small one and on a portrait phone, every text
// and every tinted mark of the screens a user reaches by taps (the main menu,
// Settings' topics and Display with its check marks, Find, its Planets list
// and a planet's action menu, Search by Name with a name typed, a pick's
// popup and the pane its Info opens, What's Up with its bar's buttons) reads
// at 4.5:1 or more on
// what lies around it, in red. Both with night vision turned on in Display
// (the restart question answered "No") and after the restart it offers (the
// program started with night vision stored).

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "M42Place.h"
#include "MenuRows.h"
#include "ShellHarness.h"
#include "TextAudit.h"
#include "catalogue/OVFindByNameController.h"
#include "core/OVPrefs.h"
#include "info/OVFindCustomCell.h"
#include "info/OVFindViewController.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVPlanetSelectorActionMenu.h"
#include "info/OVPlanetSelectorViewController.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "settings/OVPrefsTopicViewController.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewpointManager.h"
#include "support/StartedBefore.h"

namespace {

// clang-format off
constexpr WindowKind kNightWindows[] = {
    {"1024x768", 1024, 768, false},
    {"480x360", 480, 360, false},
    {"phone 390x844", 390, 844, true},
};
// clang-format on

// Escape until nothing more closes (at most a few times).
void closeAll(ShellHarness& shell, int times = 4) {
  for (int i = 0; i < times; ++i) {
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(40);
  }
}

int findEntry(const OVFindViewController& find, const std::string& tag) {
  for (size_t i = 0; i < find.entries().size(); ++i)
    if (ov::getString(find.entries()[i], "idtag") == tag) return static_cast<int>(i);
  return -1;
}

// Reads the screen as it shows now; every reading goes to the record, those
// below 4.5:1 or not red fail.
class NightReader {
 public:
  NightReader(ShellHarness& shell, std::string where) : m_Shell(shell), m_Where(std::move(where)) {}

  // `pictures`: controls that show a picture and no text (buttons), read as
  // marks on what lies around them.
  void read(const std::string& screen, const std::vector<const ov::kit::View*>& pictures = {}) {
    const ov::Image picture = m_Shell.picture();
    std::string file = "night-reading-" + m_Where + "-" + screen + ".png";
    for (char& c : file)
      if (c == ' ' || c == '\'' || c == '>') c = '-';
    keepPicture(picture, file);
    std::vector<texttest::Reading> readings = texttest::readingsFromPixels(picture);
    for (const ov::kit::View* v : pictures) {
      const ov::kit::Rect r = texttest::windowRect(*v, v->bounds());
      readings.push_back(texttest::readingOf(picture, screen + "'s " + typeid(*v).name() + texttest::at(r), r,
                                             texttest::colourBehind(picture, r)));
    }
    EXPECT_FALSE(readings.empty()) << m_Where << ", " << screen << ": nothing to read";
    double least = 99;
    for (const texttest::Reading& r : readings) {
      least = std::min(least, r.ratio);
      const auto level = [](const ov::kit::Color& c) {
        return "(" + std::to_string(int(c.red * 255 + 0.5f)) + "," + std::to_string(int(c.green * 255 + 0.5f)) + "," +
               std::to_string(int(c.blue * 255 + 0.5f)) + ")";
      };
      EXPECT_GE(r.ratio, 4.5) << m_Where << ", " << screen << ": " << r.what << " reads at " << r.ratio << ":1, "
                              << level(r.brightest) << " on " << level(r.ground);
      EXPECT_LE(std::max(r.brightest.green, r.brightest.blue), 8 / 255.0f)
          << m_Where << ", " << screen << ": " << r.what << " is not red";
    }
    std::printf("[ night ] %s, %s: %zu read, the least %.2f:1\n", m_Where.c_str(), screen.c_str(), readings.size(),
                least);
  }

 private:
  ShellHarness& m_Shell;
  std::string m_Where;
};

// The screens, reached by taps, each read and closed again.
void readEveryScreen(ShellHarness& shell, NightReader& reader) {
  // The main menu.
  ASSERT_TRUE(menurows::openMainMenu(shell));
  reader.read("main menu");
  closeAll(shell, 1);

  // Settings: Display (check marks, subtitles), then the topics.
  OVPrefsTopicViewController* topics = menurows::openSettingsTopic(shell, "Display");
  ASSERT_NE(topics, nullptr);
  reader.read("Settings > Display");
  ASSERT_TRUE(shell.finger().tap(topics->navigationController()->backButton()));
  shell.frames(40);
  reader.read("Settings");
  closeAll(shell, 3);

  // Find, its Planets, a planet's action menu.
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
  auto find = OVFindViewController::getObject();
  reader.read("Find");
  ASSERT_TRUE(shell.tapRow(find->tableView(), {0, findEntry(*find, "planets")}));
  auto list = OVPlanetSelectorViewController::getObject();
  reader.read("Find > Planets");
  int jupiter = -1;
  for (size_t i = 0; i < list->recordCount(); ++i)
    if (ov::getString(*list->recordAt({0, static_cast<int>(i)}), "bestname") == "Jupiter") jupiter = int(i);
  ASSERT_GE(jupiter, 0);
  list->tableView().scrollToRow({0, jupiter}, ov::kit::TableView::ScrollPosition::Top);
  list->tableView().layoutSubviews();
  shell.frames(5);
  auto* cell = dynamic_cast<OVFindCustomCell*>(list->tableView().cellForRow({0, jupiter}));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(shell.finger().tap(cell->getHamburgerButton()));
  shell.frames(30);
  OVPlanetSelectorActionMenu* actions = list->menus().menuFor("Jupiter");
  ASSERT_TRUE(actions && actions->isShown()) << "Jupiter's action menu";
  reader.read("Jupiter's action menu");
  closeAll(shell);

  // Search by Name with a name typed (Find opens again where it was left).
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
  find = OVFindViewController::getObject();
  ASSERT_NE(find->navigationController(), nullptr);
  if (find->navigationController()->topViewController() != find) {
    ASSERT_TRUE(shell.finger().tap(find->navigationController()->backButton()));
    shell.frames(40);
  }
  ASSERT_TRUE(shell.tapRow(find->tableView(), {0, findEntry(*find, "byName")}));
  auto byName = OVFindByNameController::getShared();
  ASSERT_NE(byName->navigationController(), nullptr);
  ASSERT_EQ(byName->navigationController()->topViewController(), byName);
  reader.read("Search by Name");
  EXPECT_TRUE(shell.finger().tap(*byName->textField()));
  shell.frames(5);
  shell.type("M42");
  shell.frames(5);
  reader.read("Search by Name, M42 typed");
  closeAll(shell);

  // A pick's popup and the pane its Info opens.
  OVInfoPickPopup* popup = m42::pick(shell);
  ASSERT_NE(popup, nullptr) << "M42 picked";
  reader.read("M42's popup");
  EXPECT_TRUE(shell.finger().tap(popup->sidebar().infoButton()));
  shell.frames(40);
  reader.read("M42's pane");
  closeAll(shell);

  // What's Up, first opened in night vision, with its bar's clock and
  // observatory buttons.
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"What's Up"}));
  shell.frames(20);
  const OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  reader.read("What's Up", {chart.clockButton().get(), chart.planetariumButton().get()});
}

}  // namespace

class NightVisionReadingEndToEnd : public ::testing::TestWithParam<WindowKind> {};

TEST_P(NightVisionReadingEndToEnd, EveryTextAndMarkReadsInRedOnEveryScreen) {
  unsetenv("ORVANE_DEVELOPER");
  const WindowKind& w = GetParam();
  // Turned on in Display, the restart question answered "No".
  {
    SCOPED_TRACE("turned on");
    ShellHarness shell(w.width, w.height, m42::kOrionNight, w.phone);
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(menurows::nightVisionFromDisplay(shell));
    ASSERT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::NightVision));
    NightReader reader(shell, std::string(w.what) + " turned on");
    readEveryScreen(shell, reader);
  }
  // After the restart: started with night vision stored.
  {
    SCOPED_TRACE("after the restart");
    ShellHarness shell(w.width, w.height, m42::kOrionNight, w.phone);
    ovtest::storeFlags({}, {OVPrefFlag::NightVision});
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::NightVision));
    NightReader reader(shell, std::string(w.what) + " after the restart");
    readEveryScreen(shell, reader);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, NightVisionReadingEndToEnd, ::testing::ValuesIn(kNightWindows),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
