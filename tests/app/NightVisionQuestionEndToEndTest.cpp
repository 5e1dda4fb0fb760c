// The question Settings > Display > Night Vision asks (the program restarts
// for the change): in a wide window, a small one and on a portrait phone, the
// row tapped where it shows turns night vision on and brings the question,
// whose title, message and both buttons read at 4.5:1 or more on its box,
// in red and black; its box hides the settings rows under it. Answered "No"
// and tapped again to turn night vision off, the question asked in the day's
// colours holds the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/FlatPillButton.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/RNBlurModalView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "settings/OVDisplayPrefsViewController.h"
#include "settings/OVPrefsTopicViewController.h"
#include "support/Contrast.h"

namespace {

using ov::kit::Color;
using ov::kit::Rect;

// clang-format off
constexpr WindowKind kQuestionWindows[] = {
    {"1024x768", 1024, 768, false},
    {"480x360", 480, 360, false},
    {"phone 390x844", 390, 844, true},
};
// clang-format on

Color colourAt(const ov::Image& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// The brightest pixel (by luminance) of a window rectangle.
Color brightestIn(const ov::Image& picture, Rect r) {
  Color best{0, 0, 0, 1};
  for (int y = std::max(0, int(r.y)); y < std::min(picture.height, int(r.maxY())); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(picture.width, int(r.maxX())); ++x) {
      const Color c = colourAt(picture, x, y);
      if (ovtest::relativeLuminance(c) > ovtest::relativeLuminance(best)) best = c;
    }
  return best;
}

// The strips along the box's left and right insides, between its border and
// its texts, where nothing of the question is drawn: a box that hides what
// lies under it shows its own colour alone there.
std::vector<Rect> innerStrips(Rect box) {
  return {{box.x + 3, box.y + 12, 6, box.height - 24}, {box.maxX() - 9, box.y + 12, 6, box.height - 24}};
}

// The commonest colour of the strips.
Color commonestIn(const ov::Image& picture, const std::vector<Rect>& strips) {
  std::map<int, int> counts;
  std::map<int, Color> sample;
  for (const Rect& r : strips)
    for (int y = int(r.y); y < int(r.maxY()); ++y)
      for (int x = int(r.x); x < int(r.maxX()); ++x) {
        const uint8_t* p = picture.pixel(x, y);
        const int key = p[0] << 16 | p[1] << 8 | p[2];
        if (++counts[key] == 1) sample[key] = colourAt(picture, x, y);
      }
  if (counts.empty()) return Color::black();
  return sample[std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
                })->first];
}

// Pixels of the strips farther than a few levels from a colour.
int strayPixels(const ov::Image& picture, const std::vector<Rect>& strips, Color box) {
  int n = 0;
  for (const Rect& r : strips)
    for (int y = int(r.y); y < int(r.maxY()); ++y)
      for (int x = int(r.x); x < int(r.maxX()); ++x) {
        const Color c = colourAt(picture, x, y);
        if (std::max({std::abs(c.red - box.red), std::abs(c.green - box.green), std::abs(c.blue - box.blue)}) >
            6 / 255.0f)
          ++n;
      }
  return n;
}

// Pixels of the strips that something lit (a row's text or separator, a
// window's border) in a picture taken before the question showed.
int litPixels(const ov::Image& picture, const std::vector<Rect>& strips) {
  int n = 0;
  for (const Rect& r : strips)
    for (int y = int(r.y); y < int(r.maxY()); ++y)
      for (int x = int(r.x); x < int(r.maxX()); ++x) {
        const uint8_t* p = picture.pixel(x, y);
        if (std::max({p[0], p[1], p[2]}) > 60) ++n;
      }
  return n;
}

// Every text of the question against its box, and the box against what lies
// under it (`before`: the screen just before the question came).
void expectReadable(const ov::Image& picture, const ov::Image& before, RNBlurModalView& question, bool night,
                    const std::string& what) {
  const Rect box = frameInWindow(*question.contentView());
  const std::vector<Rect> strips = innerStrips(box);
  const Color boxColour = commonestIn(picture, strips);
  EXPECT_EQ(strayPixels(picture, strips, boxColour), 0)
      << what << ": what lies under the box shows through it (" << litPixels(before, strips)
      << " pixels were lit there before)";
  std::vector<std::pair<std::string, Rect>> texts;
  for (const auto& sub : question.contentView()->subviews())
    if (auto* label = dynamic_cast<ov::kit::Label*>(sub.get()))
      texts.emplace_back(label->text(), frameInWindow(*label));
  for (const auto* pill : {question.button1().get(), question.button2().get()}) {
    ASSERT_NE(pill, nullptr) << what;
    // Inside the pill's border.
    texts.emplace_back(pill->currentTitle(), frameInWindow(*pill).insetBy(4, 4));
  }
  ASSERT_EQ(texts.size(), 4u) << what << ": a title, a message and two buttons";
  for (const auto& [text, rect] : texts) {
    const Color brightest = brightestIn(picture, rect);
    const double ratio = ovtest::contrastRatio(brightest, boxColour);
    EXPECT_GE(ratio, 4.5) << what << ": \"" << text << "\" reads at " << ratio << ":1 (" << int(brightest.red * 255)
                          << "," << int(brightest.green * 255) << "," << int(brightest.blue * 255) << " on "
                          << int(boxColour.red * 255) << "," << int(boxColour.green * 255) << ","
                          << int(boxColour.blue * 255) << ")";
    if (night) EXPECT_LE(std::max(brightest.green, brightest.blue), 8 / 255.0f) << what << ": \"" << text << "\" red";
  }
}

}  // namespace

TEST(NightVisionQuestionEndToEnd, EveryTextOfTheRestartQuestionReadsOnAnOpaqueBox) {
  unsetenv("ORVANE_DEVELOPER");
  for (const WindowKind& w : kQuestionWindows) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    OVPrefs::getObject().turnOff(OVPrefFlag::NightVision);

    // Main menu > Settings > Display.
    OVPrefsTopicViewController* topics = menurows::openSettingsTopic(shell, "Display");
    ASSERT_NE(topics, nullptr);
    ov::kit::NavigationController* nav = topics->navigationController();
    ASSERT_NE(nav, nullptr);
    auto screen = std::dynamic_pointer_cast<OVDisplayPrefsViewController>(nav->topViewController());
    ASSERT_NE(screen, nullptr) << "the Display screen shows";

    for (const bool night : {true, false}) {
      const std::string what = std::string(w.what) + (night ? ", turning night vision on" : ", turning it off");
      const ov::Image before = shell.picture();
      ASSERT_TRUE(shell.tapRow(screen->tableView(), {0, rowOf(*screen, "nightvision")}));
      shell.frames(30);
      EXPECT_EQ(OVPrefs::getObject().isOn(OVPrefFlag::NightVision), night) << what;
      RNBlurModalView* question = menurows::shownQuestion(*ov::kit::Screen::main().rootView());
      ASSERT_NE(question, nullptr) << what << ": the restart question";
      const ov::Image picture = shell.picture();
      keepPicture(picture, std::string("night-vision-question-") + (night ? "on-" : "off-") + w.what + ".png");
      expectReadable(picture, before, *question, night, what);
      // "No": the program goes on without a restart.
      EXPECT_TRUE(shell.finger().tap(*question->button2())) << what;
      shell.frames(40);
      EXPECT_EQ(menurows::shownQuestion(*ov::kit::Screen::main().rootView()), nullptr) << what;
    }
  }
}
