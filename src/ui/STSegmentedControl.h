#pragma once
// A row of two or more segments, each a button with a stretchable background,
// exactly one of them selected. Choosing a segment (by a touch or from code)
// sends the value-changed event; so does a reset, with the selection -1
// (none), which every handler must accept. A momentary control clears the
// highlight 0.2 s after a tap. Red backgrounds while night vision (flag 74)
// was on at creation, flat ones otherwise. Always 30 points high.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"

class STSegmentedControl : public ov::kit::Control {
 public:
  // A segment shows a title or an image.
  using Item = std::variant<std::string, ov::kit::Bitmap::Ptr>;
  static constexpr float kHeight = 30;

  // Made with the items and the frame; the action hears value changes; an
  // initial segment of 0 or more is selected (which sends the action once).
  static std::shared_ptr<STSegmentedControl> newSegmentedControl(Action action, ov::kit::Rect frame,
                                                                 int64_t selectedSegment, std::vector<Item> objects);

  explicit STSegmentedControl(std::vector<Item> items);
  explicit STSegmentedControl(ov::kit::Rect frame);

  void setFrame(ov::kit::Rect frame) override;
  void setSegments(std::vector<Item> items);
  const std::vector<Item>& segments() const { return m_Segments; }
  int64_t selectedSegmentIndex() const { return m_SelectedSegmentIndex; }
  void setSelectedSegmentIndex(int64_t index);
  bool isMomentary() const { return m_Momentary; }
  void setMomentary(bool on) { m_Momentary = on; }
  uint64_t numberOfSegments() const { return m_NumberOfSegments; }

  // Selection none, the value-changed event, a rebuild.
  void resetSegments();
  void updateUI();
  void segmentTapped(ov::kit::Button& segment);
  // Every segment in its normal background.
  void deselectAllSegments();

  // The segment buttons (tag = index + 1), for tests.
  std::shared_ptr<ov::kit::Button> segmentButton(int64_t index) const;
  ov::kit::Bitmap::Ptr normalImageLeft, normalImageMiddle, normalImageRight;
  ov::kit::Bitmap::Ptr selectedImageLeft, selectedImageMiddle, selectedImageRight;

 private:
  void setUp();
  ov::kit::Bitmap::Ptr backgroundFor(int tag, bool selected) const;

  std::vector<Item> m_Segments;
  uint64_t m_NumberOfSegments = 0;
  int64_t m_SelectedSegmentIndex = -1;
  bool m_Momentary = false;
  ov::TimerHandle m_MomentaryTimer;
};
