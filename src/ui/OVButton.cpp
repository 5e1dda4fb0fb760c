/*
 * Runs the shell's button from set-up to drawing. A set-up method gives it its look, a raw
 * delegate pointer and the stored start and end values, and bindActions turns touches into
 * delegate calls. Later, action() combines a code with those stored values into a call of show()
 * or flashButton(). Completions come back through weak pointers and end in a delegate call with an
 * animation id or in a posted notification. The button must be owned by a shared_ptr before it is
 * given a host or a fader, because both take shared_from_this().
 */
#include "ui/OVButton.h"

#include <cairo.h>

#include <cmath>

#include "core/OVThemeManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Animator.h"
#include "ui/OVFadable.h"
#include "ui/OVTintedImage.h"

using ov::kit::Color;
using ov::kit::ControlEvent;
using ov::kit::Rect;

OVButton::OVButton() = default;
OVButton::~OVButton() = default;

void OVButton::bindActions(bool buttonUpOutside) {
  // One touch's events fire in the order bound: the tap before buttonUp.
  addTarget(ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
    if (m_Delegate) m_Delegate->clickedOnAnimatedButton(*this);
  });
  // One closure serves both events: a tap gives clickedOnAnimatedButton and then buttonUp, while a
  // release outside gives buttonUp alone, and just for buttons that asked for it.
  auto up = [this](ov::kit::Control&) {
    if (m_Delegate) m_Delegate->buttonUp(*this);
  };
  addTarget(ControlEvent::TouchUpInside, up);
  if (buttonUpOutside) addTarget(ControlEvent::TouchUpOutside, up);
  addTarget(ControlEvent::TouchDown, [this](ov::kit::Control&) {
    if (m_Delegate) m_Delegate->buttonDown(*this);
  });
}

void OVButton::setWithLocation(Point location, const std::string& imageName, const std::string& shadowName,
                               ov::kit::View* host, float alpha, OVButtonDelegate* delegate, int idnum) {
  auto image = imageName.empty() ? nullptr : ov::kit::Bitmap::named(imageName);
  auto shadow = shadowName.empty() ? nullptr : ov::kit::Bitmap::named(shadowName);
  // The name form drops a label added earlier; the bitmap form it calls leaves m_Label alone.
  m_Label.reset();
  setWithLocation(location, image, shadow, host, alpha, delegate, idnum);
}

void OVButton::setWithLocation(Point location, ov::kit::Bitmap::Ptr image, ov::kit::Bitmap::Ptr shadow,
                               ov::kit::View* host, float alpha, OVButtonDelegate* delegate, int idnum) {
  const ov::kit::Size size = image ? image->size() : ov::kit::Size{};
  setBackgroundColor(Color::clear());
  setFrame({location.x, location.y, size.width, size.height});
  setImage(image);
  if (host) host->addSubview(shared_from_this());
  setAlpha(alpha);
  setClipsToBounds(false);
  m_Delegate = delegate;
  bindActions(true);
  // The shadow view is placed 10 right of and 20 below the location, so (100, 50) gives (110, 70).
  // It joins no view here: setShadow adds it later.
  if (shadow) {
    m_ShadowView =
        std::make_shared<ov::kit::ImageView>(shadow, Rect{location.x + 10, location.y + 20, size.width, size.height});
    m_ShadowView->setAlpha(0.4f);
  }
  m_InitialFrame = frame();
  m_IDNumber = idnum;
  m_Dict.reset();
  m_Duration = 1.0f;
  // Both ends of the drop-down start at the same place, so kDropDownShow changes just the opacity
  // until setFinalLocation gives another end.
  m_FinalLocation = m_InitialLocation = location;
  m_FinalAlpha = 1;
  m_InitialAlpha = alpha;
}

void OVButton::setWithFrame(  // offered
    Rect frame, const std::string& text, ov::kit::View* host, OVButtonDelegate* delegate, int idnum, float fontSize) {
  setFrame(frame);
  if (host) host->addSubview(shared_from_this());
  setBackgroundColor(Color::rgba(0, 0, 1));
  setAlpha(1);
  setTitle(text);
  setTitleColor(Color::rgba(0, 1, 1));
  setTitleColor(Color::rgba(1, 1, 1), ov::kit::StateHighlighted);
  setFont(ov::kit::Font::named("GillSans", fontSize));
  m_Delegate = delegate;
  bindActions(false);
  m_InitialFrame = frame;
  m_IDNumber = idnum;
  m_Dict.reset();
  m_Duration = 1.0f;
  // m_FinalLocation is left as it was, so a text button needs setFinalLocation before a code of
  // action() that goes to the final place.
  m_InitialLocation = frame.origin();
  m_FinalAlpha = m_InitialAlpha = 1;
}

void OVButton::setStateProperties(Color background, Color normalText, Color highlightedText, float alpha) {  // offered
  setBackgroundColor(background);
  setTitleColor(normalText);
  setTitleColor(highlightedText, ov::kit::StateHighlighted);
  // The new opacity is stored, not applied: it shows when kDropDownShow next runs.
  m_FinalAlpha = alpha;
}

void OVButton::setDefaultColors() {  // offered
  m_FinalAlpha = 1;
  setBackgroundColor(Color::clear());
  OVThemeManager& theme = OVThemeManager::getObject();
  setTitleColor(theme.getColorForTheme(49));
  setTitleColor(theme.getColorForTheme(50), ov::kit::StateHighlighted);
}

void OVButton::addLabel(const std::shared_ptr<ov::kit::Label>& label) {
  m_Label = label;
  // A null label clears the pointer, after which show() and flashTitle() have no label to change.
  if (!label) return;
  label->setClipsToBounds(false);
  setClipsToBounds(false);
  addSubview(label);
}

void OVButton::setShadow(bool on, float alpha, Point offset) {  // offered
  if (!m_ShadowView) return;
  if (!on) {
    // Hidden, not removed, so the view keeps its place and opacity until it is turned on again.
    m_ShadowView->setHidden(true);
    return;
  }
  m_ShadowView->setHidden(false);
  Rect f = m_ShadowView->frame();
  m_ShadowView->setOrigin({f.x + offset.x, f.y + offset.y});
  m_ShadowView->setAlpha(alpha);
  addSubview(m_ShadowView);
}

// A second call replaces the earlier fader. Once there is one, fadeIn() and fadeOut() hand their
// work to it.
void OVButton::makeFadable(double minAlpha, double maxAlpha) {
  m_Fadable = std::make_unique<OVFadable>();
  m_Fadable->registerFadableView(shared_from_this());
  m_Fadable->setMinMaxAlpha(minAlpha, maxAlpha);
}

void OVButton::tintImage(Color color) {
  m_ImageTint = color;
  setNeedsDisplay();
}

void OVButton::setAdjustsImageWhenHighlighted(bool on) {
  m_Darkens = on;
  setNeedsDisplay();
}

void OVButton::setContentTopLeft(bool on) {
  m_TopLeft = on;
  setNeedsDisplay();
}

void OVButton::setInitialFrame(Rect r) {
  m_InitialFrame = r;
  setFrame(r);
}

void OVButton::draw(cairo_t* cr) const {
  auto img = image(state());
  // A button with a title, or with no image for its state, is drawn by the base class, so the tint
  // and the top-left setting have no part in it here.
  if (!img || !currentTitle().empty()) {
    ov::kit::Button::draw(cr);
  } else {
    const ov::kit::Size s = img->size();
    // The image keeps its own size and is not scaled: a 30 x 20 image in a 40 x 40 button lands at
    // (5, 10), and one larger than the button gets a negative origin and sticks out evenly on both
    // sides.
    const Rect r = m_TopLeft ? Rect{0, 0, s.width, s.height}
                             : Rect{(width() - s.width) / 2, (height() - s.height) / 2, s.width, s.height};
    ov::kit::drawBitmap(cr, *img, r, m_ImageTint ? &*m_ImageTint : nullptr);
  }
  if (m_Darkens && isHighlighted()) {
    // Darkens what is drawn, not the clear parts around it.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // Black at 0.4 leaves 60 percent of the colour beneath, so a channel of 200 becomes 120.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

// ------------------------------------------------------------ animations

void OVButton::animationDone(const std::string& animationID) {
  if (m_Delegate) m_Delegate->buttonAnimationDone(*this, animationID);
}

void OVButton::show(int x, int y, float alpha, float duration, const std::string& animationID, bool) {
  setRotation(0);
  std::weak_ptr<ov::kit::View> weak = weak_from_this();
  // The changes capture by reference and so rely on animate() running them before it returns. The
  // completion runs later, so it holds a copy of the id and a weak pointer, and does nothing if
  // the button is gone.
  ov::kit::animate(
      duration,
      [&] {
        setAlpha(alpha);
        if (m_Label) m_Label->setAlpha(alpha);
        setOrigin({static_cast<float>(x), static_cast<float>(y)});
      },
      [weak, animationID](bool) {
        auto self = std::static_pointer_cast<OVButton>(weak.lock());
        // These two ids reach the delegate; "dropDownShow" and the appearance at a place end
        // without a call.
        if (self && (animationID == "dropDownHide" || animationID == "fadeButtonDone"))
          self->animationDone(animationID);
      });
}

bool OVButton::action(int code, float duration, bool batch) {
  // A negative duration means the stored one; 0 is taken as given.
  const float t = duration < 0 ? m_Duration : duration;
  // show() takes whole points, so fractions are cut off: 10.7 becomes 10.
  const int fx = static_cast<int>(m_FinalLocation.x), fy = static_cast<int>(m_FinalLocation.y);
  switch (code) {
    case kFlash: flashButton(3, 0.15f, 1.0f, {}, batch); break;
    case kDropDownShow: show(fx, fy, m_FinalAlpha, t, "dropDownShow", batch); break;
    case kDropDownHide:
      show(static_cast<int>(m_InitialLocation.x), static_cast<int>(m_InitialLocation.y), m_InitialAlpha, t,
           "dropDownHide", batch);
      break;
    case kAppearAtPlace:
      // Starts from nothing and rises to the initial opacity, not the final one.
      setAlpha(0);
      show(fx, fy, m_InitialAlpha, t, {}, batch);
      break;
    case kFadeToPlace: show(fx, fy, 0, t, "fadeButtonDone", batch); break;
    default: break;
  }
  // Unknown codes do nothing and also answer true, so the result does not tell whether an
  // animation started.
  return true;
}

void OVButton::flashButton(int count, float duration, float maxAlpha, const std::string& notificationID, bool) {
  setHidden(false);
  std::weak_ptr<ov::kit::View> weak = weak_from_this();
  // A count of 0 or less still gives one run. The kFlash code uses 3 runs of 0.15 s, 0.45 s in
  // all.
  ov::kit::animateKeyframes(*this, ov::kit::KeyframeProperty::Alpha, {maxAlpha, 0.3f, maxAlpha}, duration,
                            std::max(count, 1), [weak, notificationID](bool) {
                              auto self = std::static_pointer_cast<OVButton>(weak.lock());
                              if (!self || notificationID.empty()) return;
                              ov::Notification n;
                              n.name = notificationID;
                              // The user info is read when the flash ends, so a change made during
                              // the flash is the one posted.
                              n.userInfo = self->m_Dict;
                              n.object = self.get();
                              ov::NotificationCenter::defaultCenter().post(n);
                            });
}

void OVButton::flashTitle(float alpha, float duration, const std::string&, float delay, bool) {  // offered
  if (!m_Label) return;
  // The local copy is what the animation block uses, whatever m_Label holds by then.
  std::shared_ptr<ov::kit::Label> label = m_Label;
  ov::kit::animate(duration / 2, delay, ov::kit::Curve::EaseInOut, [&] { label->setAlpha(alpha); });
}

void OVButton::fadeIn(int64_t mode, float duration, float finalAlpha) {
  if (m_Fadable) {
    m_Fadable->fadeIn(mode, duration, finalAlpha);
    return;
  }
  ov::kit::animate(0.5, [&] { setAlpha(finalAlpha); });
}

void OVButton::fadeOut(int64_t mode, float duration, float finalAlpha) {
  if (m_Fadable) {
    m_Fadable->fadeOut(mode, duration, finalAlpha);
    return;
  }
  ov::kit::animate(0.5, [&] { setAlpha(finalAlpha); });
}

// Other kinds leave the frame alone but still clear the rotation and the opacity.
void OVButton::reset(int kind) {
  setRotation(0);
  if (kind == 2)
    setOrigin(m_InitialFrame.origin());
  else if (kind == 1)
    setFrame(m_InitialFrame);
  setAlpha(0);
  // Nothing is animated here, so the delegate hears "reset" before this call returns.
  animationDone("reset");
}
