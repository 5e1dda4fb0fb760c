// The texts of each screen are readable, whole and uncovered, on a tablet
// (1024 x 768) and a phone held upright (375 x 667): the sky with its top
// bar, time strip and menu button; the main menu with Extras and Demos open;
// the settings' topics and the date and time screen; the first start and
// Help with its questions and answers; Find with its Messier and "Other
// Cool Stuff" lists; the tutorial and the quick tour, whose pictures lie
// clear of their buttons and which hide the menus they open over. Each
// screen is reached
// by taps and read from the rendered picture (texttest::problems): at least
// 4.5:1 against what is drawn behind, no text larger than its box or cut by
// the window, no control or other text over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <string>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "TextAudit.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVPrefsViewController.h"
#include "core/FlatPillButton.h"
#include "core/RNBlurModalView.h"
#include "catalogue/OVFindManager.h"
#include "info/OVFindViewController.h"
#include "online/OVHelpManager.h"
#include "online/OVOnboardingManager.h"
#include "online/OnboardingViewController.h"
#include "online/OVTutorialViewController.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/Screen.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVHelpViewController.h"
#include "platform/kit/HtmlView.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVDraggableView.h"
#include "ui/OVToolbarManager.h"

namespace {

const char* kTextsDate = "orvane://commandURL?year=2026&month=12&day=15&hour=22&min=5&GMT=1";

class ScreenTexts : public testing::TestWithParam<bool> {
 protected:
  bool phone() const { return GetParam(); }
  int width() const { return phone() ? 375 : 1024; }
  int height() const { return phone() ? 667 : 768; }
  const char* idiom() const { return phone() ? "phone" : "tablet"; }

  // Every problem of the screen now, each a failure naming the screen; the
  // picture is kept under ORVANE_SNAPSHOT_DIR when that is set.
  void audit(ShellHarness& shell, const std::string& screen, const std::vector<const ov::kit::View*>& passOver = {}) {
    const ov::Image picture = shell.picture();
    if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"))
      picture.savePNG(std::string(dir) + "/texts-" + idiom() + "-" + screen + ".png");
    for (const std::string& p : texttest::problems(picture, 4.5, passOver)) ADD_FAILURE() << screen << ": " << p;
  }
  // Starts with the bars, the time strip and the menu button kept on the
  // screen, and lets a second go by.
  static bool startWithTheBars(ShellHarness& shell) {
    shell.showControls();
    shell.showTimeStrip();
    shell.showToolbar();
    if (!shell.start()) return false;
    shell.frames(60);
    return true;
  }
  // Starts with the bars and the menu button kept on the screen, then opens
  // the sample quick tour from Help's topic list, by taps.
  void startAndOpenTheQuickTour(ShellHarness& shell);
  void tapRow(ShellHarness& shell, ov::kit::TableView& table, int row) { ASSERT_TRUE(shell.tapRow(table, {0, row})); }
};

// Opens Help's topic list from the main menu, by taps; its table (floating
// on a tablet, pushed on a phone) lands in `table`.
void openHelpByTaps(ShellHarness& shell, bool phone, ov::kit::TableView*& table) {
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Help"}));
  auto topics = OVHelpTopicViewController::getObject();
  table = phone ? &topics->tableView() : findTable(*OVHelpManager::getObject().draggable()->getDraggableView());
  ASSERT_NE(table, nullptr);
}

}  // namespace

TEST_P(ScreenTexts, TheSkyWithItsBarsAndTheMenus) {
  ShellHarness shell(width(), height(), kTextsDate, phone());
  ASSERT_TRUE(startWithTheBars(shell));
  audit(shell, "sky");

  ASSERT_TRUE(menurows::tapMenuPath(shell, {}));
  audit(shell, "main-menu");
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras"}));
  auto extras = menurows::menus().extrasMenu();
  ASSERT_TRUE(extras && extras->isShown());
  audit(shell, "extras-menu");
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos"}));
  auto demos = menurows::menus().demoSelectionMenu();
  ASSERT_TRUE(demos && demos->isShown());
  audit(shell, "demos-menu");
}

TEST_P(ScreenTexts, TheSettingsAndTheDateAndTimeScreen) {
  ShellHarness shell(width(), height(), kTextsDate, phone());
  ASSERT_TRUE(shell.start());
  shell.frames(10);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
  shell.frames(40);
  auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  ASSERT_NE(topics, nullptr);
  audit(shell, "settings");
  ov::kit::NavigationController* nav = topics->navigationController();
  ASSERT_NE(nav, nullptr);
  tapRow(shell, topics->tableView(), 7);
  auto time = std::dynamic_pointer_cast<OVPrefsViewController>(nav->topViewController());
  ASSERT_NE(time, nullptr);
  audit(shell, "time-settings");
  tapRow(shell, time->tableView(), rowOf(*time, "setTime"));
  ASSERT_NE(nav->topViewController(), time) << "the date and time screen is pushed";
  audit(shell, "date-and-time");
}

// The first start: the welcome question over the What's Up chart, then the
// chart alone once it is answered "Later".
TEST_P(ScreenTexts, TheFirstStart) {
  ShellHarness shell(width(), height(), kTextsDate, phone(), /*firstRun=*/true);
  ASSERT_TRUE(startWithTheBars(shell));
  audit(shell, "first-start");
  const auto& welcome = OVDisplayManager::getObject().welcomeAlert();
  ASSERT_TRUE(welcome && welcome->button2());
  EXPECT_TRUE(shell.finger().tap(*welcome->button2()));
  shell.frames(60);
  audit(shell, "whats-up");
}

// Help from the main menu: its topic list, then the questions and answers.
TEST_P(ScreenTexts, TheHelpAndItsQuestions) {
  ShellHarness shell(width(), height(), kTextsDate, phone());
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(10);
  ov::kit::TableView* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(openHelpByTaps(shell, phone(), table));
  audit(shell, "help");
  const int faq = helpTopicRow("supportdesk");
  ASSERT_GE(faq, 0);
  tapRow(shell, *table, faq);
  shell.frames(30);
  audit(shell, "questions");
  // The page (and so its heading) starts below its window's bar.
  const auto& page = OVHelpManager::getObject().urlPage();
  ASSERT_TRUE(page && page->navigationController());
  ov::kit::View& bar = page->navigationController()->navigationBar();
  ASSERT_FALSE(bar.isHidden());
  const ov::kit::Rect barRect = texttest::windowRect(bar, bar.bounds());
  const ov::kit::View* pageViews[] = {page->view().get(), page->pageView()};
  for (const ov::kit::View* v : pageViews)
    EXPECT_GE(texttest::windowRect(*v, v->bounds()).y, barRect.maxY() - 0.5f) << "under the bar";
}

// Find from the main menu, then its Messier and "Other Cool Stuff" lists
// (names and subtitles whole).
TEST_P(ScreenTexts, TheFindListsFromTheMenu) {
  ShellHarness shell(width(), height(), kTextsDate, phone());
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(10);
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
  auto menu = OVFindViewController::getObject();
  ASSERT_NE(menu->navigationController(), nullptr);
  // The floating window's resize handle stands over the last row's foot on a
  // tablet; it is not read here.
  std::vector<const ov::kit::View*> chrome;
  if (auto* window = dynamic_cast<OVDraggableView*>(OVFindManager::getObject().draggableView().get()))
    if (const auto& b = window->resizeButton()) chrome.push_back(b.get());
  audit(shell, "find", chrome);
  for (const char* tag : {"messier", "othercoolstuff"}) {
    SCOPED_TRACE(tag);
    int row = -1;
    for (size_t i = 0; i < menu->entries().size(); ++i)
      if (ov::getString(menu->entries()[i], "idtag") == tag) row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    tapRow(shell, menu->tableView(), row);
    ASSERT_NE(menu->navigationController()->topViewController(), menu) << "the list is pushed";
    audit(shell, tag, chrome);
    menu->navigationController()->popViewController(false);
    shell.frames(20);
  }
}

namespace {

// A picture the tutorial or the quick tour shows (a snapshot of the program
// with its own bottom bar and caption) lies whole and in its proportions,
// and none of their own buttons, counters or texts lies over it.
void expectPictureClear(const ov::kit::View& picture, ov::kit::Size size, const ov::kit::View& controls,
                        const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GT(size.width * size.height, 0) << "no picture";
  const ov::kit::Rect r = texttest::windowRect(picture, picture.bounds());
  const ov::kit::Size window = ov::kit::Screen::main().size();
  EXPECT_NEAR(r.width / r.height, size.width / size.height, 0.01 * size.width / size.height) << "stretched";
  EXPECT_GE(r.x, -0.5f);
  EXPECT_GE(r.y, -0.5f);
  EXPECT_LE(r.maxX(), window.width + 0.5f);
  EXPECT_LE(r.maxY(), window.height + 0.5f);
  texttest::Walk walk;
  walk.visit(controls, 1, {0, 0, window.width, window.height});
  for (const texttest::Drawn& d : walk.drawn) {
    if (texttest::isInside(d.view, &picture) || texttest::isInside(&picture, d.view) || !texttest::covers(*d.view))
      continue;
    const ov::kit::Rect o = texttest::intersect(d.rect, r);
    EXPECT_FALSE(o.width > 1 && o.height > 1) << typeid(*d.view).name() << " over the picture";
  }
}

const ov::kit::ImageView& pictureOfPage(const ov::kit::View& page) {
  return dynamic_cast<const ov::kit::ImageView&>(*page.subviews().front());
}

// Opens the sample onboarding from Help's topic list, by taps.
void openTheQuickTourFromHelp(ShellHarness& shell, bool phone,
                              const std::function<void(ov::kit::TableView&, int)>& tapRow) {
  ov::kit::TableView* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(openHelpByTaps(shell, phone, table));
  const int row = helpTopicRow("onboardingTest");
  ASSERT_GE(row, 0);
  tapRow(*table, row);
  shell.frames(60);
  OVOnboardingManager* manager = OVOnboardingManager::getObject(false);
  ASSERT_TRUE(manager && manager->onboardingVC());
  ASSERT_NE(manager->onboardingVC()->view()->superview(), nullptr) << "the quick tour shows";
}

}  // namespace

void ScreenTexts::startAndOpenTheQuickTour(ShellHarness& shell) {
  shell.showControls();
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(10);
  openTheQuickTourFromHelp(shell, phone(), [&](ov::kit::TableView& t, int row) { tapRow(shell, t, row); });
}

// The first start's tutorial ("Yes"), stepped by taps on Next, and the quick
// tour's video page: their pictures are snapshots of the program, bottom bar
// and caption included, and lie clear of the buttons along the foot.
TEST_P(ScreenTexts, TheTutorialAndTheQuickTourLeaveTheirPicturesWhole) {
  {
    ShellHarness shell(width(), height(), kTextsDate, phone(), /*firstRun=*/true);
    ASSERT_TRUE(startWithTheBars(shell));
    const auto& welcome = OVDisplayManager::getObject().welcomeAlert();
    ASSERT_TRUE(welcome && welcome->button1());
    ovtest::ScreenFinger finger = shell.finger();
    ASSERT_TRUE(finger.tap(*welcome->button1()));  // "Yes"
    shell.frames(120);
    auto tutorial = ov::Singleton<OVTutorialViewController>::existingShared();
    ASSERT_TRUE(tutorial && tutorial->view()->superview());
    for (int step = 0; step < 2; ++step) {
      const int shown = tutorial->currentPageIndex();
      const ov::kit::ImageView& picture = pictureOfPage(*tutorial->page(shown));
      ASSERT_TRUE(picture.image());
      expectPictureClear(picture, picture.image()->size(), *tutorial->view(), "tutorial page " + std::to_string(shown));
      audit(shell, "tutorial-" + std::to_string(shown));
      ASSERT_TRUE(finger.tap(*tutorial->nextButton()));
      shell.frames(60);
    }
  }
  {
    ShellHarness shell(width(), height(), kTextsDate, phone());
    startAndOpenTheQuickTour(shell);
    if (HasFatalFailure()) return;
    auto pager = OVOnboardingManager::getObject(false)->onboardingVC();
    // A swipe to the video page.
    const ov::kit::Rect page = texttest::windowRect(*pager->view(), pager->view()->bounds());
    shell.finger().dragAt({page.x + page.width * 0.8f, page.midY()}, {-page.width * 0.6f, 0});
    shell.frames(60);
    ASSERT_EQ(pager->pageControl().currentPage(), 1);
    auto& video = *pager->viewControllers()[1];
    ASSERT_NE(video.videoView(), nullptr);
    ASSERT_TRUE(video.player && video.player->still());
    expectPictureClear(*video.videoView(), video.player->still()->size(), *pager->view(), "the quick tour's video");
    audit(shell, "quick-tour-video");
  }
}

// The quick tour opened from Help's topic list, over the open main menu and
// Help's list: no text of the tour lies over a menu's or the list's rows,
// and a tap where the menu button was opens no menu under the tour's text.
TEST_P(ScreenTexts, TheQuickTourLiesOverNoOpenMenu) {
  ShellHarness shell(width(), height(), kTextsDate, phone());
  startAndOpenTheQuickTour(shell);
  if (HasFatalFailure()) return;
  audit(shell, "quick-tour-over-menus");
  menurows::tapMenuButton(shell);
  audit(shell, "quick-tour-menu-button");
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenTexts, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Phone" : "Tablet"; });
