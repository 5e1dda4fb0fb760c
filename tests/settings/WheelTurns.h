#pragma once
// The wheels of the date and time chooser and of the location screen, turned
// by the finger: each screen keeps two pickers in one column under a
// segmented control (Date | Time, Latitude | Longitude) that shows one of
// them at a time.

#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/Button.h"
#include "platform/kit/PickerView.h"
#include "support/ScreenFinger.h"
#include "ui/STSegmentedControl.h"

namespace settingstest {

// Turns a wheel to a row as the user does: a picker hidden behind the other
// is first brought out by a tap on its segment (the segments name the
// pickers of the column in their order), then the wheel is dragged round.
inline ::testing::AssertionResult turnWheel(ovtest::ScreenFinger finger, ov::kit::PickerView& picker, int component,
                                            int row) {
  if (picker.isHidden()) {
    ov::kit::View* column = picker.superview();
    if (!column) return ::testing::AssertionFailure() << "the picker is in no column";
    STSegmentedControl* segments = nullptr;
    int segment = -1, pickers = 0;
    for (const auto& view : column->subviews()) {
      if (auto* control = dynamic_cast<STSegmentedControl*>(view.get())) segments = control;
      if (view.get() == &picker) segment = pickers;
      pickers += dynamic_cast<ov::kit::PickerView*>(view.get()) != nullptr;
    }
    if (!segments) return ::testing::AssertionFailure() << "no segments over the hidden picker";
    auto button = segments->segmentButton(segment);
    if (!button || !finger.tap(*button)) return ::testing::AssertionFailure() << "segment " << segment << " untapped";
    if (picker.isHidden()) return ::testing::AssertionFailure() << "segment " << segment << " left the picker hidden";
  }
  if (!finger.turnWheel(picker, component, row))
    return ::testing::AssertionFailure() << "wheel " << component << " is out of reach";
  return ::testing::AssertionSuccess();
}

}  // namespace settingstest
