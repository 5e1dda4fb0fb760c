#pragma once
// The onboarding pager: full-window pages the user swipes through (each an
// OnboardingContentViewController), a page control under them, Cancel and
// Replay buttons that run the owner's handlers, and optional cross-fades of
// the page contents while paging. General; the onboarding manager builds the
// sample sequence from it. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/OVStillVideoPlayer.h"
#include "online/OnboardingContentViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/PageViewController.h"

namespace ov::kit {
class Button;
class PageControl;
}  // namespace ov::kit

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
