#include "ui/STSegmentedControl.h"

#include <cmath>

#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/kit/Animator.h"

using ov::kit::Bitmap;

namespace {

bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

Bitmap::Ptr segmentImage(const char* name, float leftCap) { return Bitmap::stretchable(Bitmap::named(name), leftCap); }

}  // namespace

std::shared_ptr<STSegmentedControl> STSegmentedControl::newSegmentedControl(Action action, ov::kit::Rect frame,
                                                                            int64_t selectedSegment,
                                                                            std::vector<Item> objects) {
  auto control = std::make_shared<STSegmentedControl>(std::move(objects));
  control->setFrame(frame);
  control->addTarget(ov::kit::ControlEvent::ValueChanged, std::move(action));
  if (selectedSegment >= 0) control->setSelectedSegmentIndex(selectedSegment);
  return control;
}

STSegmentedControl::STSegmentedControl(std::vector<Item> items) {
  setUp();
  setSegments(std::move(items));
}

STSegmentedControl::STSegmentedControl(ov::kit::Rect frame) {  // offered
  setUp();
  setFrame(frame);
}

void STSegmentedControl::setUp() {
  setBackgroundColor(ov::kit::Color::clear());
  // The set is chosen once: a later change of night vision keeps it.
  const bool red = nightVision();
  normalImageLeft = segmentImage(red ? "norm_seg_button_left_red.png" : "norm_seg_button_flat.png", 6);
  normalImageMiddle = segmentImage(red ? "norm_seg_button_center_red.png" : "norm_seg_button_flat.png", 1);
  normalImageRight = segmentImage(red ? "norm_seg_button_right_red.png" : "norm_seg_button_flat.png", 1);
  selectedImageLeft = segmentImage(red ? "selected_seg_button_left_red.png" : "selected_seg_button_flat.png", 6);
  selectedImageMiddle = segmentImage(red ? "selected_seg_button_center_red.png" : "selected_seg_button_flat.png", 1);
  selectedImageRight = segmentImage(red ? "selected_seg_button_right_red.png" : "selected_seg_button_flat.png", 1);
}

void STSegmentedControl::setFrame(ov::kit::Rect frame) {
  frame.height = kHeight;
  ov::kit::Control::setFrame(frame);
  updateUI();
}

void STSegmentedControl::setSegments(std::vector<Item> items) {
  m_Segments = std::move(items);
  resetSegments();
}

void STSegmentedControl::resetSegments() {
  m_SelectedSegmentIndex = -1;
  sendActions(ov::kit::ControlEvent::ValueChanged);
  updateUI();
}

Bitmap::Ptr STSegmentedControl::backgroundFor(int tag, bool selected) const {
  if (tag == 1) return selected ? selectedImageLeft : normalImageLeft;
  if (static_cast<uint64_t>(tag) == m_NumberOfSegments) return selected ? selectedImageRight : normalImageRight;
  return selected ? selectedImageMiddle : normalImageMiddle;
}

void STSegmentedControl::updateUI() {
  while (!subviews().empty()) {
    const std::shared_ptr<View> last = subviews().back();
    last->removeFromSuperview();
  }
  const size_t n = m_Segments.size();
  if (n < 2) return;
  m_NumberOfSegments = n;
  const float w = width() / static_cast<float>(n);
  const ov::kit::Color titleColor =
      nightVision() ? ov::kit::Color{1, 0, 0, 1} : OVThemeManager::getObject().getColorForTheme(22);
  float edge = 0;
  std::shared_ptr<ov::kit::Button> selected;
  for (size_t i = 0; i < n; ++i) {
    const float next = edge + w;
    const float x0 = std::round(edge), x1 = std::round(next);
    auto button = std::make_shared<ov::kit::Button>(ov::kit::Rect{x0, 0, x1 - x0, height()});
    const int tag = static_cast<int>(i) + 1;
    button->setTag(tag);
    button->setBackgroundImage(backgroundFor(tag, static_cast<int64_t>(i) == m_SelectedSegmentIndex));
    button->setFont(ov::kit::Font::boldSystem(13));
    if (const auto* title = std::get_if<std::string>(&m_Segments[i]))
      button->setTitle(*title);
    else
      button->setImage(std::get<Bitmap::Ptr>(m_Segments[i]));
    button->setTitleColor(titleColor);
    button->addTarget(ov::kit::ControlEvent::TouchDown,
                      [this](ov::kit::Control& c) { segmentTapped(static_cast<ov::kit::Button&>(c)); });
    addSubview(button);
    if (static_cast<int64_t>(i) == m_SelectedSegmentIndex) selected = button;
    edge = next;
  }
  if (selected) bringSubviewToFront(selected.get());
}

std::shared_ptr<ov::kit::Button> STSegmentedControl::segmentButton(int64_t index) const {
  for (const auto& v : subviews())
    if (v->tag() == index + 1) return std::static_pointer_cast<ov::kit::Button>(v);
  return nullptr;
}

void STSegmentedControl::deselectAllSegments() {
  for (const auto& v : subviews()) static_cast<ov::kit::Button&>(*v).setBackgroundImage(backgroundFor(v->tag(), false));
}

void STSegmentedControl::segmentTapped(ov::kit::Button& segment) {
  deselectAllSegments();
  bringSubviewToFront(&segment);
  m_SelectedSegmentIndex = segment.tag() - 1;
  // The handler may rebuild the control: the button is kept until we are done.
  const std::shared_ptr<View> keep = segment.shared_from_this();
  sendActions(ov::kit::ControlEvent::ValueChanged);
  segment.setBackgroundImage(backgroundFor(segment.tag(), true));
  if (m_Momentary) {
    std::weak_ptr<View> self = weak_from_this();
    m_MomentaryTimer = ov::kit::performAfterDelay(0.2, [self] {
      if (auto control = std::static_pointer_cast<STSegmentedControl>(self.lock())) control->deselectAllSegments();
    });
  }
}

void STSegmentedControl::setSelectedSegmentIndex(int64_t index) {
  if (index == m_SelectedSegmentIndex) return;
  m_SelectedSegmentIndex = index;
  if (index < 0 || static_cast<uint64_t>(index) >= m_NumberOfSegments) return;
  if (auto button = segmentButton(index)) segmentTapped(*button);
}
