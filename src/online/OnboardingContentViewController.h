#pragma once
// A page of the onboarding pager (OnboardingViewController): an icon or a
// video, a title, a text and an action button. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "online/OVStillVideoPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/PageViewController.h"

namespace ov::kit {
class Button;
class ImageView;
class Label;
}  // namespace ov::kit

class OnboardingViewController;
class OnboardingContentViewController;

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
