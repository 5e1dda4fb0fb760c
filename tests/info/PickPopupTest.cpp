/*
 * Drives the pick popup and the views that share its data fan, from an ObjectRecord to what stands
 * on screen. A record becomes a SkyObject, which a fan fills into title and value rows; the tests
 * read the rows' texts, then step the animations with advance() and read presented frames and
 * alphas. The sidebar and the summary strip speak through notifications: a press posts a request,
 * and a separate post coming back sets the mark or the lock. Recording therefore starts before the
 * press it has to catch, and phone or tablet is settled before a view is built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "InfoFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVDataSummaryView.h"
#include "info/OVSummmaryStripViewController.h"
#include "info/OVVisibilityStrip.h"

namespace N = OVNotificationName;

namespace {

class PickPopup : public InfoTest {
 protected:
  // Joins each row's title and value with a bar, so a row with neither reads "|". The texts are
  // copied: call it again after each fill, as an earlier result keeps the old rows.
  std::vector<std::string> values(OVDataFan& fan) {
    std::vector<std::string> out;
    for (int i = 0; i < OVDataFan::kRows; ++i) out.push_back(fan.title(i).text() + "|" + fan.value(i).text());
    return out;
  }
  // Has "datatype" but no "type". Tests that hand a record to startScroll() or deployData() set
  // "type" on a copy first.
  const ObjectRecord m31{{"datatype", 1},
                         {"comboname", "M31 Andromeda Galaxy"},
                         {"displaytype", "Galaxy"},
                         {"mag", 4.36},
                         {"subClass", "Gxy"},
                         {"distance", 2500},
                         {"constellation", "Andromeda"},
                         {"raRads", 0.18648},
                         {"decRads", 0.72028}};
};

}  // namespace

TEST_F(PickPopup, FansFillTheirRowsByKindAndClearTheLastObject) {
  OVInfoPickPopup popup;  // tablet
  OVDataFan& fan = popup.fanController().fan();
  // The first argument chooses the kind of rows, whatever the record says: the same record passed
  // with kind 99 at the end of this test fills nothing.
  fan.fillFan(1, SkyObject::fromRecord(m31), 0);
  auto rows = values(fan);
  EXPECT_EQ(rows[0], "|M31 Andromeda Galaxy");
  EXPECT_EQ(rows[1], "Type |Galaxy");
  // 4.36 is rounded to one decimal.
  EXPECT_EQ(rows[2], "Magnitude |4.4");
  // The fifteen characters are the label, the bar and the first digit of the right ascension:
  // 0.18648 rad is about 0.71 h, so the hours begin with 0.
  EXPECT_EQ(rows[4].substr(0, 15), "RA/Dec J2000 |0");
  // Deep-sky distances are stored in thousands of light years: 2500 of them are 2.5 million.
  EXPECT_EQ(rows[5], "Distance |2.5 m-LY");
  EXPECT_EQ(rows[6], "Const. |Andromeda");
  EXPECT_NE(fan.dsoIcon(), nullptr) << "the galaxy glyph";

  // A star after it: no row of the galaxy is left.
  fan.fillFan(3,
              SkyObject::fromRecord(ObjectRecord{{"propername", "Betelgeuse"},
                                                 {"sao_num", "none"},
                                                 {"hd_num", "39801"},
                                                 {"mag", "0.50"},
                                                 {"lum_class", "               "}}),
              0);
  rows = values(fan);
  EXPECT_EQ(rows[0], "|Betelgeuse");
  EXPECT_EQ(rows[1], "HD id |HD 39801") << "no Skymap numbers: the HD number stands in";
  // A luminosity class made only of blanks counts as missing.
  EXPECT_EQ(rows[6], "Class |unknown");
  for (int i = 7; i < 10; ++i) EXPECT_EQ(rows[i], "|") << i;

  // The Moon's light time; the Earth fills nothing; an unknown kind nothing either.
  fan.fillFan(4, SkyObject::fromRecord(ObjectRecord{{"displayname", "Moon"}, {"dist_miles", 2 * 186282.41}}), 0);
  // Light covers 186282.41 miles in a second, so twice that distance gives exactly 2.000.
  EXPECT_EQ(values(fan)[4], "Light Time |2.000 seconds");
  fan.fillFan(4, SkyObject::fromRecord(ObjectRecord{{"displayname", "Earth"}}), 0);
  // Also shows that the Moon's rows were cleared, though the Earth puts nothing in their place.
  for (const auto& r : values(fan)) EXPECT_EQ(r, "|");
  fan.fillFan(99, SkyObject::fromRecord(m31), 0);
  for (const auto& r : values(fan)) EXPECT_EQ(r, "|");
}

TEST_F(PickPopup, OnAPhoneTheDeepSkyFanSkipsPositionAndDistance) {
  usePhone(375);
  OVInfoPickPopup popup;
  EXPECT_EQ(popup.fanSize().width, 280);
  OVDataFan& fan = popup.fanController().fan();
  fan.fillFan(1, SkyObject::fromRecord(m31), OVDataFan::kTapForMore);
  const auto rows = values(fan);
  EXPECT_EQ(rows[3].substr(0, 9), "Rise/Set ");
  // The tablet has RA/Dec in row 4, distance in row 5 and the constellation in row 6. Without the
  // first two the constellation moves up to row 4, and the kTapForMore line follows it in row 5.
  EXPECT_EQ(rows[4], "Const. |Andromeda");
  EXPECT_EQ(rows[5], "|Tap here for more...");
}

TEST_F(PickPopup, ShowingGrowsFadesAndRunsTheWaterfall) {
  usePhone(375);
  OVInfoPickPopup popup;
  root().addSubview(popup.getView());
  popup.setVisibility(true);
  popup.show(SkyObject::fromRecord(m31));
  OVDataFan& fan = popup.fanController().fan();
  // The presented values are those of the running animation at this instant, so the width is still
  // 0 straight after show().
  EXPECT_EQ(popup.getView()->presentedFrame().width, 0);
  advance(0.5);
  EXPECT_GT(popup.getView()->presentedFrame().width, 100);
  EXPECT_LT(popup.getView()->presentedFrame().width, 280);
  // A wide tolerance, since the fade is still under way at 0.5 s.
  EXPECT_NEAR(popup.getView()->presentedAlpha(), 0.9, 0.15);
  // Row i starts at i x 0.175 s and is in at i x 0.175 + 0.25 s.
  struct Probe {
    int row;
    bool shown;
  };
  advance(0.4);  // t = 0.9: rows 0..3 in (row 3 at 0.775), row 5 (0.875) just started, row 6 not yet
  // Rows 4 and 5 are left out because they are part way through their fades at 0.9 s: row 4 runs
  // from 0.7 to 0.95 s, row 5 from 0.875 to 1.125 s.
  for (const Probe& p : {Probe{0, true}, Probe{3, true}, Probe{6, false}}) {
    if (p.shown)
      EXPECT_FLOAT_EQ(fan.value(p.row).presentedAlpha(), 1.0f) << p.row;
    else
      EXPECT_FLOAT_EQ(fan.value(p.row).presentedAlpha(), 0.0f) << p.row;
  }
  // t = 1.9: the last row, 9, starts at 1.575 s and is in at 1.825 s.
  advance(1.0);
  EXPECT_FLOAT_EQ(fan.value(9).presentedAlpha(), 1.0f);
  // Titles settle at half the strength of their values.
  EXPECT_FLOAT_EQ(fan.title(4).presentedAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(popup.getView()->presentedFrame().width, 280);
}

TEST_F(PickPopup, SidebarPostsAndFollowsTheFavouriteMark) {
  // popToFront is recorded although a tablet must not post it: only so can the exact comparison of
  // the order below show its absence.
  recordInfos({N::showExtendedPickData, N::lockTarget, N::popToFront, N::userChangedFavorite, N::pickPopupSelected});
  OVInfoPickPopup popup;  // tablet
  ObjectRecord m42{{"datatype", 1}, {"uuid", 11976}, {"bestname", "M42"}, {"raRads", 1.4629}, {"decRads", -0.094}};
  popup.show(SkyObject::fromRecord(m42));
  auto& sidebar = popup.sidebar();
  EXPECT_FALSE(sidebar.showsFavorite());

  // The user-data side's answers: another object's changes nothing.
  ov::NotificationCenter::defaultCenter().post(N::setFavorite, ov::Dict{{"uuid", 10224}, {"favorite", 1}});
  EXPECT_FALSE(sidebar.showsFavorite());
  // The uuid decides whose mark it is: 11976 is the object shown, 10224 above was not.
  ov::NotificationCenter::defaultCenter().post(N::setFavorite, ov::Dict{{"uuid", 11976}, {"favorite", 1}});
  EXPECT_TRUE(sidebar.showsFavorite());
  sidebar.favorite();
  EXPECT_EQ(ov::getInt(lastInfo(N::userChangedFavorite), "favorite"), 0) << "the opposite of the mark";
  EXPECT_EQ(ov::find(lastInfo(N::userChangedFavorite), "viewed"), nullptr) << "only the favourite changes";
  ov::NotificationCenter::defaultCenter().post(N::unsetFavorite, ov::Dict{{"uuid", 11976}});
  EXPECT_FALSE(sidebar.showsFavorite()) << "no favourite key reads as 0";
  sidebar.favorite();
  EXPECT_EQ(ov::getInt(lastInfo(N::userChangedFavorite), "favorite"), 1);

  // Forget the posts made so far, so that the comparison sees those of lock() alone.
  order.clear();
  sidebar.lock();
  EXPECT_EQ(order, std::vector<std::string>{N::lockTarget}) << "a tablet only locks";
  sidebar.info();
  EXPECT_EQ(ov::getString(lastInfo(N::showExtendedPickData), "bestname"), "M42");

  popup.singleTap({5, 5});
  EXPECT_EQ(ov::getInt(lastInfo(N::pickPopupSelected), "pickWindowID"), popup.pickWindowID());
}

TEST_F(PickPopup, OnAPhoneLockAlsoBringsTheSkyToTheFront) {
  usePhone(375);
  recordInfos({N::lockTarget, N::popToFront});
  OVInfoPickPopup popup;
  popup.show(SkyObject::fromRecord(ObjectRecord{{"datatype", 3}, {"uuid", 100001}}));
  popup.sidebar().lock();
  // The order counts: the lock is asked for first, then the sky comes forward.
  EXPECT_EQ(order, (std::vector<std::string>{N::lockTarget, N::popToFront}));
}

TEST_F(PickPopup, TranslucencyDropsTheDarkBackgroundButKeepsTheBorder) {
  for (bool translucent : {false, true}) {
    if (translucent)
      OVPrefs::getObject().turnOn(OVPrefFlag::TranslucentWindows);
    else
      OVPrefs::getObject().turnOff(OVPrefFlag::TranslucentWindows);
    // A new popup for each pass, built after the preference is set, so nothing here relies on an
    // open popup following a change.
    OVInfoPickPopup popup;
    EXPECT_FLOAT_EQ(popup.getView()->backgroundColor().alpha, translucent ? 0.0f : 0.45f);
    EXPECT_FLOAT_EQ(popup.getView()->borderWidth(), 2);
  }
}

TEST_F(PickPopup, TheSummaryStripTurnsMarksAndLocks) {
  recordInfos({N::userChangedAttributes, N::lockTarget, N::popToFront, N::unlockFromTarget});
  OVSummmaryStripViewController strip;
  strip.registerDictionary(ObjectRecord{{"uuid", 11976}, {"datatype", 1}, {"bestname", "M42"}, {"favorite", 1}});
  EXPECT_TRUE(strip.showsFavorite());
  strip.selectFavorite();
  EXPECT_EQ(ov::getInt(lastInfo(N::userChangedAttributes), "favorite"), 0);
  // The record has no "viewed" key, which counts as off, so the press asks for 1.
  strip.selectViewed();
  EXPECT_EQ(ov::getInt(lastInfo(N::userChangedAttributes), "viewed"), 1);

  order.clear();
  strip.selectLock();
  // No lockedTarget has been posted by the test between the presses, yet the second one already
  // asks to unlock: the strip turns at the press without waiting for the answer.
  strip.selectLock();
  EXPECT_EQ(order, (std::vector<std::string>{N::lockTarget, N::popToFront, N::unlockFromTarget}));
  // The strip knows its object by "bestname" here, while the sidebar's favourite mark goes by
  // uuid.
  ov::NotificationCenter::defaultCenter().post(N::lockedTarget, ov::Dict{{"bestname", "M31"}});
  EXPECT_FALSE(strip.isLocked()) << "another object's lock";
  ov::NotificationCenter::defaultCenter().post(N::lockedTarget, ov::Dict{{"bestname", "M42"}});
  EXPECT_TRUE(strip.isLocked());
  // Carries no name: an unlock clears the strip whatever it shows.
  ov::NotificationCenter::defaultCenter().post(N::unlockedFromTarget);
  EXPECT_FALSE(strip.isLocked());

  OVVisibilityStrip vis({0, 0, 16, 60}, 16);
  // With null as the first argument the magnitude decides: 6.5 leaves icon 0 dim and lights the
  // other two, whereas 4.4 in the summary view's test lights icon 0.
  vis.setIcons(nullptr, 6.5f);
  EXPECT_FLOAT_EQ(vis.icon(0)->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(vis.icon(1)->alpha(), 0.55f);
  EXPECT_FLOAT_EQ(vis.icon(2)->alpha(), 0.55f);
}

// The row rotation: the top row fades and wraps to the bottom while the rows
// with a value move up one; it stops by itself with three rows or fewer.
TEST_F(PickPopup, TheFanRotatesItsRowsUpAndWrapsTheTopRow) {
  auto parent = ov::kit::View::make(ov::kit::Rect{0, 0, 400, 300});
  OVDataFan fan(*parent, {0, 0, 300, 200}, 3, 14, 0);
  ObjectRecord galaxy = m31;
  galaxy["type"] = 1;
  fan.startScroll(0, SkyObject::fromRecord(galaxy));  // no timer: the steps by hand
  // Lets the rows finish coming in, so that the steps below start from rest.
  advance(2.0);
  const float lh = fan.lineHeight();
  ASSERT_EQ(fan.value(6).text(), "Andromeda");  // seven rows on a tablet
  // topRow() is the row that the next step brings to the top, not the one standing there: it is 1
  // while row 0 is still on top.
  EXPECT_EQ(fan.topRow(), 1);
  fan.scrollUp();
  // 2.1 s for seven rows, after which the rows are read at rest.
  advance(0.2 * 7 + 0.7);
  struct Probe {
    int row;
    float y, valueAlpha;
  };
  // Rows 1 to 6 each move up one line, so row 6 ends at 5 lines; row 0 goes to the free seventh
  // place, at 6 lines, and is invisible there.
  for (const Probe& p : {Probe{1, 0, 0.85f}, Probe{2, lh, 0.85f}, Probe{6, 5 * lh, 0.85f}, Probe{0, 6 * lh, 0}}) {
    EXPECT_FLOAT_EQ(fan.value(p.row).presentedFrame().y, p.y) << p.row;
    EXPECT_FLOAT_EQ(fan.value(p.row).presentedAlpha(), p.valueAlpha) << p.row;
  }
  EXPECT_FLOAT_EQ(fan.title(2).presentedAlpha(), 0.4f);
  EXPECT_EQ(fan.topRow(), 2);
  fan.scrollUp();
  advance(0.2 * 7 + 0.7);
  // Of the seven rows six show at a time. A row that leaves the top stays hidden for one step and
  // returns at the next, one line above the hidden place.
  EXPECT_FLOAT_EQ(fan.value(2).presentedFrame().y, 0);
  EXPECT_FLOAT_EQ(fan.value(1).presentedAlpha(), 0) << "the last top row fades";
  EXPECT_FLOAT_EQ(fan.value(0).presentedAlpha(), 0.85f) << "the one before is back, at the bottom";
  EXPECT_FLOAT_EQ(fan.value(0).presentedFrame().y, 5 * lh);

  // On a timer: three rows are too few to rotate, seven are not.
  fan.startScroll(
      1.0, SkyObject::fromRecord(ObjectRecord{{"type", 8}, {"displayname", "Perseids"}, {"constellation", "Perseus"}}));
  // The timer starts even for three rows; it is stopped only when it first fires, at 1 s.
  ASSERT_TRUE(fan.isScrolling());
  advance(1.1);
  EXPECT_FALSE(fan.isScrolling());
  fan.startScroll(1.0, SkyObject::fromRecord(galaxy));
  advance(2.1);
  EXPECT_TRUE(fan.isScrolling());
  // Two firings in 2.1 s take it from 1 to 3, so startScroll() begins the count afresh instead of
  // going on from the steps made by hand.
  EXPECT_EQ(fan.topRow(), 3);
  fan.killTimers();
  EXPECT_FALSE(fan.isScrolling());
}

TEST_F(PickPopup, TheFanCanBeLaidOutInHalvesAndShowsACallout) {
  auto parent = ov::kit::View::make(ov::kit::Rect{0, 0, 400, 300});
  OVDataFan fan(*parent, {0, 0, 300, 200}, 3, 14, 0);
  fan.setFrame({10, 20, 400, 200});
  fan.waterfall(1, SkyObject::fromRecord(m31), 0, 0, 0);
  const float lh = fan.lineHeight();
  // Row 3 stands at the frame's y of 20, plus 10, plus three lines. The widths 165 and 235 add up
  // to the frame's 400, and the title ends at 175, 10 short of the value's 185.
  EXPECT_EQ(fan.title(3).frame(), (ov::kit::Rect{10, 30 + 3 * lh, 165, lh}));
  EXPECT_EQ(fan.value(3).frame(), (ov::kit::Rect{185, 30 + 3 * lh, 235, lh}));

  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  fan.showObjectCalloutLabel("M31", {100, 200}, 10);
  EXPECT_EQ(fan.calloutLabel().text(), "M31");
  EXPECT_FLOAT_EQ(fan.calloutLabel().alpha(), 1);
  // An offset of 10 puts the label 10 right of the point and 10 above it.
  EXPECT_FLOAT_EQ(fan.calloutLabel().frame().x, 110);
  EXPECT_FLOAT_EQ(fan.calloutLabel().frame().y, 190);
  // Near the right edge it goes to the left of the point, its size kept.
  const float width = fan.calloutLabel().frame().width;
  fan.showObjectCalloutLabel("M31", {screenW - 5, 200}, 10);
  // A limit this wide keeps the text on one line, giving its natural width. The label is placed by
  // that width and not by its frame's, so the text itself ends 10 short of the point.
  const float fitted = fan.calloutLabel().textSize(100000).width;
  EXPECT_FLOAT_EQ(fan.calloutLabel().frame().x, screenW - 5 - fitted - 10);
  EXPECT_FLOAT_EQ(fan.calloutLabel().frame().width, width);
}

TEST_F(PickPopup, TheSummaryViewPlacesItsPartsAndShowsAnObject) {
  struct Case {
    int mode;
    ov::kit::Rect tile;
  };
  for (const Case& c : {Case{0, {0, 10, 32, 32}}, Case{1, {20, 218, 64, 64}}, Case{2, {20, 211, 64, 64}}}) {
    auto view = ov::kit::View::make<OVDataSummaryView>(ov::kit::Rect{0, 0, 500, 300}, c.mode);
    EXPECT_EQ(view->tileFrame(), c.tile) << c.mode;
    // The strip starts 22 left of the tile and is 16 wide, which leaves a gap of 6. The tiles are
    // square, so the tile's width serves as the strip's height.
    EXPECT_EQ(view->visibilityStrip().frame(), (ov::kit::Rect{c.tile.x - 22, c.tile.y, 16, c.tile.width}));
    EXPECT_EQ(view->imageBorder()->frame(),
              (ov::kit::Rect{c.tile.x - 1, c.tile.y - 1, c.tile.width + 2, c.tile.height + 2}));
    // clickedOnAnimatedButton() tells the buttons apart by this number: 2 opens the pane, 1 turns
    // the flags on.
    EXPECT_EQ(view->moreButton().getID(), 2);
  }

  auto view = ov::kit::View::make<OVDataSummaryView>(ov::kit::Rect{0, 0, 500, 300}, 1);
  root().addSubview(view);
  ObjectRecord galaxy = m31;
  galaxy["type"] = 1;
  view->deployData(galaxy);
  advance(2.0);
  ASSERT_NE(view->fan(), nullptr);
  std::vector<std::string> titles;
  // The titles are searched rather than read by index, as a row's number depends on which rows are
  // left out.
  for (int i = 0; i < OVDataFan::kRows; ++i) titles.push_back(view->fan()->title(i).text());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Const. "), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "Distance "), titles.end()) << "the view leaves distances out";
  EXPECT_FLOAT_EQ(view->visibilityStrip().presentedAlpha(), 1);
  EXPECT_FLOAT_EQ(view->visibilityStrip().icon(0)->alpha(), 0.55f) << "magnitude 4.4: the eye will do";
  // The record's own "visibility" outranks its magnitude: still 4.36, yet icon 0 goes dim.
  galaxy["visibility"] = "t";
  view->deployData(galaxy);
  EXPECT_FLOAT_EQ(view->visibilityStrip().icon(0)->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(view->visibilityStrip().icon(2)->alpha(), 0.55f);

  // "more" fills the object's pane (not shown); button 1 turns two flags on.
  view->deployData(ObjectRecord{{"type", 1}, {"catalog", "messier"}, {"catnum", 42}, {"name", "M42"}});
  view->clickedOnAnimatedButton(view->moreButton());
  auto pane = OVDataPaneManager::getObject().getDSODataViewController(false);
  // The record says only "M42", so the nebula's name in this row was not taken from it.
  EXPECT_EQ(pane->rowTexts(0).at(0), "ID=M42 (Great Orion Nebula)");
  EXPECT_EQ(pane->view()->superview(), nullptr);
  auto first = ov::kit::View::make<OVButton>();
  first->setWithFrame({0, 0, 10, 10}, "", nullptr, nullptr, 1, 12);
  // Both flags are turned off first, so that finding them on proves the press did it.
  OVPrefs::getObject().turnOff(OVPrefFlag::EnhancedDeepSkyImages);
  OVPrefs::getObject().turnOff(OVPrefFlag::ConstellationFigures);
  view->clickedOnAnimatedButton(*first);
  EXPECT_TRUE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::EnhancedDeepSkyImages));
  EXPECT_TRUE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ConstellationFigures));

  ov::NotificationCenter::defaultCenter().post(N::showDataSummary, ov::Dict{{"name", "x"}});
  ASSERT_NE(view->featuredLabel(), nullptr);
  // The end of the fade is reported by hand, without running the animation; it is what removes the
  // label.
  view->animationDidStop("labelFadeinDone", true);
  EXPECT_EQ(view->featuredLabel(), nullptr);
}
