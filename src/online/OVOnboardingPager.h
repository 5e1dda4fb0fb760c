#pragma once
// The onboarding pager: full-window pages the user swipes through (an icon
// or a video, a title, a text and an action button each), a page control
// under them, Cancel and Replay buttons that run the owner's handlers, and
// optional cross-fades of the page contents while paging. General; the
// onboarding manager builds the sample sequence from it. Main thread only.
//
// This program has no video decoder: a still picture beside each video's
// name stands in for it ("<name>.jpg" or "<name>.png" next to "<name>.mp4"),
// and the player keeps play, pause, seek, rate and error as state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/PageViewController.h"

namespace ov::kit {
class Button;
class ImageView;
class Label;
class PageControl;
}  // namespace ov::kit

class OnboardingViewController;
class OnboardingContentViewController;

// The stand-in for a video player: the still beside the video's name, and
// the player's state. Time runs on the installed clock while it plays.
class OVStillVideoPlayer {
 public:
  // `videoURL`: a "file://" URL or a path; its still is looked for beside it.
  explicit OVStillVideoPlayer(std::string videoURL);

  const std::string& url() const { return m_URL; }
  // No still to show: the video cannot play (play leaves the rate at 0).
  bool hasError() const { return m_Still == nullptr; }
  const ov::kit::Bitmap::Ptr& still() const { return m_Still; }
  // 0 paused, 1 playing.
  float rate() const { return m_Rate; }
  void play();
  void pause();
  void seekTo(double seconds);
  double currentTime() const;
  int timesStarted() const { return m_Starts; }

  // The still's path for a video (empty when there is none).
  static std::string stillPath(const std::string& videoURL);

 private:
  std::string m_URL;
  ov::kit::Bitmap::Ptr m_Still;
  float m_Rate = 0;
  double m_Time = 0, m_PlayedFrom = 0;
  int m_Starts = 0;
};

// What a page tells its pager.
class OnboardingContentViewControllerDelegate {
 public:
  virtual ~OnboardingContentViewControllerDelegate() = default;
  virtual void setNextPage(OnboardingContentViewController* page) = 0;
  virtual void setCurrentPage(OnboardingContentViewController* page) = 0;
  virtual void moveNextPage() = 0;
};

// One page: icon or video, title, text and an action button.
class OnboardingContentViewController : public ov::kit::ViewController, public ov::kit::PageAppearance {
 public:
  using Ptr = std::shared_ptr<OnboardingContentViewController>;
  using ActionBlock = std::function<void(OnboardingViewController* pager)>;
  using Block = std::function<void()>;

  // An image page (no video) and a video page (no image).
  static Ptr contentWithImage(const std::string& title, const std::string& body, ov::kit::Bitmap::Ptr image,
                              const std::string& buttonText, ActionBlock action = {});
  static Ptr contentWithVideo(const std::string& title, const std::string& body, const std::string& videoURL,
                              const std::string& buttonText, ActionBlock action = {});
  // An action that does not need the pager.
  static ActionBlock action(Block block);

  OnboardingContentViewController(const std::string& title, const std::string& body, ov::kit::Bitmap::Ptr image,
                                  const std::string& videoURL, const std::string& buttonText, ActionBlock action);
  ~OnboardingContentViewController() override;

  void loadView() override;
  void layout();
  // Alpha of the icon, title, text and button.
  void updateAlphas(float alpha);
  // Pause, back to the start, play.
  void replayVideo();
  void handleButtonPressed();

  void pageWillAppear() override;
  void pageDidAppear() override;
  void pageWillDisappear() override;
  void pageDidDisappear() override;

  ov::kit::ImageView& iconImageView();
  ov::kit::Label& titleLabel();
  ov::kit::Label& bodyLabel();
  ov::kit::Button& actionButton();
  // The view of the video's still (none for a page without video).
  ov::kit::View* videoView() const { return m_VideoView.get(); }

  double iconWidth = 100, iconHeight = 100;
  ActionBlock buttonActionHandler;
  bool movesToNextViewController = false;
  double topPadding = 60;
  double underIconPadding = 30;
  double underTitlePadding = 30;
  double bottomPadding = 0;
  double underPageControlPadding = 0;
  Block viewWillAppearBlock, viewDidAppearBlock, viewWillDisappearBlock, viewDidDisappearBlock;
  std::string videoURL;
  std::unique_ptr<OVStillVideoPlayer> player;  // made with the view, for a page with a video
  bool wasPreviouslyVisible = false;
  OnboardingContentViewControllerDelegate* delegate = nullptr;  // the pager

 private:
  void makeControls();
  void becameActive();
  static void runLater(const Block& block);

  std::string m_Title, m_Body, m_ButtonText;
  ov::kit::Bitmap::Ptr m_Image;
  std::shared_ptr<ov::kit::ImageView> m_Icon;
  std::shared_ptr<ov::kit::Label> m_TitleLabel, m_BodyLabel;
  std::shared_ptr<ov::kit::Button> m_Button;
  std::shared_ptr<ov::kit::View> m_VideoView;
  ov::ObserverToken m_Observer;
};

class OnboardingViewController : public ov::kit::ViewController,
                                 public ov::kit::PageViewControllerDataSource,
                                 public ov::kit::PageViewControllerDelegate,
                                 public OnboardingContentViewControllerDelegate {
 public:
  using Pages = std::vector<OnboardingContentViewController::Ptr>;
  using Block = std::function<void()>;

  static std::shared_ptr<OnboardingViewController> onboardWithBackgroundImage(ov::kit::Bitmap::Ptr image,
                                                                              Pages contents);
  static std::shared_ptr<OnboardingViewController> onboardWithBackgroundVideoURL(const std::string& videoURL,
                                                                                 Pages contents);
  OnboardingViewController(ov::kit::Bitmap::Ptr backgroundImage, std::string videoURL, Pages contents);
  ~OnboardingViewController() override;

  void loadView() override;
  void layout();
  // Called by the owner as the pager comes and goes.
  void viewWillAppear();
  void viewWillDisappear();

  // Shows the page after the current one, if any.
  void moveNextPage() override;
  void replayVideo();
  void handleCancelButtonPressed();
  void handleReplayButtonPressed();
  // Replaces the background image by a blurred, tinted and more saturated
  // copy (when shouldBlurBackground is set).
  void blurBackground();

  void setNextPage(OnboardingContentViewController* page) override { m_UpcomingPage = page; }
  void setCurrentPage(OnboardingContentViewController* page) override { m_CurrentPage = page; }
  OnboardingContentViewController* currentPage() const { return m_CurrentPage; }
  OnboardingContentViewController* upcomingPage() const { return m_UpcomingPage; }

  std::shared_ptr<ov::kit::ViewController> pageBefore(ov::kit::PageViewController&,
                                                      ov::kit::ViewController& page) override;
  std::shared_ptr<ov::kit::ViewController> pageAfter(ov::kit::PageViewController&,
                                                     ov::kit::ViewController& page) override;
  void didFinishAnimating(ov::kit::PageViewController&, ov::kit::ViewController& previous, bool completed) override;

  double underPageControlPadding() const { return m_UnderPageControlPadding; }
  // Also sets it on every page.
  void setUnderPageControlPadding(double padding);

  const Pages& viewControllers() const { return m_ViewControllers; }
  const ov::kit::Bitmap::Ptr& backgroundImage() const { return m_BackgroundImage; }
  const std::string& videoURL() const { return m_VideoURL; }
  ov::kit::PageControl& pageControl();
  ov::kit::Button* cancelButton() const { return m_CancelButton.get(); }
  ov::kit::Button& replayButton();
  ov::kit::PageViewController& pageVC() { return *m_PageVC; }
  OVStillVideoPlayer* player() const { return m_Player.get(); }
  ov::kit::View* maskView() const { return m_MaskView.get(); }

  bool shouldMaskBackground = true;
  bool shouldBlurBackground = false;
  bool shouldFadeTransitions = false;
  bool fadePageControlOnLastPage = false;
  bool fadeCancelButtonOnLastPage = false;
  bool swipingEnabled = true;
  bool allowCancelling = false;
  bool stopMoviePlayerWhenDisappear = false;
  Block CancelHandler, ReplayHandler;

  // The blur's box size for a radius in points on a screen of that scale
  // (three passes of it come close to a Gaussian of that radius).
  static int blurBoxSize(double radiusPoints, double screenScale);

 private:
  int indexOf(const ov::kit::ViewController* page) const;
  void pagesScrolled(float offset, float width);

  Pages m_ViewControllers;
  ov::kit::Bitmap::Ptr m_BackgroundImage;
  std::string m_VideoURL;
  double m_UnderPageControlPadding = 0;
  OnboardingContentViewController* m_CurrentPage = nullptr;
  OnboardingContentViewController* m_UpcomingPage = nullptr;
  std::shared_ptr<ov::kit::PageViewController> m_PageVC;
  std::shared_ptr<ov::kit::PageControl> m_PageControl;
  std::shared_ptr<ov::kit::Button> m_CancelButton, m_ReplayButton;
  std::shared_ptr<ov::kit::View> m_BackgroundView, m_MaskView, m_VideoView;
  std::unique_ptr<OVStillVideoPlayer> m_Player;
  ov::ObserverToken m_Observer;
};
