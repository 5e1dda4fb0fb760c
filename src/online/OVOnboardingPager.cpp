#include "online/OVOnboardingPager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/PageControl.h"

using ov::kit::Rect;

namespace {

// A view that hands its layout to its owner.
class LayoutView : public ov::kit::View {
 public:
  explicit LayoutView(Rect frame) : View(frame) {}
  std::function<void()> onLayout;
  void layoutSubviews() override {
    // Calling an empty std::function throws, and the owner sets onLayout only after the view has
    // been made.
    if (onLayout) onLayout();
  }
};

// A picture kept to its proportions: inside the bounds, or filling them.
class AspectImageView : public ov::kit::View {
 public:
  AspectImageView(ov::kit::Bitmap::Ptr image, bool fill) : m_Image(std::move(image)), m_Fill(fill) {
    // When filling, the picture is drawn larger than the view, so the overhang has to be cut off.
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
  }
  bool drawsContent() const override { return m_Image != nullptr || View::drawsContent(); }
  void draw(cairo_t* cr) const override {
    // Also keeps the divisions below from dividing by zero.
    if (!m_Image || m_Image->size().width <= 0 || m_Image->size().height <= 0) return;
    const ov::kit::Size s = m_Image->size();
    // The larger ratio covers the view, the smaller one fits inside it. A 200 x 100 picture in a
    // 100 x 100 view has ratios 0.5 and 1: filling draws it 200 x 100 from x = -50, fitting draws
    // it 100 x 50 from y = 25.
    const float fit =
        m_Fill ? std::max(width() / s.width, height() / s.height) : std::min(width() / s.width, height() / s.height);
    const float w = s.width * fit, h = s.height * fit;
    ov::kit::drawBitmap(cr, *m_Image, {(width() - w) / 2, (height() - h) / 2, w, h});
  }

 private:
  ov::kit::Bitmap::Ptr m_Image;
  bool m_Fill;
};

// The largest rectangle of the picture's proportions inside the area, centred.
Rect fitted(ov::kit::Size picture, Rect area) {
  // A picture without a size has no proportions to keep and would divide by zero, so it gets the
  // whole area.
  if (picture.width <= 0 || picture.height <= 0) return area;
  const float scale = std::min(area.width / picture.width, area.height / picture.height);
  const float w = picture.width * scale, h = picture.height * scale;
  return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

ov::kit::Font lightFont(float size) { return ov::kit::Font::named("Helvetica-Light", size); }

std::string pathOfURL(const std::string& url) {
  constexpr std::string_view scheme = "file://";
  return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

}  // namespace

// ------------------------------------------------------------ the still player

OVStillVideoPlayer::OVStillVideoPlayer(std::string videoURL) : m_URL(std::move(videoURL)) {
  const std::string still = stillPath(m_URL);
  // A missing still and one that fails to load end alike: m_Still stays null, which is what
  // hasError reports and what keeps play from starting.
  if (!still.empty()) {
    if (auto image = ov::Image::load(still)) m_Still = ov::kit::Bitmap::fromImage(*image);
  }
  if (!m_Still) OV_LOG_WARN("video %s has no still to show", m_URL.c_str());
}

std::string OVStillVideoPlayer::stillPath(const std::string& videoURL) {
  if (videoURL.empty()) return {};
  std::filesystem::path base(pathOfURL(videoURL));
  // The .jpg wins when both exist. The error_code overload doesn't throw, so a path that can't be
  // examined counts as having no still.
  for (const char* ext : {".jpg", ".png"}) {
    std::filesystem::path still = base;
    still.replace_extension(ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(still, ec)) return still.string();
  }
  return {};
}

void OVStillVideoPlayer::play() {
  // A second play while playing must not reach the lines below: it would move m_PlayedFrom forward
  // and lose the time already run. It also keeps m_Starts a count of real starts.
  if (hasError() || m_Rate != 0) return;
  m_Rate = 1;
  m_PlayedFrom = ov::Clock::current().monotonic();
  ++m_Starts;
}

void OVStillVideoPlayer::pause() {
  // Has to come before the rate is cleared, since currentTime adds the running part only while the
  // rate isn't 0. Pausing twice is harmless: the second time m_Time is just stored again.
  m_Time = currentTime();
  m_Rate = 0;
}

// Works playing or paused, because the running part restarts from now. Played from clock 10 and
// sent to 3 at clock 15, the player reads 5 at clock 17. Negative positions become 0.
void OVStillVideoPlayer::seekTo(double seconds) {
  m_Time = std::max(seconds, 0.0);
  m_PlayedFrom = ov::Clock::current().monotonic();
}

// No length is known here, so the time keeps growing for as long as the player plays.
double OVStillVideoPlayer::currentTime() const {
  return m_Rate == 0 ? m_Time : m_Time + (ov::Clock::current().monotonic() - m_PlayedFrom) * m_Rate;
}

// ------------------------------------------------------------ a page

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

// Wraps a plain block as an action that ignores the pager. An empty block still gives a callable
// action, one that does nothing.
OnboardingContentViewController::ActionBlock OnboardingContentViewController::action(Block block) {
  return [block = std::move(block)](OnboardingViewController*) {
    if (block) block();
  };
}

// An image wins over a video: with both given, the video is dropped. Members are initialised in
// the order of their declaration, and videoURL is declared before m_Image, so `image` is still
// there to be tested when videoURL is set and is moved away only later. Moving m_Image ahead of
// videoURL in the class would break this.
OnboardingContentViewController::OnboardingContentViewController(const std::string& title, const std::string& body,
                                                                 ov::kit::Bitmap::Ptr image, const std::string& video,
                                                                 const std::string& buttonText, ActionBlock action)
    : buttonActionHandler(action ? std::move(action) : ActionBlock([](OnboardingViewController*) {})),
      videoURL(image ? std::string() : video),
      m_Title(title),
      m_Body(body),
      m_ButtonText(buttonText),
      m_Image(std::move(image)) {
  // The icon takes the picture's own size. A page without an image keeps the default 100 x 100, so
  // its title starts at the same height as under an icon of that size.
  if (m_Image) {
    iconWidth = m_Image->size().width;
    iconHeight = m_Image->size().height;
  }
  const Block nothing = [] {};
  viewWillAppearBlock = viewDidAppearBlock = viewWillDisappearBlock = viewDidDisappearBlock = nothing;
}

OnboardingContentViewController::~OnboardingContentViewController() = default;

void OnboardingContentViewController::makeControls() {
  // m_Icon stands for the whole set, which is made once. The accessors and updateAlphas may come
  // here before the view is loaded, and what a caller has changed on the controls by then survives
  // loadView.
  if (m_Icon) return;
  m_Icon = ov::kit::View::make<ov::kit::ImageView>(m_Image);
  m_TitleLabel = ov::kit::View::make<ov::kit::Label>();
  m_BodyLabel = ov::kit::View::make<ov::kit::Label>();
  // The tuples hold copies of the shared pointers, not of the labels, so the settings reach the
  // members' own labels.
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
  auto view = ov::kit::View::make<LayoutView>(Rect{0, 0, 320, 480});
  view->onLayout = [this] { layout(); };
  // Set before layout is called below, which returns at once while there is no view.
  m_View = view;
  m_Observer.observe({ov::kit::Application::didBecomeActiveNotification},
                     [this](const ov::Notification&) { becameActive(); });
  view->setBackgroundColor(ov::kit::Color::clear());
  // The video goes in first, so that the icon, texts and button added after it lie above it.
  if (!videoURL.empty()) {
    player = std::make_unique<OVStillVideoPlayer>(videoURL);
    m_VideoView = std::make_shared<AspectImageView>(player->still(), false);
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
  // wasPreviouslyVisible is true from pageWillAppear to pageWillDisappear, so only a page on show
  // resumes its video. If it is still playing, play changes nothing.
  if (player && wasPreviouslyVisible) player->play();
}

void OnboardingContentViewController::layout() {
  if (!m_View) return;
  const auto w = static_cast<double>(m_View->width());
  const auto xMax = static_cast<double>(m_View->width()), yMax = static_cast<double>(m_View->height());
  auto f = [](double v) { return static_cast<float>(v); };
  // Counted up from the foot: 35 for the pager's page control, 50 for the button. At a height of
  // 480 with no paddings the button starts at 395 and ends at 445, just where the page control
  // begins. The 35 has to match the height used in the pager's layout.
  const double buttonTop = yMax - underPageControlPadding - 35 - 50 - bottomPadding;
  // The video above the button, kept to its proportions: the button, the
  // page control and the pager's buttons along the foot never lie over it.
  if (m_VideoView) {
    // The height is kept from going negative in a very low view. In a 320 x 480 view without
    // paddings the area is 320 x 395, and a 1920 x 1080 still is scaled by 1/6 to 320 x 180 and
    // placed at y = 107.5.
    const Rect area{0, 0, f(xMax), f(std::max(0.0, buttonTop))};
    // Choosing between a pointer and nullptr yields a temporary, and binding it to this const
    // reference keeps it alive to the end of the block.
    const ov::kit::Bitmap::Ptr& still = player ? player->still() : nullptr;
    m_VideoView->setFrame(still ? fitted(still->size(), area) : area);
  }
  // From here each frame starts at the bottom of the one before, so the order matters, and
  // autoHeight has to give the title its real height before the body is placed. With the default
  // paddings and icon size the title starts at 60 + 100 + 30 = 190.
  m_Icon->setFrame({f(w / 2 - iconWidth / 2), f(topPadding), f(iconWidth), f(iconHeight)});
  m_TitleLabel->setFrame({f(0.05 * w), f(m_Icon->bottom() + underIconPadding), f(0.9 * w), 0});
  m_TitleLabel->autoHeight();
  m_BodyLabel->setFrame({f(0.05 * w), f(m_TitleLabel->bottom() + underTitlePadding), f(0.9 * w), 0});
  m_BodyLabel->autoHeight();
  m_Button->setFrame({f(xMax / 2 - 0.45 * w), f(buttonTop), f(0.9 * w), 50});
}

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

void OnboardingContentViewController::updateAlphas(float alpha) {
  // The pager may fade a page whose view hasn't been loaded yet. The video view isn't faded with
  // the controls.
  makeControls();
  m_Icon->setAlpha(alpha);
  m_TitleLabel->setAlpha(alpha);
  m_BodyLabel->setAlpha(alpha);
  m_Button->setAlpha(alpha);
}

void OnboardingContentViewController::replayVideo() {
  if (!player) return;
  // Without the pause, play would return early on a running player and the replay wouldn't count
  // as a new start.
  player->pause();
  player->seekTo(0);
  player->play();
}

void OnboardingContentViewController::handleButtonPressed() {
  // The page turn is asked for before the action runs, and a button may do both. Without a
  // delegate the cast yields null, so an action has to expect a null pager.
  if (movesToNextViewController && delegate) delegate->moveNextPage();
  if (buttonActionHandler) buttonActionHandler(dynamic_cast<OnboardingViewController*>(delegate));
}

void OnboardingContentViewController::runLater(const Block& block) {
  // The block is handed to dispatchMain instead of being called here, in the middle of a page
  // change.
  if (block) ov::dispatchMain(block);
}

void OnboardingContentViewController::pageWillAppear() {
  // From now on pagesScrolled fades this page in, while the page that appeared last stays the
  // current one until pageDidAppear.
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
  // Keeps becameActive from restarting the video of a page on its way out. The player itself runs
  // on until pageDidDisappear, so the video isn't stopped during the slide.
  wasPreviouslyVisible = false;
}

void OnboardingContentViewController::pageDidDisappear() {
  runLater(viewDidDisappearBlock);
  if (player && player->rate() != 0 && !player->hasError()) player->pause();
}

// ------------------------------------------------------------ the pager

std::shared_ptr<OnboardingViewController> OnboardingViewController::onboardWithBackgroundImage(
    ov::kit::Bitmap::Ptr image, Pages contents) {
  return std::make_shared<OnboardingViewController>(std::move(image), "", std::move(contents));
}

std::shared_ptr<OnboardingViewController> OnboardingViewController::onboardWithBackgroundVideoURL(  // offered
    const std::string& videoURL, Pages contents) {
  return std::make_shared<OnboardingViewController>(nullptr, videoURL, std::move(contents));
}

OnboardingViewController::OnboardingViewController(ov::kit::Bitmap::Ptr backgroundImage, std::string videoURL,
                                                   Pages contents)
    : CancelHandler([] {}),
      ReplayHandler([] {}),
      m_ViewControllers(std::move(contents)),
      m_BackgroundImage(std::move(backgroundImage)),
      m_VideoURL(std::move(videoURL)) {
  // The page control and both buttons are made here and not in loadView, so their accessors work
  // before the view exists. allowCancelling only decides whether Cancel is added to the view.
  m_PageControl = ov::kit::View::make<ov::kit::PageControl>();
  m_PageControl->setNumberOfPages(static_cast<int>(m_ViewControllers.size()));
  m_PageControl->setUserInteractionEnabled(false);
  auto button = [](const char* title) {
    auto b = ov::kit::View::make<ov::kit::Button>();
    b->setTitle(ov::localized(title));
    b->setTitleColor(ov::kit::Color::white(1));
    b->setFont(ov::kit::Font::system(17));
    return b;
  };
  m_CancelButton = button("Cancel");
  m_CancelButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                            [this](ov::kit::Control&) { handleCancelButtonPressed(); });
  m_ReplayButton = button("Replay");
  m_ReplayButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                            [this](ov::kit::Control&) { handleReplayButtonPressed(); });
}

OnboardingViewController::~OnboardingViewController() {
  // The pages are shared and may outlive the pager, so their bare pointer to it has to be cleared.
  // A page that has since been given another delegate is left alone.
  for (auto& page : m_ViewControllers)
    if (page->delegate == this) page->delegate = nullptr;
  // Its buttons and layout call back into it: the view leaves with it.
  if (m_View) m_View->removeFromSuperview();
}

void OnboardingViewController::loadView() {
  auto view = ov::kit::View::make<LayoutView>(Rect{0, 0, 320, 480});
  view->setAutoresizingMask(ov::kit::FlexibleSize);
  view->onLayout = [this] { layout(); };
  m_View = view;
  // m_Player is looked up when the notification arrives, since it is made further down and only
  // for a background video.
  m_Observer.observe({ov::kit::Application::didBecomeActiveNotification}, [this](const ov::Notification&) {
    if (m_Player) m_Player->play();
  });

  m_PageVC = std::make_shared<ov::kit::PageViewController>();
  ov::kit::View& pageView = *m_PageVC->view();
  pageView.setFrame(view->bounds());
  pageView.setBackgroundColor(ov::kit::Color::white(1));
  m_PageVC->setDelegate(this);
  // Without swiping only the pages' buttons turn the pages.
  if (swipingEnabled) m_PageVC->setDataSource(this);

  // Has to run before the background view is made: the blur puts a new bitmap in
  // m_BackgroundImage, and a view made earlier would still hold the old one.
  if (shouldBlurBackground) blurBackground();
  if (m_BackgroundImage) {
    m_BackgroundView = std::make_shared<AspectImageView>(m_BackgroundImage, true);
    m_BackgroundView->setFrame(view->bounds());
    view->addSubview(m_BackgroundView);
  }
  if (shouldMaskBackground) {
    m_MaskView = ov::kit::View::make(pageView.frame());
    m_MaskView->setBackgroundColor(ov::kit::Color::black());
    // Over the program itself (no background of its own) the pages are
    // whole-window pages: the mask hides what lies below them, open menus
    // and windows too, so no page text is drawn over theirs.
    m_MaskView->setAlpha(m_BackgroundImage || !m_VideoURL.empty() ? 0 : 1);
    m_MaskView->setAutoresizingMask(ov::kit::FlexibleSize);
    pageView.addSubview(m_MaskView);
  }
  // The delegate is set before the first page is shown, so that the page's appearance calls reach
  // the pager. m_CurrentPage is a bare pointer; m_ViewControllers keeps the page alive and isn't
  // changed after construction.
  for (auto& page : m_ViewControllers) page->delegate = this;
  if (!m_ViewControllers.empty()) {
    m_CurrentPage = m_ViewControllers.front().get();
    m_PageVC->setPage(m_ViewControllers.front(), ov::kit::PageDirection::Forward, true);
  }
  // Replaces the white set above, so that the background view lying behind the pages can show
  // through.
  pageView.setBackgroundColor(ov::kit::Color::clear());
  view->addSubview(m_PageVC->view());
  if (m_MaskView) pageView.sendSubviewToBack(m_MaskView.get());

  // A background image rules out the video. The image lies in the pager's own view behind the page
  // view, while the video goes inside the page view and is sent to the back after the mask, so it
  // ends up below it.
  if (m_BackgroundView) {
    view->sendSubviewToBack(m_BackgroundView.get());
  } else if (!m_VideoURL.empty()) {
    m_Player = std::make_unique<OVStillVideoPlayer>(m_VideoURL);
    m_VideoView = std::make_shared<AspectImageView>(m_Player->still(), false);
    pageView.addSubview(m_VideoView);
    pageView.sendSubviewToBack(m_VideoView.get());
  }

  // Added after the page view so that the page control and buttons lie over the pages.
  view->addSubview(m_PageControl);
  if (allowCancelling) view->addSubview(m_CancelButton);
  view->addSubview(m_ReplayButton);

  if (shouldFadeTransitions)
    m_PageVC->setScrollHandler([this](float offset, float width) { pagesScrolled(offset, width); });
  layout();
}

void OnboardingViewController::layout() {
  if (!m_View) return;
  const float x = m_View->width(), y = m_View->height();
  const auto p = static_cast<float>(m_UnderPageControlPadding);
  // Comes first because the video view takes its frame from the page view's new bounds.
  m_PageVC->view()->setFrame(m_View->bounds());
  if (m_VideoView) m_VideoView->setFrame(m_PageVC->view()->bounds());
  if (m_BackgroundView) m_BackgroundView->setFrame(m_View->bounds());
  // The buttons stand side by side at the right. In a 320 x 480 view without padding Cancel is at
  // (220, 436), Replay at (120, 436), and the page control spans the width from y = 445.
  m_CancelButton->setFrame({x - 100, y - p - 44, 100, 44});
  m_ReplayButton->setFrame({x - 200, y - p - 44, 100, 44});
  m_PageControl->setFrame({0, y - p - 35, x, 35});
}

ov::kit::PageControl& OnboardingViewController::pageControl() { return *m_PageControl; }  // offered
ov::kit::Button& OnboardingViewController::replayButton() { return *m_ReplayButton; }     // offered

void OnboardingViewController::viewWillAppear() {
  if (m_Player) m_Player->play();
}

void OnboardingViewController::viewWillDisappear() {
  // Unless stopMoviePlayerWhenDisappear is set, the background video plays on after the pager has
  // gone.
  if (m_Player && m_Player->rate() != 0 && !m_Player->hasError() && stopMoviePlayerWhenDisappear) m_Player->pause();
}

void OnboardingViewController::setUnderPageControlPadding(double padding) {  // offered
  m_UnderPageControlPadding = padding;
  for (auto& page : m_ViewControllers) {
    page->underPageControlPadding = padding;
    // Does nothing for a page whose view isn't loaded; that page uses the new padding when it
    // loads.
    page->layout();
  }
  layout();
}

int OnboardingViewController::indexOf(const ov::kit::ViewController* page) const {
  for (size_t i = 0; i < m_ViewControllers.size(); ++i)
    if (m_ViewControllers[i].get() == page) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<ov::kit::ViewController> OnboardingViewController::pageBefore(ov::kit::PageViewController&,
                                                                              ov::kit::ViewController& page) {
  const int i = indexOf(&page);
  // The test covers both the first page (0) and a page that isn't in the list (-1).
  return i > 0 ? m_ViewControllers[i - 1] : nullptr;
}

std::shared_ptr<ov::kit::ViewController> OnboardingViewController::pageAfter(ov::kit::PageViewController&,
                                                                             ov::kit::ViewController& page) {
  const int i = indexOf(&page);
  // Without i >= 0 an unknown page (-1) would be followed by the first one.
  return i >= 0 && i + 1 < static_cast<int>(m_ViewControllers.size()) ? m_ViewControllers[i + 1] : nullptr;
}

void OnboardingViewController::didFinishAnimating(ov::kit::PageViewController& pager, ov::kit::ViewController&, bool) {
  // Asks for the page now shown instead of using the completed flag, so a swipe that was given up
  // leaves the right dot marked.
  const int shown = indexOf(pager.currentPage().get());
  if (shown >= 0) m_PageControl->setCurrentPage(shown);
}

void OnboardingViewController::moveNextPage() {
  const int next = indexOf(m_CurrentPage) + 1;
  // With no known current page indexOf gives -1 and next is 0, so nothing moves; on the last page
  // next equals the count. m_PageVC is missing until the view is loaded.
  if (next <= 0 || next >= static_cast<int>(m_ViewControllers.size()) || !m_PageVC) return;
  m_PageVC->setPage(m_ViewControllers[next], ov::kit::PageDirection::Forward, true);
  m_PageControl->setCurrentPage(next);
}

void OnboardingViewController::replayVideo() {
  if (m_CurrentPage) m_CurrentPage->replayVideo();
}

void OnboardingViewController::handleCancelButtonPressed() {
  if (CancelHandler) CancelHandler();
}

void OnboardingViewController::handleReplayButtonPressed() {
  if (ReplayHandler) ReplayHandler();
}

void OnboardingViewController::pagesScrolled(float offset, float width) {
  if (width <= 0) return;
  // An offset of one width counts as rest, and a move to either side gives the same share. With a
  // width of 320, offsets 400 and 240 both give 0.25: the upcoming page gets alpha 0.25 and the
  // current one 0.75.
  const float percent = std::fabs(offset - width) / width;
  // At rest the alphas are left as the last step set them. Going on would hide the upcoming page
  // and show the current one in full, whichever of the two has come to rest.
  if (percent == 0) return;
  if (m_UpcomingPage) m_UpcomingPage->updateAlphas(percent);
  if (m_CurrentPage) m_CurrentPage->updateAlphas(1 - percent);
  const int count = static_cast<int>(m_ViewControllers.size());
  const OnboardingContentViewController* last = count > 0 ? m_ViewControllers.back().get() : nullptr;
  const OnboardingContentViewController* beforeLast = count > 1 ? m_ViewControllers[count - 2].get() : nullptr;
  const bool ontoLast = m_CurrentPage != last && m_UpcomingPage == last;
  // The final test matters with a single page: beforeLast is null then, and would equal an
  // upcoming page that isn't set.
  const bool leavingLast = m_CurrentPage == last && m_UpcomingPage == beforeLast && beforeLast;
  if (ontoLast) {
    if (fadePageControlOnLastPage) m_PageControl->setAlpha(1 - percent);
    if (fadeCancelButtonOnLastPage) m_CancelButton->setAlpha(1 - percent);
    // The title changes with the first scroll step onto the last page, not when the page has
    // settled; moving back turns it to Cancel again.
    m_CancelButton->setTitle(ov::localized("Done"));
  } else if (leavingLast) {
    if (fadePageControlOnLastPage) m_PageControl->setAlpha(percent);
    if (fadeCancelButtonOnLastPage) m_CancelButton->setAlpha(percent);
    m_CancelButton->setTitle(ov::localized("Cancel"));
  }
}

// ------------------------------------------------------------ background blur

int OnboardingViewController::blurBoxSize(double radiusPoints, double screenScale) {
  const double radius = radiusPoints * screenScale;
  // Rounded to the nearest whole number, then made odd so that the box has a middle pixel. Radius
  // 20 at scale 1 gives 37.6, so 38 and then 39; at scale 2 it gives 75.2, so 75. Radius 0 gives
  // 1, which blurs nothing.
  auto box = static_cast<int>(std::floor(radius * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
  if (box % 2 == 0) ++box;
  return box;
}

namespace {

// One box pass along rows (step 1) or columns (step = width) of
// premultiplied RGBA floats; edges repeat the border pixel.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int lines, int length, size_t lineStep, size_t step,
             int box) {
  // `box` has to be odd, so that half on each side plus the middle pixel makes exactly `box`
  // samples, the number the sum is divided by.
  const int half = box / 2;
  for (int line = 0; line < lines; ++line) {
    const size_t base = static_cast<size_t>(line) * lineStep;
    auto at = [&](int i) { return base + static_cast<size_t>(std::clamp(i, 0, length - 1)) * step; };
    float sum[4] = {0, 0, 0, 0};
    for (int i = -half; i <= half; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += in[at(i) * 4 + c];
    for (int i = 0; i < length; ++i) {
      const size_t o = (base + static_cast<size_t>(i) * step) * 4;
      for (int c = 0; c < 4; ++c) out[o + c] = sum[c] / static_cast<float>(box);
      // The sum slides along: one pixel enters, one leaves, so the cost per pixel doesn't grow
      // with the box. A row 0 0 9 0 with box 3 becomes 0 3 3 3. `in` and `out` have to be
      // different buffers, because pixels already passed are read again when they leave.
      const size_t add = at(i + half + 1) * 4, drop = at(i - half) * 4;
      for (int c = 0; c < 4; ++c) sum[c] += in[add + c] - in[drop + c];
    }
  }
}

}  // namespace

void OnboardingViewController::blurBackground() {
  if (!m_BackgroundImage) return;
  const ov::kit::Size size = m_BackgroundImage->size();
  if (size.width < 1 || size.height < 1) {
    OV_LOG_ERROR("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %p", size.width, size.height,
                 static_cast<const void*>(m_BackgroundImage.get()));
    return;
  }
  if (!m_BackgroundImage->surface()) {
    OV_LOG_ERROR("*** error: image must be backed by a CGImage: %p", static_cast<const void*>(m_BackgroundImage.get()));
    return;
  }
  ov::Image image = m_BackgroundImage->toImage();
  const int w = image.width, h = image.height;
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<float> a(n * 4), b(n * 4);
  for (size_t i = 0; i < n; ++i) {
    const float alpha = image.pixels[i * 4 + 3] / 255.0f;
    // Colours are weighted by their alpha before blurring, so that the hidden colour of
    // transparent pixels doesn't bleed into their neighbours.
    for (int c = 0; c < 3; ++c) a[i * 4 + c] = image.pixels[i * 4 + c] / 255.0f * alpha;
    a[i * 4 + 3] = alpha;
  }
  const int box = blurBoxSize(20, getScreenScale());
  for (int pass = 0; pass < 3; ++pass) {
    // First h rows of w neighbouring pixels, from a into b, then w columns of h pixels lying w
    // apart, from b back into a. Each round therefore ends with its result in a, which the colour
    // step reads.
    boxPass(a, b, h, w, static_cast<size_t>(w), 1, box);
    boxPass(b, a, w, h, 1, static_cast<size_t>(w), box);
  }
  // Saturation 1.8 about the luminance, then white 0.7 at alpha 0.3 over it.
  constexpr float s = 1.8f, lr = 0.2126f, lg = 0.7152f, lb = 0.0722f;
  constexpr float tint = 0.7f * 0.3f, keep = 1 - 0.3f;
  for (size_t i = 0; i < n; ++i) {
    float* p = &a[i * 4];
    const float luma = lr * p[0] + lg * p[1] + lb * p[2];
    float alpha = p[3];
    float rgb[3];
    // Pushing a colour away from its luminance can leave the valid range, and a premultiplied
    // colour can't exceed its alpha. Opaque pure red would get about 1.63 in red and -0.17 in
    // green, held to 1 and 0. Greys stay as they are.
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(luma + s * (p[c] - luma), 0.0f, alpha);
    alpha = 0.3f + alpha * keep;
    for (int c = 0; c < 3; ++c) rgb[c] = tint + rgb[c] * keep;
    // Back to colours not weighted by alpha. The division can't meet zero, since the tint has
    // raised alpha to at least 0.3.
    for (int c = 0; c < 3; ++c)
      image.pixels[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(rgb[c] / alpha, 0.0f, 1.0f) * 255));
    image.pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
  }
  // The old scale is passed on so that the picture keeps its size in points. A second call would
  // blur the blurred copy again.
  m_BackgroundImage = ov::kit::Bitmap::fromImage(image, m_BackgroundImage->scale());
}
