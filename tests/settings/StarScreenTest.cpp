// The star screen: the magnitude slider's text, stored value and star count,
// the panel reopened on stored values, the check boxes and segments, the
// slider's touches holding the window still, and the star-tag chooser.

#include "SettingsFixture.h"
#include "ui/STSegmentedControl.h"

TEST_F(SettingsTest, TheMagnitudeSliderShowsStoresAndCountsWhatItPointsAt) {
  auto screen = show(OVStarPrefsViewController::getObject());
  struct Case {
    float value;
    const char* text;
    float stored;
    const char* count;
  };
  // The joke text covers the low end, yet 0 and 1 are stored as they are. The text has one
  // decimal: the float 5.95 lies just under 5.95, so it shows as "5.9". The slider's top, 7, is
  // stored as 100, which stands for no limit.
  const Case cases[] = {
      {0.0f, "You're kidding, right?", 0.0f, "7"},
      {1.0f, "You're kidding, right?", 1.0f, "17"},
      {6.5f, "6.5", 6.5f, "9938"},
      {6.1f, "6.1", 6.1f, "6298"},  // 8.0999999 x 10 rounds to index 81
      {5.95f, "5.9", 5.95f, "5010"},
      {7.0f, "All stars", 100.0f, "18615214"},
  };
  for (const Case& c : cases) {
    // Asking for the pop-up text is also what stores the value and refreshes both labels, so it
    // comes before the checks below. The ASSERT guards the dereference of an answer that may be
    // empty.
    auto text = screen->popUpText(screen->magLimiterSlider(), c.value);
    ASSERT_TRUE(text) << c.value;
    EXPECT_EQ(*text, c.text) << c.value;
    EXPECT_EQ(screen->maxMagLabel().text(), c.text) << c.value;
    EXPECT_FLOAT_EQ(prefs().getStarLimitingMagnitude(), c.stored) << c.value;
    EXPECT_EQ(screen->actualCountLabel().text(), c.count) << c.value;
  }
  struct Index {
    double magnitude;
    int index;
  };
  // The index is (magnitude + 2) x 10, rounded and held to 0..131. So 11.0 gives 130, 11.05 gives
  // 130.5 and rounds to 131, while -5 and 100 land on the two ends.
  for (const Index& i : {Index{-2.0, 0}, Index{-5.0, 0}, Index{11.0, 130}, Index{11.05, 131}, Index{100.0, 131}})
    EXPECT_EQ(OVStarPrefsViewController::countIndex(i.magnitude), i.index) << i.magnitude;

  // The luminosity slider stores its value and leaves the text to the slider.
  EXPECT_FALSE(screen->popUpText(screen->luminositySlider(), 3.5f));
  EXPECT_FLOAT_EQ(prefs().getStellarLuminosity(), 3.5f);

  // All stars reopens at the slider's end.
  prefs().setStarLimitingMagnitude(100);
  // The store was changed behind the screen's back; appearing again makes it reread the value. The
  // stored 100 lies beyond the slider's range and has to come out as its maximum.
  screen->viewWillAppear(false);
  EXPECT_FLOAT_EQ(screen->magLimiterSlider().value(), screen->magLimiterSlider().maximumValue());
  EXPECT_EQ(screen->maxMagLabel().text(), "All stars");
}

TEST_F(SettingsTest, ADragOnTheMagnitudeSliderHoldsTheWindowAndTheSkyFollows) {
  auto screen = show(OVStarPrefsViewController::getObject());
  // The thumb's place in the window is known only once the views have their frames.
  screen->view()->layoutIfNeeded();
  ov::kit::Slider& slider = screen->magLimiterSlider();
  const ov::kit::Point from = slider.convertToWindow(slider.thumbCenter());
  const ov::kit::Point start = slider.convertToWindow({ov::kit::Slider::kThumbRadius, slider.height() / 2});
  // Notices from opening the screen would otherwise be taken for the first of the drag.
  changes.clear();
  // The drag is given as a distance, so from.x cancels out and the finger ends 2 points right of
  // the thumb's leftmost place, where the value is still under 1.
  dragBy(from.x, from.y, start.x + 2 - from.x, 0);
  EXPECT_LT(prefs().getStarLimitingMagnitude(), 1.0f);
  EXPECT_EQ(screen->maxMagLabel().text(), "You're kidding, right?");
  // Two entries are needed before front and back can be different notices. Whatever is posted
  // between them is left open.
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes.front().name, "preventDragging");
  EXPECT_EQ(changes.back().name, "allowDragging");
}

TEST_F(SettingsTest, TheStarBoxesAndSegmentsSetTheStoreWithoutAFlagChangeNotice) {
  auto screen = show(OVStarPrefsViewController::getObject());
  struct Box {
    ov::kit::CheckBox& box;
    OVPrefFlag flag;
  };
  const Box boxes[] = {{screen->starNamesCheckbox(), OVPrefFlag::StarNames},
                       {screen->deepStarsCheckbox(), OVPrefFlag::DeepStars},
                       {screen->minitagCheckbox(), OVPrefFlag::StarTags},
                       {screen->enhancedColorsCheckbox(), OVPrefFlag::EnhancedStarColours}};
  for (const Box& b : boxes) {
    const int number = OVPrefFlags::number(b.flag);
    // The starting state is read from the store, so the test holds whichever way a flag is set by
    // default.
    const bool was = prefs().isOnUnlessCleared(b.flag);
    EXPECT_EQ(b.box.isOn(), was) << number;
    changes.clear();
    b.box.setOn(!was);
    b.box.sendActions(ov::kit::ControlEvent::ValueChanged);
    EXPECT_EQ(stored(b.flag), !was) << number;
    // The star colours are the one exception: their box posts a single notice, while the other
    // three change the store silently.
    if (b.flag == OVPrefFlag::EnhancedStarColours)
      EXPECT_EQ(changes, (std::vector<Change>{{"starColorUpdated"}}));
    else
      EXPECT_TRUE(changes.empty()) << number;
  }
  // Unlike the boxes, a segmented control needs no event sent by hand: selecting the segment is
  // enough to reach the store, and the index itself is the stored value.
  screen->starSizeControl().setSelectedSegmentIndex(3);
  EXPECT_EQ(prefs().getStarRenderScale(), 3);
  screen->starTextureControl().setSelectedSegmentIndex(4);
  EXPECT_EQ(prefs().getStarRenderModel(), 4);
  screen->starTextureControl().resetSegments();
  EXPECT_EQ(prefs().getStarRenderModel(), 4) << "a reset (no segment) keeps the model";
}

TEST_F(SettingsTest, ChoosingTheCurrentStarTagAgainClearsIt) {
  auto star = show(OVStarPrefsViewController::getObject());
  star->showMinitagSelector();
  auto chooser = OVStarPrefsMinitagViewController::getObject();
  ASSERT_EQ(nav().topViewController(), chooser);
  // Collects the texts of the rows that carry a check mark. The layout comes first so that the
  // cells reflect the latest choice.
  auto checked = [&] {
    std::vector<std::string> out;
    chooser->tableView().layoutIfNeeded();
    for (auto* cell : chooser->tableView().visibleCells())
      if (static_cast<OVPrefsCell2*>(cell)->accessory() == OVPrefsCell2::kCheck)
        out.push_back(static_cast<OVPrefsCell2*>(cell)->itemLabel().text());
    return out;
  };
  struct Step {
    const char* command;
    uint32_t kind;
    std::vector<std::string> checked;
  };
  // The steps build on one another. A second "distance" takes 8 back to 0, "saoID" replaces 2 with
  // 32 instead of adding up to 34, and an unknown command leaves both the kind and the check mark
  // alone.
  const Step steps[] = {
      {"distance", 8, {"Distance"}},
      {"distance", 0, {}},
      {"bayerGreekID", 2, {"Bayer Number-Greek form"}},
      {"saoID", 32, {"SAO Number"}},
      {"unknown", 32, {"SAO Number"}},
  };
  for (const Step& s : steps) {
    chooser->choose(s.command);
    EXPECT_EQ(prefs().getStarTagFlags(), s.kind) << s.command;
    EXPECT_EQ(checked(), s.checked) << s.command;
  }
  relaunch();
  EXPECT_EQ(prefs().getStarTagFlags(), 32u) << "the kind is saved";
}

TEST_F(SettingsTest, TheStarScreensHelpWaitsForTheHelpPages) {
  auto star = show(OVStarPrefsViewController::getObject());
  star->showHelp();  // nothing registered: nothing happens
  std::vector<std::pair<std::string, std::string>> opened;
  OVSettingsChoosers::setHelpOpener(
      [&](const std::string& page, const std::string& title) { opened.emplace_back(page, title); });
  star->helpButton().sendActions(ov::kit::ControlEvent::TouchUpInside);
  // One entry, not two: the request made before an opener was registered is dropped, not kept for
  // later.
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"starpreferences", "Details"}}));
}
