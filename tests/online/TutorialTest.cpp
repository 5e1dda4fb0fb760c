// The quick-start tutorial: stepping, wrapping, the counter, pictures loaded
// once and only for pages the script names, closing and what follows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "HelpFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "online/OVTutorialManager.h"
#include "online/OVTutorialViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/Button.h"
#include "support/ImageFiles.h"

namespace N = OVNotificationName;

// Starts and ends each test with a reset tutorial manager, since the manager and the view
// controller are reached through getObject() and state could otherwise carry over. Both resets run
// while the base fixture is set up.
class TutorialTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    OVTutorialManager::resetForTesting();
  }
  void TearDown() override {
    OVTutorialManager::resetForTesting();
    HelpTest::TearDown();
  }
  // Shows the overview and advances the clock by 1.1 seconds, enough for the view to reach full
  // alpha, before handing back the controller. Tests therefore press its buttons from a settled
  // page 1.
  OVTutorialViewController& shown() {
    OVTutorialManager::getObject().showTutorial("overview");
    advance(1.1);
    return *OVTutorialViewController::getObject();
  }
};

// Editions 3 and 6 each have a script per device, while the row for edition 1 expects an empty
// script with the folder still filled in. Only named scripts are looked up on disk, since an empty
// name has no file to find.
TEST_F(TutorialTest, ScriptByEditionAndDevice) {
  const struct {
    int edition;
    bool tablet;
    const char *script, *folder;
  } cases[] = {
      {3, true, "OVP.Quickstart.Tutorial.iPad", "ipadTutorial"},
      {3, false, "OVP.Quickstart.Tutorial.iPhone5", "iphone5Tutorial"},
      {6, true, "OVVR.Quickstart.Tutorial.iPad", "ipadTutorial"},
      {6, false, "OVVR.Quickstart.Tutorial.iPhone5", "iphone5Tutorial"},
      {1, true, "", "ipadTutorial"},
  };
  for (const auto& c : cases) {
    std::string script, folder;
    OVTutorialManager::scriptFor(c.edition, c.tablet, script, folder);
    EXPECT_EQ(script, c.script);
    EXPECT_EQ(folder, c.folder);
    if (!script.empty()) {
      EXPECT_FALSE(ov::Paths::resourcePath("tutorial/" + folder + "/" + script, "plist").empty()) << script;
    }
  }
}

// A press moves only when it goes the same way as the press before it; a press that turns round
// just records the new direction. The first Next does move, so a fresh tutorial counts as already
// going forward.
TEST_F(TutorialTest, StepsMoveWhenTheSameWayIsChosenTwice) {
  OVTutorialViewController& t = shown();
  ASSERT_EQ(t.totalPages(), 21);
  EXPECT_EQ(t.pageCounterText(), "1/21");
  EXPECT_FLOAT_EQ(t.view()->alpha(), 1);
  EXPECT_TRUE(t.pageHasPicture(0));
  EXPECT_FALSE(t.pageHasPicture(1)) << "pictures load when their page is shown";
  // Next, Next, Previous, Previous from page 1: pages 2, 3, 3, 2.
  std::vector<std::string> counters;
  t.nextScreen(t.nextButton());
  counters.push_back(t.pageCounterText());
  t.nextScreen(t.nextButton());
  counters.push_back(t.pageCounterText());
  t.prevScreen(t.prevButton());
  counters.push_back(t.pageCounterText());
  t.prevScreen(t.prevButton());
  counters.push_back(t.pageCounterText());
  EXPECT_EQ(counters, (std::vector<std::string>{"2/21", "3/21", "3/21", "2/21"}));
  advance(1);
  // page() counts from 0, so page(1) is the one shown as 2/21. The second of advancing lets the
  // fades end before the alphas are compared.
  EXPECT_FLOAT_EQ(t.page(1)->alpha(), 1);
  EXPECT_FLOAT_EQ(t.page(2)->alpha(), 0);
  // Next from the last page wraps to the first.
  t.nextScreen(t.nextButton());  // records the way back to Next
  // The press above turned round and stayed on page 2, so 19 more presses give 2 + 19 = 21.
  for (int i = 0; i < 19; ++i) t.nextScreen(t.nextButton());
  EXPECT_EQ(t.pageCounterText(), "21/21");
  t.nextScreen(t.nextButton());
  EXPECT_EQ(t.pageCounterText(), "1/21");
  // A Previous on the first page records the way; the second wraps to the last.
  OVTutorialManager::getObject().showTutorial("overview");
  t.prevScreen(t.prevButton());
  EXPECT_EQ(t.pageCounterText(), "1/21");
  t.prevScreen(t.prevButton());
  EXPECT_EQ(t.pageCounterText(), "21/21");
}

TEST_F(TutorialTest, ClosingPostsTutorialClosedThenStartLocationServices) {
  OVTutorialManager::getObject();
  OVTutorialViewController& t = shown();
  record({N::tutorialClosed, N::startLocationServices});
  t.closeButton()->sendActions(ov::kit::ControlEvent::TouchUpInside);
  advance(0.5);
  EXPECT_TRUE(posts.empty()) << "only once the fade has finished";
  advance(0.5);
  // The manager hears "tutorialClosed" first and posts on at once.
  auto names = postNames();
  // Because the manager posts startLocationServices from inside its handling of tutorialClosed,
  // the recorder may hear the second name before the first. Sorting takes that order out of the
  // comparison, and the expected list is written in sorted order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{N::startLocationServices, N::tutorialClosed}));
  EXPECT_EQ(t.view()->superview(), nullptr);
  // A second showing starts again at page 1, its pictures kept.
  EXPECT_TRUE(t.pageHasPicture(0));
  OVTutorialManager::getObject().showTutorial("overview");
  EXPECT_EQ(t.pageCounterText(), "1/21");
  EXPECT_NE(t.view()->superview(), nullptr);
  EXPECT_TRUE(t.pageHasPicture(0));
}

TEST_F(TutorialTest, OnlyTheOverviewTopicShowsIt) {
  OVTutorialManager::getObject().showTutorial("manual");
  EXPECT_EQ(root().subviews().size(), 0u);
  OVTutorialManager::getObject().showTutorial("overview");
  EXPECT_EQ(root().subviews().size(), 1u);
}

// Replaces the resources with a script of two pages. The counter still runs to 21, so the page
// total does not come from the script, and pages beyond its entries are shown without a picture.
TEST_F(TutorialTest, PagesPastTheScriptHaveNoPicture) {
  const std::string dir = useResources({});
  const std::string folder = dir + "/tutorial/ipadTutorial";
  const auto png = ovtest::encodePNG(8, 6, 120);
  for (const char* name : {"a.png", "b.png"}) writeFile(folder + "/" + name, std::string(png.begin(), png.end()));
  writeFile(folder + "/OVP.Quickstart.Tutorial.iPad.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
            "<dict><key>filename</key><string>a.png</string></dict>"
            "<dict><key>filename</key><string>b.png</string></dict></array></plist>");
  OVTutorialViewController& t = shown();
  // Three presses lead from page 1 to page 4, which is index 3. Index 1 has the entry b.png;
  // indexes 2 and 3 have none.
  for (int i = 0; i < 3; ++i) t.nextScreen(t.nextButton());
  EXPECT_EQ(t.pageCounterText(), "4/21");
  EXPECT_TRUE(t.pageHasPicture(1));
  EXPECT_FALSE(t.pageHasPicture(2));
  EXPECT_FALSE(t.pageHasPicture(3));
}

// The shipped scripts carry each page's caption (the words on its picture):
// on this desktop a hold picks and a click does not, and the time strip
// lies along the left edge.
TEST_F(TutorialTest, TheCaptionsSayAHoldPicksAndTheStripIsOnTheLeft) {
  for (const char* script :
       {"ipadTutorial/OVP.Quickstart.Tutorial.iPad", "ipadTutorial/OVVR.Quickstart.Tutorial.iPad",
        "iphone5Tutorial/OVP.Quickstart.Tutorial.iPhone5", "iphone5Tutorial/OVVR.Quickstart.Tutorial.iPhone5"}) {
    SCOPED_TRACE(script);
    auto pages = ov::PropertyList::readFile(ov::Paths::resourcePath(std::string("tutorial/") + script, "plist"));
    ASSERT_TRUE(pages && pages->array());
    // Captions are gathered in lower case, one to a line, so the phrases searched for below must
    // be lower case too and cannot match across two pages.
    std::string all;
    for (const ov::Value& page : *pages->array()) {
      ASSERT_TRUE(page.dict());
      const std::string caption = ov::getString(*page.dict(), "caption").value_or("");
      EXPECT_FALSE(caption.empty()) << ov::getString(*page.dict(), "filename").value_or("?");
      std::string lower = caption;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      all += lower + "\n";
    }
    for (const char* wrong : {"tap an object", "tap to pick", "at the bottom", "double tap to centre"})
      EXPECT_EQ(all.find(wrong), std::string::npos) << wrong << " in\n" << all;
    ASSERT_GE(pages->array()->size(), 9u);
    // Step 9 is index 8, which the size check above makes valid. This caption keeps its own case,
    // hence the capital in Hold.
    const std::string step9 = ov::getString(*(*pages->array())[8].dict(), "caption").value_or("");
    EXPECT_NE(step9.find("Hold the mouse button"), std::string::npos) << step9;
    EXPECT_NE(all.find("time strip along the left edge"), std::string::npos);
  }
}
