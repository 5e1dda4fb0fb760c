/*
 * Runs a pager over a list of pages fixed at construction. The constructor makes the buttons and
 * the page control, loadView stacks background, mask, pages and controls, and callbacks from the
 * page view controller then drive the rest. Pages report through their raw delegate pointer, which
 * moves m_CurrentPage and m_UpcomingPage; neither owns its page, m_ViewControllers does. The
 * switches swipingEnabled, shouldBlurBackground, shouldMaskBackground, allowCancelling and
 * shouldFadeTransitions are read once in loadView, so they must be set before it. The background
 * image can be blurred on the CPU with repeated box filters.
 */
#include "online/OnboardingViewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/OVState.h"
#include "online/OVAspectImageView.h"
#include "online/OVLayoutView.h"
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
  // The controls are made here rather than in loadView, so their accessors and layout settings
  // work before there is a view. Touches on the page control are off: it shows the position and
  // does not turn pages.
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
  // The target goes through the handle method, which looks up CancelHandler at each press, so the
  // owner may replace the handler at any time.
  m_CancelButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                            [this](ov::kit::Control&) { handleCancelButtonPressed(); });
  m_ReplayButton = button("Replay");
  m_ReplayButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                            [this](ov::kit::Control&) { handleReplayButtonPressed(); });
}

OnboardingViewController::~OnboardingViewController() {
  // Pages are shared and may outlive the pager, so their raw pointer back to it is cleared. A page
  // that has another delegate by now is left alone.
  for (auto& page : m_ViewControllers)
    if (page->delegate == this) page->delegate = nullptr;
  // Its buttons and layout call back into it: the view leaves with it.
  if (m_View) m_View->removeFromSuperview();
}

void OnboardingViewController::loadView() {
  auto view = ov::kit::View::make<OVLayoutView>(Rect{0, 0, 320, 480});
  view->setAutoresizingMask(ov::kit::FlexibleSize);
  view->onLayout = [this] { layout(); };
  m_View = view;
  // The player is tested when the notification comes, not now: it is made further down, and just
  // for a video background without an image.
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

  // Must come before the background view is made, since it swaps m_BackgroundImage for the blurred
  // copy and the view is given whichever bitmap is there.
  if (shouldBlurBackground) blurBackground();
  if (m_BackgroundImage) {
    m_BackgroundView = std::make_shared<OVAspectImageView>(m_BackgroundImage, true);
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
  // The pages need their delegate before the first one is put in place, or what they report on
  // appearing would not reach the pager.
  for (auto& page : m_ViewControllers) page->delegate = this;
  if (!m_ViewControllers.empty()) {
    m_CurrentPage = m_ViewControllers.front().get();
    m_PageVC->setPage(m_ViewControllers.front(), ov::kit::PageDirection::Forward, true);
  }
  // Clear again, so that the background view, a sibling behind the page view, shows through
  // between the page contents.
  pageView.setBackgroundColor(ov::kit::Color::clear());
  view->addSubview(m_PageVC->view());
  if (m_MaskView) pageView.sendSubviewToBack(m_MaskView.get());

  // An image wins over a video: with both given, no player is made. The video view is sent to the
  // back after the mask, so it ends up beneath the mask inside the page view.
  if (m_BackgroundView) {
    view->sendSubviewToBack(m_BackgroundView.get());
  } else if (!m_VideoURL.empty()) {
    m_Player = std::make_unique<OVStillVideoPlayer>(m_VideoURL);
    m_VideoView = std::make_shared<OVAspectImageView>(m_Player->still(), false);
    pageView.addSubview(m_VideoView);
    pageView.sendSubviewToBack(m_VideoView.get());
  }

  // Added after the page view, so the controls lie above the pages.
  view->addSubview(m_PageControl);
  if (allowCancelling) view->addSubview(m_CancelButton);
  view->addSubview(m_ReplayButton);

  if (shouldFadeTransitions)
    m_PageVC->setScrollHandler([this](float offset, float width) { pagesScrolled(offset, width); });
  layout();
}

void OnboardingViewController::layout() {
  // setUnderPageControlPadding can call this before the view is loaded; loadView lays out again
  // with the stored padding.
  if (!m_View) return;
  const float x = m_View->width(), y = m_View->height();
  const auto p = static_cast<float>(m_UnderPageControlPadding);
  m_PageVC->view()->setFrame(m_View->bounds());
  if (m_VideoView) m_VideoView->setFrame(m_PageVC->view()->bounds());
  if (m_BackgroundView) m_BackgroundView->setFrame(m_View->bounds());
  // The three controls share a bottom edge at y - p. In a 320 x 480 view with padding 10, Cancel
  // spans 426 to 470 and the page control 435 to 470, while Replay sits directly left of Cancel,
  // from x 120 to 220.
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
  if (m_Player && m_Player->rate() != 0 && !m_Player->hasError() && stopMoviePlayerWhenDisappear) m_Player->pause();
}

void OnboardingViewController::setUnderPageControlPadding(double padding) {  // offered
  m_UnderPageControlPadding = padding;
  for (auto& page : m_ViewControllers) {
    page->underPageControlPadding = padding;
    page->layout();
  }
  layout();
}

// Compares by identity and gives -1 for null or for a page that is not in the list; the callers
// rely on that value.
int OnboardingViewController::indexOf(const ov::kit::ViewController* page) const {
  for (size_t i = 0; i < m_ViewControllers.size(); ++i)
    if (m_ViewControllers[i].get() == page) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<ov::kit::ViewController> OnboardingViewController::pageBefore(ov::kit::PageViewController&,
                                                                              ov::kit::ViewController& page) {
  const int i = indexOf(&page);
  // Greater than 0 turns away both the first page and the -1 of an unknown page.
  return i > 0 ? m_ViewControllers[i - 1] : nullptr;
}

std::shared_ptr<ov::kit::ViewController> OnboardingViewController::pageAfter(ov::kit::PageViewController&,
                                                                             ov::kit::ViewController& page) {
  const int i = indexOf(&page);
  // Without the test for i >= 0, an unknown page (-1) would be followed by page 0.
  return i >= 0 && i + 1 < static_cast<int>(m_ViewControllers.size()) ? m_ViewControllers[i + 1] : nullptr;
}

void OnboardingViewController::didFinishAnimating(ov::kit::PageViewController& pager, ov::kit::ViewController&, bool) {
  // Asks the pager which page it shows instead of using the completed flag, so the page control
  // follows the actual page.
  const int shown = indexOf(pager.currentPage().get());
  if (shown >= 0) m_PageControl->setCurrentPage(shown);
}

void OnboardingViewController::moveNextPage() {
  // Without a current page indexOf gives -1, next becomes 0 and the call does nothing. On the last
  // of three pages next is 3, which is past the end. m_CurrentPage is not moved here; that is left
  // to setCurrentPage.
  const int next = indexOf(m_CurrentPage) + 1;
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
  // At rest the offset equals one page width, which gives 0. An offset of 1.25 or 0.75 widths
  // gives 0.25 either way: the upcoming page is at alpha 0.25 and the current one at 0.75.
  const float percent = std::fabs(offset - width) / width;
  if (percent == 0) return;
  if (m_UpcomingPage) m_UpcomingPage->updateAlphas(percent);
  if (m_CurrentPage) m_CurrentPage->updateAlphas(1 - percent);
  const int count = static_cast<int>(m_ViewControllers.size());
  const OnboardingContentViewController* last = count > 0 ? m_ViewControllers.back().get() : nullptr;
  const OnboardingContentViewController* beforeLast = count > 1 ? m_ViewControllers[count - 2].get() : nullptr;
  const bool ontoLast = m_CurrentPage != last && m_UpcomingPage == last;
  // The check of beforeLast matters with a single page: it is null then, and so may m_UpcomingPage
  // be, and the two would compare equal.
  const bool leavingLast = m_CurrentPage == last && m_UpcomingPage == beforeLast && beforeLast;
  if (ontoLast) {
    if (fadePageControlOnLastPage) m_PageControl->setAlpha(1 - percent);
    if (fadeCancelButtonOnLastPage) m_CancelButton->setAlpha(1 - percent);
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
  // Radius 20 at scale 1 gives 37.6, rounded to 38 and raised to 39; at scale 2 it gives 75.2, so
  // 75. The size must be odd because boxPass sums box / 2 pixels on each side plus the middle one,
  // then divides by box.
  auto box = static_cast<int>(std::floor(radius * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
  if (box % 2 == 0) ++box;
  return box;
}

namespace {

// One box pass along rows (step 1) or columns (step = width) of
// premultiplied RGBA floats; edges repeat the border pixel.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int lines, int length, size_t lineStep, size_t step,
             int box) {
  // Keeps a running sum, so the cost per pixel does not grow with the box. For 1 2 3 4 and box 3
  // the first sum is 1 + 1 + 2 = 4; the next step adds 3 and drops the repeated 1, giving 6. Input
  // and output must be different buffers, as pixels already passed are read again when they are
  // dropped.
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
  // On either error the original image stays in place and is shown unblurred.
  if (!m_BackgroundImage->surface()) {
    OV_LOG_ERROR("*** error: image must be backed by a CGImage: %p", static_cast<const void*>(m_BackgroundImage.get()));
    return;
  }
  ov::Image image = m_BackgroundImage->toImage();
  const int w = image.width, h = image.height;
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<float> a(n * 4), b(n * 4);
  // Colours are multiplied by alpha first, so transparent pixels do not bleed their hidden colour
  // into their neighbours.
  for (size_t i = 0; i < n; ++i) {
    const float alpha = image.pixels[i * 4 + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) a[i * 4 + c] = image.pixels[i * 4 + c] / 255.0f * alpha;
    a[i * 4 + 3] = alpha;
  }
  const int box = blurBoxSize(20, getScreenScale());
  for (int pass = 0; pass < 3; ++pass) {
    // Rows go from a to b and columns from b back to a, so the result of each round is in a.
    boxPass(a, b, h, w, static_cast<size_t>(w), 1, box);
    boxPass(b, a, w, h, 1, static_cast<size_t>(w), box);
  }
  // Saturation 1.8 about the luminance, then white 0.7 at alpha 0.3 over it.
  constexpr float s = 1.8f, lr = 0.2126f, lg = 0.7152f, lb = 0.0722f;
  constexpr float tint = 0.7f * 0.3f, keep = 1 - 0.3f;
  for (size_t i = 0; i < n; ++i) {
    float* p = &a[i * 4];
    // The weights add up to 1, so greys keep their value. The clamp to alpha keeps the colour
    // valid as a premultiplied one.
    const float luma = lr * p[0] + lg * p[1] + lb * p[2];
    float alpha = p[3];
    float rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(luma + s * (p[c] - luma), 0.0f, alpha);
    // The result is at least 0.3, so the division below is never by zero. An opaque grey of 0.5
    // becomes 0.21 + 0.35 = 0.56.
    alpha = 0.3f + alpha * keep;
    for (int c = 0; c < 3; ++c) rgb[c] = tint + rgb[c] * keep;
    for (int c = 0; c < 3; ++c)
      image.pixels[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(rgb[c] / alpha, 0.0f, 1.0f) * 255));
    image.pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
  }
  m_BackgroundImage = ov::kit::Bitmap::fromImage(image, m_BackgroundImage->scale());
}
