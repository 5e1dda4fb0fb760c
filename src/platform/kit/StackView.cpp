/*
 * Sets the frames of its arranged views one after another from the start of the axis. The setters,
 * adding and removing all end in arrange, which reads the views' present sizes and hidden flags;
 * hiding a view does not itself call it here.
 */
#include "platform/kit/StackView.h"

#include <algorithm>

namespace ov::kit {

StackView::StackView(Rect frame, Axis axis) : View(frame), m_Axis(axis) {}

void StackView::setAxis(Axis axis) {
  m_Axis = axis;
  arrange();
}

void StackView::setSpacing(float spacing) {
  m_Spacing = spacing;
  arrange();
}

void StackView::setDistribution(Distribution d) {
  m_Distribution = d;
  arrange();
}

void StackView::addArrangedSubview(const Ptr& view) {
  if (!view) return;
  // Adding a view a second time moves it to the end instead of listing it twice.
  removeArrangedSubview(view.get());
  m_Arranged.push_back(view);
  addSubview(view);
  arrange();
}

void StackView::removeArrangedSubview(const View* view) {
  auto it = std::find_if(m_Arranged.begin(), m_Arranged.end(), [view](const Ptr& v) { return v.get() == view; });
  if (it == m_Arranged.end()) return;
  // Holds the view past the erase, which may drop the last other reference while it is still used
  // below.
  Ptr keep = *it;
  m_Arranged.erase(it);
  if (keep->superview() == this) keep->removeFromSuperview();
  arrange();
}

float StackView::fittingLength() const {
  float total = 0;
  int shown = 0;
  for (const auto& v : m_Arranged) {
    if (v->isHidden()) continue;
    total += m_Axis == Axis::Vertical ? v->height() : v->width();
    ++shown;
  }
  return total + m_Spacing * static_cast<float>(std::max(0, shown - 1));
}

void StackView::arrange() {
  int shown = 0;
  for (const auto& v : m_Arranged)
    if (!v->isHidden()) ++shown;
  const float along = m_Axis == Axis::Vertical ? height() : width();
  // Three shown views in 110 points with a spacing of 10 get (110 - 20) / 3 = 30 each, starting at
  // 0, 40 and 80.
  const float equal =
      shown > 0 ? std::max(0.f, (along - m_Spacing * static_cast<float>(shown - 1)) / static_cast<float>(shown)) : 0;
  float at = 0;
  for (const auto& v : m_Arranged) {
    if (v->isHidden()) continue;
    if (m_Axis == Axis::Vertical) {
      const float h = m_Distribution == Distribution::FillEqually ? equal : v->height();
      v->setFrame({0, at, width(), h});
      at += h + m_Spacing;
    } else {
      const float w = m_Distribution == Distribution::FillEqually ? equal : v->width();
      v->setFrame({at, 0, w, height()});
      at += w + m_Spacing;
    }
  }
}

}  // namespace ov::kit
