// The segmented control: segment geometry, selection events, momentary
// highlight and the night-vision image set.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/OVPrefs.h"
#include "ui/STSegmentedControl.h"

namespace {

class SegmentedControlTest : public UiTest {
 protected:
  std::shared_ptr<STSegmentedControl> make(ov::kit::Rect frame, int64_t initial,
                                           std::vector<STSegmentedControl::Item> items) {
    return STSegmentedControl::newSegmentedControl(
        [this](ov::kit::Control& c) { events.push_back(static_cast<STSegmentedControl&>(c).selectedSegmentIndex()); },
        frame, initial, std::move(items));
  }
  std::vector<int64_t> events;
};

}  // namespace

TEST_F(SegmentedControlTest, SegmentsShareTheWidthInWholePoints) {
  auto control = make({0, 0, 301, 44}, -1, {"a", "b", "c"});
  EXPECT_FLOAT_EQ(control->height(), 30);
  ASSERT_EQ(control->numberOfSegments(), 3u);
  const float xs[] = {0, 100, 201}, widths[] = {100, 101, 100};
  for (int i = 0; i < 3; ++i) {
    auto b = control->segmentButton(i);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->frame(), (ov::kit::Rect{xs[i], 0, widths[i], 30})) << i;
    EXPECT_EQ(b->tag(), i + 1);
  }
  // First, inner and last segments wear their own backgrounds.
  EXPECT_EQ(control->segmentButton(0)->backgroundImage(0), control->normalImageLeft);
  EXPECT_EQ(control->segmentButton(1)->backgroundImage(0), control->normalImageMiddle);
  EXPECT_EQ(control->segmentButton(2)->backgroundImage(0), control->normalImageRight);
  EXPECT_FLOAT_EQ(control->normalImageLeft->leftCapWidth(), 6);
  EXPECT_FLOAT_EQ(control->normalImageMiddle->leftCapWidth(), 1);

  // One item shows nothing and keeps the count; none likewise.
  control->setSegments({"only"});
  EXPECT_TRUE(control->subviews().empty());
  EXPECT_EQ(control->numberOfSegments(), 3u);
  control->setSegments({});
  EXPECT_TRUE(control->subviews().empty());
  // Any height becomes 30.
  control->setFrame({0, 0, 200, 5});
  EXPECT_FLOAT_EQ(control->height(), 30);
}

TEST_F(SegmentedControlTest, SelectionEvents) {
  // Creation with an initial segment sends one event (after the reset's -1,
  // which reached no target yet); the same index again sends none.
  auto control = make({0, 0, 300, 30}, 1, {"a", "b", "c"});
  root().addSubview(control);
  EXPECT_EQ(events, std::vector<int64_t>{1});
  EXPECT_EQ(control->segmentButton(1)->backgroundImage(0), control->selectedImageMiddle);
  control->setSelectedSegmentIndex(1);
  EXPECT_EQ(events.size(), 1u);

  // A touch selects and reports; the tapped segment comes to the front.
  tap(250, 15);
  EXPECT_EQ(events.back(), 2);
  EXPECT_EQ(control->subviews().back()->tag(), 3);
  EXPECT_EQ(control->segmentButton(2)->backgroundImage(0), control->selectedImageRight);
  EXPECT_EQ(control->segmentButton(1)->backgroundImage(0), control->normalImageMiddle);

  // Out of range: stored only, nothing sent.
  control->setSelectedSegmentIndex(7);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(control->selectedSegmentIndex(), 7);

  // A reset sends -1.
  control->resetSegments();
  EXPECT_EQ(events.back(), -1);
  EXPECT_EQ(control->selectedSegmentIndex(), -1);
}

TEST_F(SegmentedControlTest, MomentaryClearsTheHighlight) {
  auto control = make({0, 0, 300, 30}, -1, {"a", "b"});
  root().addSubview(control);
  control->setMomentary(true);
  tap(50, 15);
  EXPECT_EQ(control->segmentButton(0)->backgroundImage(0), control->selectedImageLeft);
  advance(0.25);
  EXPECT_EQ(control->segmentButton(0)->backgroundImage(0), control->normalImageLeft);
  EXPECT_EQ(control->selectedSegmentIndex(), 0);
}

TEST_F(SegmentedControlTest, NightVisionImagesAreChosenAtCreation) {
  OVPrefs::getObject().turnOn(OVPrefFlag::NightVision);
  auto red = make({0, 0, 300, 30}, -1, {"a", "b"});
  OVPrefs::getObject().turnOff(OVPrefFlag::NightVision);
  auto flat = make({0, 0, 300, 30}, -1, {"a", "b"});
  EXPECT_EQ(red->normalImageLeft->size().width, 13);
  EXPECT_NE(red->normalImageLeft->surface(), flat->normalImageLeft->surface());
  EXPECT_EQ(flat->normalImageLeft->surface(), flat->normalImageRight->surface());
  // The title colour follows the preference at the next rebuild.
  ASSERT_TRUE(red->segmentButton(0)->titleColor(0));
  const ov::kit::Color before = *red->segmentButton(0)->titleColor(0);
  red->updateUI();
  EXPECT_NE(*red->segmentButton(0)->titleColor(0), before);
  EXPECT_NE(red->normalImageLeft->surface(), flat->normalImageLeft->surface());
}
