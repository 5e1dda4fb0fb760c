// The onboarding pager and the sample onboarding: paging and its ends, the
// page control following the pages, Cancel turning to "Done" on the last
// page, buttons that turn pages, the padding under the page control, the
// background blur, the stills that stand in for videos, and the sample
// shown floating or pushed and taken away by Cancel.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <fstream>

#include "HelpFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVOnboardingManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/PageControl.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"

namespace N = OVNotificationName;
using Page = OnboardingContentViewController;

// Drives a pager on the test's own clock: build() puts it on the screen, swipe() and press() act
// on it, and `actions` records which page buttons ran.
class OnboardingTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    OVOnboardingManager::resetForTesting();
  }
  void TearDown() override {
    // Lets the pager go while the base fixture's screen is still set up.
    pager.reset();
    OVOnboardingManager::resetForTesting();
    HelpTest::TearDown();
  }
  // A pager of `count` pages titled "1", "2", ... over the whole screen.
  void build(int count, const std::function<void(OnboardingViewController&)>& configure = {}) {
    // Runs `configure` before the first view() call, so the options are already set when the view
    // is built. The page number is captured by value, and a pressed button adds it to `actions`.
    OnboardingViewController::Pages pages;
    for (int i = 1; i <= count; ++i) {
      pages.push_back(Page::contentWithImage(std::to_string(i), "text", nullptr, "Go",
                                             Page::action([this, i] { actions.push_back(i); })));
    }
    pager = OnboardingViewController::onboardWithBackgroundImage(nullptr, pages);
    if (configure) configure(*pager);
    pager->view()->setFrame(root().bounds());
    root().addSubview(pager->view());
    advance(0.1);
  }
  // Reads the page from its title, so it works for pagers from build(); a title that isn't a
  // number makes std::stoi throw.
  int shown() const { return std::stoi(pager->currentPage()->titleLabel().text()); }
  // Negative `dx` drags left, towards the next page. The 0.6 s afterwards let the page turn finish
  // before anything is checked.
  void swipe(float dx) {
    dragBy(512, 300, dx, 0);
    advance(0.6);
  }
  // Sends the event straight to the button, without a touch, so the result doesn't depend on where
  // the button lies.
  void press(ov::kit::Button& b) { b.sendActions(ov::kit::ControlEvent::TouchUpInside); }

  std::shared_ptr<OnboardingViewController> pager;
  std::vector<int> actions;
};

// Starting on page 1, a swipe right does nothing, the first swipe left reaches page 2 and the
// second stays there; the way back mirrors this. A drag past either end must leave both the page
// and the dot alone.
TEST_F(OnboardingTest, PagesMoveOnlyWhereThereIsAPageAndTheDotFollows) {
  build(2);
  ASSERT_EQ(pager->pageControl().numberOfPages(), 2);
  EXPECT_FALSE(pager->pageControl().isUserInteractionEnabled());
  const struct {
    float dx;
    int page;
  } swipes[] = {{+600, 1}, {-600, 2}, {-600, 2}, {+600, 1}, {+600, 1}};
  for (const auto& s : swipes) {
    swipe(s.dx);
    EXPECT_EQ(shown(), s.page) << s.dx;
    // Titles count from 1 and the page control from 0, hence the subtraction.
    EXPECT_EQ(pager->pageControl().currentPage(), s.page - 1);
  }
  EXPECT_TRUE(actions.empty());
}

// The title changes with shouldFadeTransitions, while the two other options clear the button and
// the dots on the last page. In the third case the button already says "Done" though its alpha is
// 0.
TEST_F(OnboardingTest, CancelReadsDoneWhileOnTheLastPageOnlyWhenFading) {
  const struct {
    bool fade, fadeCancel, fadeDots;
    const char* titleOnLast;
    float cancelAlphaOnLast, dotsAlphaOnLast;
  } cases[] = {
      {true, false, false, "Done", 1, 1},
      {false, false, false, "Cancel", 1, 1},
      {true, true, true, "Done", 0, 0},
  };
  for (const auto& c : cases) {
    build(2, [&](OnboardingViewController& p) {
      p.allowCancelling = true;
      p.shouldFadeTransitions = c.fade;
      p.fadeCancelButtonOnLastPage = c.fadeCancel;
      p.fadePageControlOnLastPage = c.fadeDots;
    });
    // Refers to the button of this round's pager; build() makes a new pager in the next round, so
    // the reference mustn't outlive the loop body.
    ov::kit::Button& cancel = *pager->cancelButton();
    ASSERT_NE(cancel.superview(), nullptr) << "cancelling allowed";
    EXPECT_EQ(cancel.currentTitle(), "Cancel");
    swipe(-600);
    ASSERT_EQ(shown(), 2);
    EXPECT_EQ(cancel.currentTitle(), c.titleOnLast) << c.fade;
    EXPECT_FLOAT_EQ(cancel.alpha(), c.cancelAlphaOnLast);
    EXPECT_FLOAT_EQ(pager->pageControl().alpha(), c.dotsAlphaOnLast);
    // Fading: the page gone is clear, the page shown whole.
    EXPECT_FLOAT_EQ(pager->viewControllers()[0]->titleLabel().alpha(), c.fade ? 0 : 1);
    EXPECT_FLOAT_EQ(pager->viewControllers()[1]->titleLabel().alpha(), 1);
    // Going back has to undo all of it: title, button and dots return to their first state.
    swipe(+600);
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(cancel.currentTitle(), "Cancel");
    EXPECT_FLOAT_EQ(cancel.alpha(), 1);
    EXPECT_FLOAT_EQ(pager->pageControl().alpha(), 1);
    // build() adds the pager's view last, so back() is this round's view. Left in place, it would
    // stay on the screen under the next round's pager.
    root().subviews().back()->removeFromSuperview();
  }
}

TEST_F(OnboardingTest, ButtonsTurnPagesWhenAskedAndTheLastStaysButStillActs) {
  build(2, [](OnboardingViewController& p) {
    // With swiping off, a page turn can come from nothing but the buttons, which the swipe below
    // confirms first.
    p.swipingEnabled = false;
    for (auto& page : p.viewControllers()) page->movesToNextViewController = true;
  });
  swipe(-600);
  EXPECT_EQ(shown(), 1) << "no swiping";
  press(pager->viewControllers()[0]->actionButton());
  advance(0.6);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(pager->pageControl().currentPage(), 1);
  press(pager->viewControllers()[1]->actionButton());
  advance(0.6);
  EXPECT_EQ(shown(), 2) << "nothing after the last page";
  EXPECT_EQ(pager->pageControl().currentPage(), 1);
  // The second press finds no page to turn to, yet its action still runs: turning the page and
  // running the action don't depend on each other.
  EXPECT_EQ(actions, (std::vector<int>{1, 2})) << "both actions ran";
}

TEST_F(OnboardingTest, PaddingUnderThePageControlLiftsItTheButtonsAndEveryPageButton) {
  build(2, [](OnboardingViewController& p) { p.allowCancelling = true; });
  // Collects the top edges in a fixed order: page control, cancel, replay, and the button of the
  // page on show.
  auto tops = [&] {
    return std::vector<float>{pager->pageControl().top(), pager->cancelButton()->top(), pager->replayButton().top(),
                              pager->currentPage()->actionButton().top()};
  };
  // The screen is 768 high, so the tops start at 733, 724, 724 and 683. A padding of 20 lifts all
  // four by 20, to 713, 704, 704 and 663.
  EXPECT_EQ(tops(), (std::vector<float>{768 - 35, 768 - 44, 768 - 44, 768 - 85}));
  pager->setUnderPageControlPadding(20);
  EXPECT_EQ(tops(), (std::vector<float>{768 - 55, 768 - 64, 768 - 64, 768 - 105}));
  // The second page has its own action button and wasn't showing when the padding was set, so the
  // padding must have reached it as well.
  swipe(-600);
  ASSERT_EQ(shown(), 2);
  EXPECT_EQ(tops(), (std::vector<float>{768 - 55, 768 - 64, 768 - 64, 768 - 105})) << "the second page too";
}

// The sizes are in pixels, so a radius of 20 points needs a larger box on a denser screen. All
// three are odd, which gives the box a middle pixel and keeps the average centred.
TEST_F(OnboardingTest, BlurBoxesFollowTheScreenScale) {
  const struct {
    double scale;
    int box;
  } cases[] = {{1, 39}, {2, 75}, {3, 113}};
  for (const auto& c : cases) EXPECT_EQ(OnboardingViewController::blurBoxSize(20, c.scale), c.box) << c.scale;
}

TEST_F(OnboardingTest, TheBlurredBackgroundIsSoftAndTintedAndATooSmallPictureIsLeft) {
  // One pixel per point, so the pixel columns checked below match the points drawn.
  setScreenScale(1);
  // Black on the left half, white on the right.
  auto halves = ov::kit::Bitmap::draw({256, 32}, 1, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, 128, 32);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 128, 0, 128, 32);
    cairo_fill(cr);
  });
  OnboardingViewController blurred(halves, "", {});
  // Set before view(), whose call replaces the background picture with the blurred one.
  blurred.shouldBlurBackground = true;
  blurred.view();
  ASSERT_NE(blurred.backgroundImage(), halves);
  const ov::Image out = blurred.backgroundImage()->toImage();
  ASSERT_EQ(out.width, 256);
  // The tint mixes 0.3 of a 0.7 grey into 0.7 of the picture. Black gives 255 x 0.7 x 0.3, about
  // 54; white gives 255 x 0.7 + 54, about 232. Both samples lie at the outer edges, far from where
  // the halves meet.
  EXPECT_NEAR(out.pixel(0, 16)[0], 54, 3) << "black lifted by the white tint (0.7 at 0.3)";
  EXPECT_NEAR(out.pixel(255, 16)[0], 232, 3) << "white dimmed by it";
  // Halfway between 54 and 232 is 143, so the limits 110 and 180 accept a soft edge and reject
  // either flat colour.
  const int edge = out.pixel(128, 16)[0];
  EXPECT_GT(edge, 110);
  EXPECT_LT(edge, 180);
  // Ten pixels inside the black half, where an unblurred edge would leave the tinted black of 54.
  EXPECT_GT(out.pixel(118, 16)[0], 60) << "the edge is spread over the box";

  ovtest::LogCapture log;
  // One by eight pixels at scale 2 is 0.5 by 4 points, which is the size the log line reports. The
  // buffer holds 1 x 8 x 4 = 32 bytes.
  auto sliver = ov::kit::Bitmap::fromImage(ov::Image{1, 8, std::vector<uint8_t>(32, 255)}, 2);  // half a point wide
  OnboardingViewController small(sliver, "", {});
  small.blurBackground();
  EXPECT_EQ(small.backgroundImage(), sliver);
  // Stops the test here when nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().find("*** error: invalid size: (0.50 x 4.00). Both dimensions must be >= 1"),
            std::string::npos)
      << log.lines().back();
}

TEST_F(OnboardingTest, AVideoPageShowsItsStillAndKeepsThePlayersState) {
  const std::string dir = ovtest::makeTempDir("video");
  const auto png = ovtest::encodePNG(32, 18);
  // Writes a still beside the video address, with the same base name. The stream is a temporary
  // that closes at the end of the statement, so the file is complete before a page looks for it.
  std::ofstream(dir + "/clip.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  auto video = Page::contentWithVideo("", "", "file://" + dir + "/clip.mp4", "Go");
  // No still is written for this one, so its player must report an error.
  auto missing = Page::contentWithVideo("", "", "file://" + dir + "/none.mp4", "Go");
  pager = OnboardingViewController::onboardWithBackgroundImage(nullptr, {video, missing});
  pager->view()->setFrame(root().bounds());
  root().addSubview(pager->view());

  ASSERT_TRUE(video->player);
  EXPECT_FALSE(video->player->hasError());
  EXPECT_NE(video->videoView(), nullptr);
  EXPECT_FLOAT_EQ(video->player->rate(), 1) << "plays as its page appears";
  // The player follows the test clock: 2 s advanced is about 2 s played, with no real waiting.
  advance(2);
  EXPECT_NEAR(video->player->currentTime(), 2, 0.02);
  video->replayVideo();
  EXPECT_EQ(video->player->currentTime(), 0);
  // Counts the start when the page appeared and the one from the replay.
  EXPECT_EQ(video->player->timesStarted(), 2);

  pager->moveNextPage();
  advance(0.6);
  EXPECT_FLOAT_EQ(video->player->rate(), 0) << "paused once its page is gone";
  // A paused player must keep its place, so another second on the clock may not move it.
  const double kept = video->player->currentTime();
  advance(1);
  EXPECT_EQ(video->player->currentTime(), kept);
  // No still: no playable video, but the page and its button are there.
  ASSERT_TRUE(missing->player);
  EXPECT_TRUE(missing->player->hasError());
  EXPECT_FLOAT_EQ(missing->player->rate(), 0);
  EXPECT_NE(missing->actionButton().superview(), nullptr);

  // Becoming active again plays the page that was showing.
  ov::NotificationCenter::defaultCenter().post(ov::kit::Application::didBecomeActiveNotification);
  // The video page had been playing earlier, so this catches a resume that starts a page other
  // than the one showing.
  EXPECT_FLOAT_EQ(video->player->rate(), 0) << "its page is not showing";
}

TEST_F(OnboardingTest, TheSampleFromItsHelpTopicFloatsOnATabletAndCancelTakesItAway) {
  // Starts recording before the topic is opened, so that the notification it posts is caught.
  record({N::showOnboarding});
  OVHelpManager::getObject().openTopicScreen("onboardingTest", nullptr);
  EXPECT_EQ(postNames(), std::vector<std::string>{N::showOnboarding});
  OVOnboardingManager* manager = OVOnboardingManager::getObject(false);
  ASSERT_NE(manager, nullptr);
  auto sample = manager->onboardingVC();
  ASSERT_TRUE(sample);
  ASSERT_EQ(sample->viewControllers().size(), 2u);
  // References into pages the sample owns; they mustn't be used once `sample` is reset further
  // down.
  auto& photo = *sample->viewControllers()[0];
  auto& video = *sample->viewControllers()[1];
  EXPECT_EQ(photo.titleLabel().text(), "What A Beautiful Photo");
  EXPECT_NE(photo.iconImageView().image(), nullptr) << "the sample photo is among the resources";
  EXPECT_TRUE(video.titleLabel().text().empty());
  EXPECT_TRUE(video.movesToNextViewController);

  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  root().addSubview(host);
  // Chooses the layout and must be set before showView(): on, the sample goes into the host view;
  // off, as in the phone test, it is pushed.
  OVPrefs::getObject().turnOn(OVPrefFlag::LargeScreenInterface);  // the large-screen layout
  manager->showView(host, nullptr);
  EXPECT_EQ(sample->view()->superview(), host.get());
  EXPECT_EQ(sample->view()->frame(), host->bounds());
  // Lets the appearing animation end, after which the view must be fully opaque.
  advance(0.3);
  EXPECT_FLOAT_EQ(sample->view()->alpha(), 1);

  // Replay plays the video page again from its start.
  sample->moveNextPage();
  advance(0.6);
  ASSERT_TRUE(video.player);
  EXPECT_FALSE(video.player->hasError()) << "its still stands in for the video";
  // Moves the video off its start, so that a time of 0 after the replay proves something.
  advance(1);
  press(sample->replayButton());
  EXPECT_EQ(video.player->currentTime(), 0);
  EXPECT_FLOAT_EQ(video.player->rate(), 1);

  // Removal waits for the animation: the view is still in the host right after the press and gone
  // 0.35 s later.
  press(*sample->cancelButton());
  EXPECT_NE(sample->view()->superview(), nullptr) << "after a short animation";
  advance(0.35);
  EXPECT_EQ(sample->view()->superview(), nullptr);

  // A new sample while one shows: the old one goes with its pager.
  manager->showView(host, nullptr);
  // Drops the test's own hold on the old pager, which would otherwise keep it alive past its
  // replacement.
  sample.reset();
  manager->testWithVideoInsert();
  manager->showView(host, nullptr);
  // A single subview that is the new pager's view shows that the old view left the host instead of
  // lying beneath it.
  EXPECT_EQ(host->subviews().size(), 1u);
  EXPECT_EQ(host->subviews().front(), manager->onboardingVC()->view());
}

TEST_F(OnboardingTest, OnAPhoneTheSampleIsPushedAndCancelPopsIt) {
  auto nav = std::make_shared<ov::kit::NavigationController>(std::make_shared<ov::kit::ViewController>());
  nav->view();
  // Starts with the bar hidden, so the later check that it is visible shows that presenting the
  // tour brought it back.
  nav->setNavigationBarHidden(true, false);
  OVPrefs::getObject().turnOff(OVPrefFlag::LargeScreenInterface);  // the phone layout
  OVOnboardingManager& manager = *OVOnboardingManager::getObject(true);
  // Nothing built yet (Extras > Quick Tour on a fresh start): the tour is
  // built and pushed, and its Cancel pops it.
  manager.showView(nullptr, nav.get());
  ASSERT_EQ(nav->viewControllers().size(), 2u) << "nothing built yet: the tour is built and shown";
  EXPECT_EQ(nav->topViewController(), manager.onboardingVC());
  // Lets the push finish before Cancel is pressed, and the next wait does the same for the pop.
  advance(0.5);
  press(*manager.onboardingVC()->cancelButton());
  advance(0.5);
  ASSERT_EQ(nav->viewControllers().size(), 1u);
  manager.testWithVideoInsert();
  manager.showView(nullptr, nav.get());
  manager.showView(nullptr, nav.get());  // shown once
  // The root and one tour make 2; a second push of the same tour would make 3.
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController(), manager.onboardingVC());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  advance(0.5);
  press(*manager.onboardingVC()->cancelButton());
  advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}
