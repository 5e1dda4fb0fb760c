#include "core/RNBlurModalView.h"

#include <algorithm>
#include <deque>
#include <set>

#include "core/FlatPillButton.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "core/RNBlurView.h"
#include "core/RNCloseButton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"

using namespace ov::kit;

namespace {

Curve curveOf(unsigned options) {
  switch ((options >> 16) & 3) {
    case 1: return Curve::EaseIn;
    case 2: return Curve::EaseOut;
    case 3: return Curve::Linear;
    default: return Curve::EaseInOut;
  }
}

// Sky blue (the steel blue, 23, reads at 3.6:1 on the box); red in night vision.
Color pillColour() {
  const std::optional<OVColor> c = OVPrefs::getObject().getColor(3);
  return c ? OVThemeManager::toKit(*c) : Color::black();
}

bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

// An alert's box is a dark glass over the sky. A question's (buttons of its
// own) hides what lies under it: it is asked over the settings rows, which
// showed among its texts. Night vision's is a red-black.
Color boxColour(bool question) {
  if (!question) return Color::white(0.1f, 0.7f);
  return nightVision() ? Color{0.04f, 0, 0, 1} : Color::white(0.1f, 1);
}

// A text's colour: the theme's, but in night vision the full red (the
// theme's dim night reds read at 1.4:1 and 2.3:1 on the box).
Color textColour(int themeColour) {
  return nightVision() ? Color{1, 0, 0, 1} : OVThemeManager::getObject().getColorForTheme(themeColour);
}

std::shared_ptr<Label> makeLabel(const std::string& text, const char* font, int color, int lines) {
  auto label = std::make_shared<Label>(Rect{10, 0, 260, 0});
  label->setText(text);
  label->setFont(Font::named(font, 17));
  label->setTextColor(textColour(color));
  label->setTag(color);  // the theme colour it takes again when the theme changes
  label->setShadow(Color::black(), {0, -1});
  label->setAlignment(TextAlignment::Center);
  label->setBackgroundColor(Color::clear());
  label->setNumberOfLines(lines);
  label->autoHeight();
  return label;
}

// The layers asked to show and not hidden since (main thread only). Never
// freed: a layer kept by a static may go at exit after the statics of this file.
std::set<const RNBlurModalView*>& asked() {
  static auto* layers = new std::set<const RNBlurModalView*>;
  return *layers;
}

// The layers that were due to show while another was on the screen, in the
// order they were asked, kept until they show (main thread only; never
// freed, as above).
std::deque<std::shared_ptr<RNBlurModalView>>& line() {
  static auto* waiting = new std::deque<std::shared_ptr<RNBlurModalView>>;
  return *waiting;
}

}  // namespace

RNBlurModalView::RNBlurModalView(Rect frame) : View(frame) {
  m_DismissButton = std::make_shared<RNCloseButton>();
  m_DismissButton->setCenter({0, 0});
  m_DismissButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { hide(); });
  setAlpha(0);
  setBackgroundColor(Color::clear());
  setAutoresizingMask(FlexibleWidth | FlexibleHeight | FlexibleLeftMargin | FlexibleTopMargin);
  m_Observer.observe({OVNotificationName::orientationChanged, OVNotificationName::nightvision},
                     [this](const ov::Notification& n) {
                       if (n.name == OVNotificationName::nightvision) return applyTheme();
                       auto self = std::static_pointer_cast<RNBlurModalView>(shared_from_this());
                       performAfterDelay(0.3, [self] { self->orientationDidChange(); });
                     });
}

RNBlurModalView::~RNBlurModalView() { asked().erase(this); }

bool RNBlurModalView::anyUp() {
  for (const RNBlurModalView* layer : asked())
    if (layer->m_ShowPending || (layer->superview() && !layer->isHidden())) return true;
  return false;
}

void RNBlurModalView::resetForTesting() { line().clear(); }

std::shared_ptr<View> RNBlurModalView::generateModalViewWithTitle(const std::string& title,
                                                                  const std::string& message) {
  OVThemeManager& theme = OVThemeManager::getObject();
  auto box = std::make_shared<View>(Rect{0, 0, 280, 0});
  box->setBackgroundColor(boxColour(false));
  box->setBorderColor(theme.getColorForTheme(23));
  box->setBorderWidth(2);
  box->setCornerRadius(10);

  auto titleLabel = makeLabel(title, "HelveticaNeue-Bold", 50, 1);
  titleLabel->setTop(10);
  box->addSubview(titleLabel);
  auto messageLabel = makeLabel(message, "HelveticaNeue", 22, 0);
  messageLabel->setTop(titleLabel->bottom() + 10);
  box->addSubview(messageLabel);

  box->setHeight(messageLabel->bottom() + 10);
  box->setAutoresizingMask(FlexibleMargins);
  return box;
}

std::shared_ptr<RNBlurModalView> RNBlurModalView::initWithParentView(const std::shared_ptr<View>& host,
                                                                     const std::shared_ptr<View>& box) {
  const Rect hostBounds = host ? host->bounds() : Rect{};
  auto layer = std::make_shared<RNBlurModalView>(Rect{0, 0, hostBounds.width, hostBounds.height});
  layer->m_ParentView = host;
  layer->m_ContentView = box;
  box->setClipsToBounds(true);
  layer->addSubview(box);
  box->setCenter({hostBounds.width / 2, hostBounds.height / 2});
  layer->addSubview(layer->m_DismissButton);
  layer->placeCloseButton();
  return layer;
}

std::shared_ptr<RNBlurModalView> RNBlurModalView::initWithView(const std::shared_ptr<View>& box) {
  return initWithParentView(Screen::main().rootView(), box);
}

std::shared_ptr<RNBlurModalView> RNBlurModalView::initWithTitle(const std::string& title, const std::string& message) {
  return initWithView(generateModalViewWithTitle(title, message));
}

std::shared_ptr<RNBlurModalView> RNBlurModalView::initWithTitle(const std::string& title, const std::string& message,
                                                                const std::string& button1text,
                                                                const std::string& button2text) {
  auto box = generateModalViewWithTitle(title, message);
  const float w = box->width(), h = box->height();
  const bool one = !button1text.empty(), two = !button2text.empty();
  auto layerBox = box;
  std::shared_ptr<FlatPillButton> b1, b2;
  auto makePill = [&](const std::string& text, float x) {
    auto pill = std::make_shared<FlatPillButton>(Rect{x, h, 120, 30});
    pill->setTitle(text);
    pill->setTitleColor(pillColour());
    box->addSubview(pill);
    return pill;
  };
  if (one && two) {
    b1 = makePill(button1text, (w - 250) / 2);
    b2 = makePill(button2text, (w - 250) / 2 + 130);
  } else if (one) {
    b1 = makePill(button1text, (w - 120) / 2);
  } else if (two) {
    b2 = makePill(button2text, (w - 120) / 2);
  }
  if (b1 || b2) {
    box->setHeight(h + 40);
    box->setBackgroundColor(boxColour(true));
  }
  auto layer = initWithView(box);
  layer->m_Question = b1 || b2;
  if (b1 || b2) layer->m_DismissButton->removeFromSuperview();
  layer->m_Button1 = b1;
  layer->m_Button2 = b2;
  RNBlurModalView* raw = layer.get();
  if (b1) b1->addTarget(ControlEvent::TouchUpInside, [raw](Control&) { raw->button1Clicked(); });
  if (b2) b2->addTarget(ControlEvent::TouchUpInside, [raw](Control&) { raw->button2Clicked(); });
  return layer;
}

void RNBlurModalView::applyTheme() {
  // A box shown when night vision turns on or off (the restart question asked
  // by the night-vision row itself) takes the new theme's colours: the day's
  // sky blue read through the red filter is a dark red, under 3:1 on black.
  if (!m_ContentView) return;
  OVThemeManager& theme = OVThemeManager::getObject();
  m_ContentView->setBorderColor(theme.getColorForTheme(23));
  if (m_Question) m_ContentView->setBackgroundColor(boxColour(true));
  for (const auto& sub : m_ContentView->subviews())
    if (auto* label = dynamic_cast<Label*>(sub.get()); label && label->tag() > 0)
      label->setTextColor(textColour(label->tag()));
  for (const auto& pill : {m_Button1, m_Button2})
    if (pill) pill->setTitleColor(pillColour());
}

void RNBlurModalView::placeCloseButton() {
  if (m_ContentView && m_DismissButton) m_DismissButton->setCenter(m_ContentView->origin());
}

void RNBlurModalView::layoutSubviews() { placeCloseButton(); }

void RNBlurModalView::didMoveToSuperview() {
  if (View* s = superview()) {
    const Rect f = s->frame();
    setCenter({f.width / 2, f.height / 2});
  } else if (!line().empty()) {
    // Gone from the screen (closed, or taken away with its host): the next
    // in line shows, once the tree is no longer being changed.
    performAfterDelay(0, [] { showNextInLine(); });
  }
}

bool RNBlurModalView::anotherOnScreen() const {
  for (const RNBlurModalView* layer : asked())
    if (layer != this && layer->superview() && !layer->isHidden()) return true;
  return false;
}

void RNBlurModalView::showNextInLine() {
  auto& waiting = line();

  while (!waiting.empty()) {
    std::shared_ptr<RNBlurModalView> next = waiting.front();
    if (next->m_ShowPending) return next->delayedShow();
    waiting.pop_front();  // shown since
  }
}

void RNBlurModalView::show() { showWithDuration(0.2, 0, 0, nullptr); }

void RNBlurModalView::showWithDuration(double duration, double delay, unsigned options, Completion completion) {
  m_AnimationDuration = duration;
  m_AnimationDelay = delay;
  m_AnimationOptions = options;
  m_Completion = std::move(completion);
  asked().insert(this);
  m_ShowPending = true;
  auto self = std::static_pointer_cast<RNBlurModalView>(shared_from_this());
  performAfterDelay(0.125, [self] { self->delayedShow(); });
}

void RNBlurModalView::delayedShow() {
  if (m_IsVisible) {
    m_ShowPending = false;
    return;
  }
  // One alert at a time, each whole: while another is on the screen (or
  // others wait before it), this one waits its turn, and shows once the
  // ones before it are closed. Waiting, it still counts as about to show.
  auto& waiting = line();
  const bool first = !waiting.empty() && waiting.front().get() == this;
  if (anotherOnScreen() || (!waiting.empty() && !first)) {
    const bool inLine = std::any_of(waiting.begin(), waiting.end(),
                                    [this](const std::shared_ptr<RNBlurModalView>& w) { return w.get() == this; });
    if (!inLine) waiting.push_back(std::static_pointer_cast<RNBlurModalView>(shared_from_this()));
    return;
  }
  if (first) waiting.pop_front();
  m_ShowPending = false;
  auto host = m_ParentView.lock();
  if (!superview() && host) {
    setFrame(host->bounds());
    host->addSubview(shared_from_this());
    setTop(0);
  }
  setScale(0.4f);
  auto self = std::static_pointer_cast<RNBlurModalView>(shared_from_this());
  // The stored delay and options are not applied to the show.
  animate(
      m_AnimationDuration, 0, Curve::EaseInOut,
      [&] {
        if (m_BlurView) m_BlurView->setAlpha(1);
        setAlpha(1);
        setScale(1);
      },
      [self](bool) {
        self->m_IsVisible = true;
        if (self->m_Completion) self->m_Completion("didShow");
      });
}

void RNBlurModalView::hide() { hideWithDuration(0.2, 0, 0, nullptr, nullptr); }

bool RNBlurModalView::closeOnEscape() {
  if (!m_IsVisible) return false;
  if (m_DismissButton && m_DismissButton->isDescendantOf(this) && !m_DismissButton->isHidden()) hide();
  return true;
}

void RNBlurModalView::hideWithDuration(double duration, double delay, unsigned options, Completion completion,
                                       const Button* sender) {
  if (!m_IsVisible) return;
  auto self = std::static_pointer_cast<RNBlurModalView>(shared_from_this());
  std::string title = sender ? sender->currentTitle() : std::string();
  const bool hasSender = sender != nullptr;
  animate(
      duration, delay, curveOf(options),
      [&] {
        setAlpha(0);
        if (m_BlurView) m_BlurView->setAlpha(0);
      },
      [self, completion = std::move(completion), hasSender, title](bool) {
        if (self->m_BlurView) self->m_BlurView->removeFromSuperview();
        self->removeFromSuperview();
        self->m_IsVisible = false;
        asked().erase(self.get());
        if (completion && hasSender) completion(title);
      });
}

void RNBlurModalView::button1Clicked() { hideWithDuration(0.2, 0, 0, m_Completion, m_Button1.get()); }

void RNBlurModalView::button2Clicked() { hideWithDuration(0.2, 0, 0, m_Completion, m_Button2.get()); }

void RNBlurModalView::orientationDidChange() {
  auto host = m_ParentView.lock();
  setHidden(true);
  if (m_BlurView) m_BlurView->removeFromSuperview();
  if (host && superview()) {
    m_BlurView = std::make_shared<RNBlurView>(host);
    m_BlurView->setAlpha(1);
    superview()->insertSubviewBelow(m_BlurView, this);
  }
  setHidden(false);
  if (m_ContentView) m_ContentView->setCenter({width() / 2, height() / 2});
  placeCloseButton();
}
