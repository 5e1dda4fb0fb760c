// Notices that come together show one at a time, each whole: a start whose
// two stores (the catalogue's working copy and the user database) both
// cannot be used has two to tell. The first shows alone, read in the view
// tree and in the picture (no text behind it shows through its box);
// a tap on its close button's on-screen point closes it and the second
// shows, alone and whole; a tap on its button closes it too. In a 1024x768
// window and on a portrait phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "TextAudit.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/RNBlurModalView.h"
#include "core/RNCloseButton.h"
#include "platform/foundation/Paths.h"
#include "platform/kit/Screen.h"
#include "support/PixelProbe.h"

// A namespace of its own: the test sources are built together.
namespace storenotices {

constexpr WindowKind kWindows[] = {{"1024x768", 1024, 768, false}, {"portrait phone", 390, 844, true}};

// A notice on the screen now, with its texts as drawn.
struct Notice {
  const RNBlurModalView* layer = nullptr;
  std::string all;  // its texts, a line each
  std::vector<std::string> cut;
};

std::vector<Notice> noticesOnScreen() {
  std::vector<Notice> found;
  ov::kit::View& root = *ov::kit::Screen::main().rootView();
  const ov::kit::Rect window = texttest::windowRect(root, root.bounds());
  std::function<void(const ov::kit::View&)> walk = [&](const ov::kit::View& v) {
    if (v.isHidden() || v.alpha() <= 0) return;
    if (auto* layer = dynamic_cast<const RNBlurModalView*>(&v)) {
      texttest::Walk texts;
      texts.visit(v, 1, window);
      Notice n{layer, {}, {}};
      for (const auto& t : texts.texts) {
        n.all += t.text + "\n";
        const ov::kit::Rect seen = texttest::intersect(t.box, t.clip);
        if (t.cut || seen.width + 0.5f < t.box.width || seen.height + 0.5f < t.box.height)
          n.cut.push_back(texttest::describe(t));
      }
      if (!texts.texts.empty()) found.push_back(std::move(n));
      return;
    }
    for (const auto& s : v.subviews()) walk(*s);
  };
  walk(root);
  return found;
}

// The pixels of the notice's box that show a text drawn behind it: text
// dimmed by the box's glass (mid levels) with no full-strength stroke next
// to them, as the edges of the box's own texts have.
int showingThrough(const ov::Image& picture, const ov::kit::Rect& box) {
  int count = 0;
  for (int y = static_cast<int>(box.y) + 4; y < static_cast<int>(box.maxY()) - 4; ++y)
    for (int x = static_cast<int>(box.x) + 4; x < static_cast<int>(box.maxX()) - 4; ++x) {
      const double level = ovtest::meanLevelOf(picture, x, y);
      if (level < 40 || level > 130) continue;
      double brightest = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) brightest = std::max(brightest, ovtest::meanLevelOf(picture, x + dx, y + dy));
      count += brightest < 150;
    }
  return count;
}

bool turnUntil(ShellHarness& shell, const std::function<bool()>& done, int frames = 600) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    shell.frames(1);
  }
  return done();
}

// The one notice on the screen, whole and drawn alone; its texts.
std::string expectOneWholeNotice(ShellHarness& shell, const std::string& picture) {
  const std::vector<Notice> shown = noticesOnScreen();
  EXPECT_EQ(shown.size(), 1u) << "notices drawn over each other";
  if (shown.empty()) return {};
  for (const std::string& cut : shown[0].cut) ADD_FAILURE() << cut << " does not show whole";
  const ov::Image drawn = shell.picture();
  keepPicture(drawn, picture);
  const ov::kit::Rect box = frameInWindow(*shown[0].layer->contentView());
  const int through = showingThrough(drawn, box);
  std::printf("[ seen     ] %s: %d pixels of another text show through\n", picture.c_str(), through);
  EXPECT_LT(through, 20) << "a text behind the notice shows through it";
  return shown[0].all;
}

}  // namespace storenotices

TEST(StoreNoticesEndToEnd, TwoNoticesOfOneStartShowOneAtATimeEachWhole) {
  using namespace storenotices;
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    shell.emptyLayersBut();  // a black sky: only the notices are drawn
    // Folders at both stores' names: neither can be used, and each is told.
    for (const std::string& store :
         {DatabaseManager::databasePath(), ov::Paths::documentsDir() + "/" + OVDatabaseManager::kCatalogueFilename}) {
      std::filesystem::remove_all(store);
      ASSERT_TRUE(std::filesystem::create_directories(store)) << store;
    }
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(turnUntil(shell, [] { return !noticesOnScreen().empty(); })) << "no notice";
    shell.frames(30);  // both told by now; the first has grown
    const std::string side = kind.phone ? "phone" : "wide";
    const std::string first = expectOneWholeNotice(shell, "store-notices-first-" + side);

    std::vector<Notice> shown = noticesOnScreen();
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(shell.finger().tap(*shown[0].layer->dismissButton())) << "the close button is covered";
    ASSERT_TRUE(turnUntil(shell, [&] {
      const std::vector<Notice> now = noticesOnScreen();
      return !now.empty() && now[0].all != first;
    })) << "the second notice never showed";
    shell.frames(30);
    const std::string second = expectOneWholeNotice(shell, "store-notices-second-" + side);

    // One names the catalogue's copy, the other the user database.
    const std::string both = first + second;
    EXPECT_NE(both.find(DatabaseManager::kFilename), std::string::npos) << both;
    EXPECT_NE(both.find(OVDatabaseManager::kCatalogueFilename), std::string::npos) << both;

    shown = noticesOnScreen();
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(shell.finger().tap(*shown[0].layer->dismissButton())) << "the close button is covered";
    ASSERT_TRUE(turnUntil(shell, [] { return noticesOnScreen().empty(); })) << "the second notice stays";
    shell.frames(30);
    EXPECT_TRUE(noticesOnScreen().empty()) << "a third notice";
  }
}
