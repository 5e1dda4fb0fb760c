#include "ui/OVNewToolbarView.h"

#include <random>

#include "platform/kit/Animator.h"
#include "ui/OVFadable.h"

namespace {

std::function<uint32_t()>& randomSource() {
  static std::function<uint32_t()> source;
  return source;
}

}  // namespace

void OVNewToolbarView::setRandomSource(std::function<uint32_t()> source) {  // offered
  randomSource() = std::move(source);
}

uint32_t OVNewToolbarView::random() {
  if (randomSource()) return randomSource()();
  static std::minstd_rand generator(20241015);
  return static_cast<uint32_t>(generator());
}

OVNewToolbarView::OVNewToolbarView(ov::kit::Rect frame, const std::string& background) : View(frame) {
  setAlpha(1);
  setClipsToBounds(true);
  if (!background.empty()) {
    m_BackgroundStrip = ov::kit::View::make<ov::kit::ImageView>(ov::kit::Bitmap::named(background),
                                                                ov::kit::Rect{0, 0, frame.width, frame.height});
    m_BackgroundStrip->setAlpha(1);
    m_BackgroundStrip->setAutoresizingMask(ov::kit::FlexibleWidth | ov::kit::FlexibleRightMargin);
    insertSubview(m_BackgroundStrip, 0);
  }
}

OVNewToolbarView::~OVNewToolbarView() {
  if (m_ReflectionTimer) m_ReflectionTimer->invalidate();
}

void OVNewToolbarView::initAndStartReflections() {
  if (!m_Reflection) {
    m_Reflection = ov::kit::View::make<ov::kit::ImageView>(ov::kit::Bitmap::named("reflection.png"),
                                                           ov::kit::Rect{-100, 0, 100, height()});
    m_Reflection->setAlpha(1);
    addSubview(m_Reflection);
  }
  if (m_ReflectionTimer) m_ReflectionTimer->invalidate();
  m_ReflectionTimer = ov::RunLoop::main().scheduleTimer(kFirstReflection, false, [this](ov::Timer&) { reflect(); });
  m_ReflectionTimer->setQuiet(true);  // the sweep shows as view changes
}

void OVNewToolbarView::reflect() {
  // Each run sweeps the glint across the strip, from beyond its left edge
  // to beyond its right one, then waits 15 to 74 s.
  const std::shared_ptr<ov::kit::ImageView> glint = m_Reflection;
  glint->setFrame({-100, 0, 100, height()});
  glint->setAlpha(0.1f);
  const float w = width();
  ov::kit::animateInSteps(1.0, kGlintStep, ov::kit::Curve::EaseInOut, [&] {
    glint->setAlpha(1.0f);
    glint->setFrame({w, 0, 100, height()});
  });
  // The timer that fired, again: a sweep for the life of the program takes no memory.
  ov::RunLoop::main().reschedule(m_ReflectionTimer, 15 + random() % 60);
}
