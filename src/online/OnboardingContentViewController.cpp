/*
 * Shows one page of an onboarding sequence: an icon or a video, a title, a text and a button,
 * stacked anew at each layout. The controls are made on first need, either by loadView() or by an
 * accessor that a caller uses to style them earlier. The pager reaches the page through its
 * delegate pointer and drives it with the four appear and disappear calls, which report the page
 * back, start and pause the video and queue the caller's blocks. The flag wasPreviouslyVisible
 * links these calls to the application's return to the foreground, so that only a page on show
 * resumes its video.
 */
#include "online/OnboardingContentViewController.h"

#include <algorithm>

#include "online/OVAspectImageView.h"
#include "online/OVLayoutView.h"
#include "online/OnboardingViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

using ov::kit::Rect;

namespace {

// The largest rectangle of the picture's proportions inside the area, centred.
Rect fitted(ov::kit::Size picture, Rect area) {
  // Guards the divisions below. For a picture of 1920 x 1080 in an area of 320 x 300 the smaller
  // scale is 1/6, which gives 320 x 180 placed 60 below the area's top.
  if (picture.width <= 0 || picture.height <= 0) return area;
  const float scale = std::min(area.width / picture.width, area.height / picture.height);
  const float w = picture.width * scale, h = picture.height * scale;
  return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

ov::kit::Font lightFont(float size) { return ov::kit::Font::named("Helvetica-Light", size); }

}  // namespace

OnboardingContentViewController::Ptr OnboardingContentViewController::contentWithImage(const std::string& title,
                                                                                       const std::string& body,
                                                                                       ov::kit::Bitmap::Ptr image,
                                                                                       const std::string& buttonText,
                                                                                       ActionBlock action) {
  return std::make_shared<OnboardingContentViewController>(title, body, std::move(image), "", buttonText,
                                                           std::move(action));
}

OnboardingContentViewController::Ptr OnboardingContentViewController::contentWithVideo(const std::string& title,
                                                                                       const std::string& body,
                                                                                       const std::string& videoURL,
                                                                                       const std::string& buttonText,
                                                                                       ActionBlock action) {
  return std::make_shared<OnboardingContentViewController>(title, body, nullptr, videoURL, buttonText,
                                                           std::move(action));
}

// Adapts a block without arguments to the button's handler type by ignoring the pager it is given.
// An empty block is accepted and does nothing when the button is pressed.
OnboardingContentViewController::ActionBlock OnboardingContentViewController::action(Block block) {
  return [block = std::move(block)](OnboardingViewController*) {
    if (block) block();
  };
}

// An image wins over a video: with both given, the address is left empty and no player is made.
// videoURL reads the image parameter that m_Image moves from, and members are initialised in the
// order of their declaration, so videoURL must stay declared before m_Image.
OnboardingContentViewController::OnboardingContentViewController(const std::string& title, const std::string& body,
                                                                 ov::kit::Bitmap::Ptr image, const std::string& video,
                                                                 const std::string& buttonText, ActionBlock action)
    : buttonActionHandler(action ? std::move(action) : ActionBlock([](OnboardingViewController*) {})),
      videoURL(image ? std::string() : video),
      m_Title(title),
      m_Body(body),
      m_ButtonText(buttonText),
      m_Image(std::move(image)) {
  if (m_Image) {
    iconWidth = m_Image->size().width;
    iconHeight = m_Image->size().height;
  }
  const Block nothing = [] {};
  viewWillAppearBlock = viewDidAppearBlock = viewWillDisappearBlock = viewDidDisappearBlock = nothing;
}

OnboardingContentViewController::~OnboardingContentViewController() = default;

void OnboardingContentViewController::makeControls() {
  // The icon stands for all four controls, so they must be created together; a second call keeps
  // them and any styling a caller has applied.
  if (m_Icon) return;
  m_Icon = ov::kit::View::make<ov::kit::ImageView>(m_Image);
  m_TitleLabel = ov::kit::View::make<ov::kit::Label>();
  m_BodyLabel = ov::kit::View::make<ov::kit::Label>();
  for (auto& [label, text, size] : {std::tuple{m_TitleLabel, m_Title, 38.0f}, std::tuple{m_BodyLabel, m_Body, 28.0f}}) {
    label->setText(text);
    label->setTextColor(ov::kit::Color::white(1));
    label->setFont(lightFont(size));
    label->setAlignment(ov::kit::TextAlignment::Center);
    label->setNumberOfLines(0);
  }
  m_Button = ov::kit::View::make<ov::kit::Button>();
  m_Button->setTitle(m_ButtonText);
  m_Button->setTitleColor(ov::kit::Color::white(1));
  m_Button->setFont(lightFont(24));
  m_Button->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { handleButtonPressed(); });
}

void OnboardingContentViewController::loadView() {
  auto view = ov::kit::View::make<OVLayoutView>(Rect{0, 0, 320, 480});
  view->onLayout = [this] { layout(); };
  // Must be set before layout() is called below, which returns at once without a view.
  m_View = view;
  m_Observer.observe({ov::kit::Application::didBecomeActiveNotification},
                     [this](const ov::Notification&) { becameActive(); });
  view->setBackgroundColor(ov::kit::Color::clear());
  if (!videoURL.empty()) {
    // The player exists only from here on, so the calls that use it test for null. Its still
    // picture is added first, to lie beneath the controls.
    player = std::make_unique<OVStillVideoPlayer>(videoURL);
    m_VideoView = std::make_shared<OVAspectImageView>(player->still(), false);
    view->addSubview(m_VideoView);
  }
  makeControls();
  view->addSubview(m_Icon);
  view->addSubview(m_TitleLabel);
  view->addSubview(m_BodyLabel);
  view->addSubview(m_Button);
  layout();
}

void OnboardingContentViewController::becameActive() {
  // Playing is left to pageWillAppear() for a page that is not on show.
  if (player && wasPreviouslyVisible) player->play();
}

void OnboardingContentViewController::layout() {
  if (!m_View) return;
  const auto w = static_cast<double>(m_View->width());
  const auto xMax = static_cast<double>(m_View->width()), yMax = static_cast<double>(m_View->height());
  auto f = [](double v) { return static_cast<float>(v); };
  // The 50 is the button's height, set at the end. With both paddings 0 and a view 480 high, the
  // button reaches from 395 to 445 and leaves 35 below it.
  const double buttonTop = yMax - underPageControlPadding - 35 - 50 - bottomPadding;
  // The video above the button, kept to its proportions: the button, the
  // page control and the pager's buttons along the foot never lie over it.
  if (m_VideoView) {
    // In a view too low for the button's offsets the area's height stops at 0 instead of turning
    // negative.
    const Rect area{0, 0, f(xMax), f(std::max(0.0, buttonTop))};
    const ov::kit::Bitmap::Ptr& still = player ? player->still() : nullptr;
    m_VideoView->setFrame(still ? fitted(still->size(), area) : area);
  }
  m_Icon->setFrame({f(w / 2 - iconWidth / 2), f(topPadding), f(iconWidth), f(iconHeight)});
  // The width is set first and the height found from it by autoHeight(). The title must be
  // finished before the body is placed, since the body starts from the title's bottom edge.
  m_TitleLabel->setFrame({f(0.05 * w), f(m_Icon->bottom() + underIconPadding), f(0.9 * w), 0});
  m_TitleLabel->autoHeight();
  m_BodyLabel->setFrame({f(0.05 * w), f(m_TitleLabel->bottom() + underTitlePadding), f(0.9 * w), 0});
  m_BodyLabel->autoHeight();
  m_Button->setFrame({f(xMax / 2 - 0.45 * w), f(buttonTop), f(0.9 * w), 50});
}

// This and the three accessors below work before the view is loaded: they create the controls, and
// loadView() later adds those same objects.
ov::kit::ImageView& OnboardingContentViewController::iconImageView() {  // offered
  makeControls();
  return *m_Icon;
}
ov::kit::Label& OnboardingContentViewController::titleLabel() {  // offered
  makeControls();
  return *m_TitleLabel;
}
ov::kit::Label& OnboardingContentViewController::bodyLabel() {  // offered
  makeControls();
  return *m_BodyLabel;
}
ov::kit::Button& OnboardingContentViewController::actionButton() {  // offered
  makeControls();
  return *m_Button;
}

// Fades the controls only; the video keeps its alpha.
void OnboardingContentViewController::updateAlphas(float alpha) {
  makeControls();
  m_Icon->setAlpha(alpha);
  m_TitleLabel->setAlpha(alpha);
  m_BodyLabel->setAlpha(alpha);
  m_Button->setAlpha(alpha);
}

void OnboardingContentViewController::replayVideo() {
  if (!player) return;
  player->pause();
  player->seekTo(0);
  player->play();
}

void OnboardingContentViewController::handleButtonPressed() {
  // The page turns before the action runs. The action receives null when there is no delegate or
  // when it is not an OnboardingViewController, so a handler must allow for that.
  if (movesToNextViewController && delegate) delegate->moveNextPage();
  if (buttonActionHandler) buttonActionHandler(dynamic_cast<OnboardingViewController*>(delegate));
}

// Queues the block on the main thread's loop; an empty one is skipped, so a caller may clear any
// of the four blocks.
void OnboardingContentViewController::runLater(const Block& block) {
  if (block) ov::dispatchMain(block);
}

// Announces the page as the next one; it becomes the current one only in pageDidAppear().
void OnboardingContentViewController::pageWillAppear() {
  if (delegate) delegate->setNextPage(this);
  if (player) player->play();
  runLater(viewWillAppearBlock);
  wasPreviouslyVisible = true;
}

void OnboardingContentViewController::pageDidAppear() {
  if (delegate) delegate->setCurrentPage(this);
  runLater(viewDidAppearBlock);
}

void OnboardingContentViewController::pageWillDisappear() {
  runLater(viewWillDisappearBlock);
  // Cleared as the page starts to leave, so a return to the foreground from then on does not
  // restart its video. The player itself is paused only in pageDidDisappear() and may run through
  // the transition.
  wasPreviouslyVisible = false;
}

void OnboardingContentViewController::pageDidDisappear() {
  runLater(viewDidDisappearBlock);
  // A player that already stands still or has failed is left alone.
  if (player && player->rate() != 0 && !player->hasError()) player->pause();
}
