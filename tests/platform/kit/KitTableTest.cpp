#include <memory>
#include <string>
#include <vector>

#include "platform/kit/Button.h"
#include "platform/kit/IndexedCollation.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextView.h"

using namespace ov::kit;

namespace {

// A table of sections given by their row counts; row heights come from a
// rule, and it counts the cells it had to make.
class Source : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<int> rows{13000};
  std::function<float(IndexPath)> height;  // none: the table's row height
  std::vector<std::string> titles;
  std::vector<std::string> indexTitles;
  std::function<int(int)> sectionForIndex;  // none: the same number
  int made = 0, asked = 0;
  std::vector<IndexPath> selected, accessories;
  bool detailButtons = false;

  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(TableView&, int s) override { return rows[s]; }
  std::string titleForHeader(TableView&, int s) override {
    return s < static_cast<int>(titles.size()) ? titles[s] : std::string();
  }
  TableViewCell::Ptr cellForRow(TableView& t, IndexPath p) override {
    ++asked;
    auto cell = t.dequeueReusableCell("row");
    if (!cell) {
      cell = View::make<TableViewCell>(TableViewCellStyle::Default, "row");
      ++made;
    }
    cell->textLabel().setText(std::to_string(p.section) + ":" + std::to_string(p.row));
    cell->setAccessoryType(detailButtons ? TableViewCellAccessory::DetailDisclosureButton
                                         : TableViewCellAccessory::None);
    return cell;
  }
  std::vector<std::string> sectionIndexTitles(TableView&) override { return indexTitles; }
  int sectionForSectionIndexTitle(TableView&, const std::string&, int index) override {
    return sectionForIndex ? sectionForIndex(index) : index;
  }
  float heightForRow(TableView&, IndexPath p) override { return height ? height(p) : -1; }
  void didSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
  void accessoryButtonTapped(TableView&, IndexPath p) override { accessories.push_back(p); }
};

class KitTable : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    table = View::make<TableView>(Rect{0, 0, 320, 220});
    table->setDataSource(&source);
    table->setDelegate(&source);
    root().addSubview(table);
  }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    for (TableViewCell* c : table->visibleCells()) out.push_back(c->textLabel().text());
    return out;
  }
  void drag(Point from, Point to, int steps = 10, double seconds = 0.2, double rest = 0) {
    screen().handlePointer(Screen::PointerKind::Down, from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
      advance(seconds / steps);
      screen().handlePointer(Screen::PointerKind::Move, from.x + (to.x - from.x) * i / steps,
                             from.y + (to.y - from.y) * i / steps);
    }
    if (rest > 0) advance(rest);
    screen().handlePointer(Screen::PointerKind::Up, to.x, to.y);
  }
  void tap(Point p) {
    screen().handlePointer(Screen::PointerKind::Down, p.x, p.y);
    screen().handlePointer(Screen::PointerKind::Up, p.x, p.y);
    advance(0.5);  // past the double-tap wait
  }
  Source source;
  std::shared_ptr<TableView> table;
};

}  // namespace

TEST_F(KitTable, ThirteenThousandRowsKeepOnlyTheVisibleCellsAndReuseThem) {
  table->reloadData();
  // 220 points of 44-point rows: rows 0..4.
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4"}));
  EXPECT_FLOAT_EQ(table->contentSize().height, 13000 * 44.0f);

  table->setContentOffset({0, 6500 * 44.0f + 10});  // row 6500 partly scrolled off
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"0:6500", "0:6501", "0:6502", "0:6503", "0:6504", "0:6505"}));
  ASSERT_NE(table->cellForRow({0, 6503}), nullptr);
  EXPECT_FLOAT_EQ(table->cellForRow({0, 6503})->frame().y, 6503 * 44.0f);
  EXPECT_EQ(table->cellForRow({0, 100}), nullptr) << "a row off screen is no view";

  // Scrolling through many screens makes no further cells: they come back from the queue.
  for (int i = 0; i < 300; ++i) table->setContentOffset({0, i * 37.0f});
  EXPECT_LE(source.made, 7);
  EXPECT_LE(table->cellCountForTesting(), 7u);
  EXPECT_LE(table->subviews().size(), 7u) << "hidden queued cells are the only other subviews";
}

TEST_F(KitTable, RowsArePlacedByTheirHeightsUnderSectionHeaders) {
  // Section 0: rows of 10, 20, 30; section 1 empty (header only); section 2: two rows of 44.
  source.rows = {3, 0, 2};
  source.titles = {"A", "B", "C"};
  source.height = [](IndexPath p) { return p.section == 0 ? 10.0f * (p.row + 1) : -1.0f; };
  table->setSectionHeaderHeight(20);
  table->reloadData();
  struct Case {
    IndexPath path;
    float top, height;
  };
  const std::vector<Case> rects = {
      {{0, 0}, 20, 10}, {{0, 1}, 30, 20}, {{0, 2}, 50, 30}, {{2, 0}, 120, 44}, {{2, 1}, 164, 44}};
  for (const auto& c : rects) {
    const Rect r = table->rectForRow(c.path);
    EXPECT_FLOAT_EQ(r.y, c.top) << c.path.section << ":" << c.path.row;
    EXPECT_FLOAT_EQ(r.height, c.height) << c.path.section << ":" << c.path.row;
  }
  EXPECT_FLOAT_EQ(table->rectForHeader(1).y, 80);
  EXPECT_FLOAT_EQ(table->rectForHeader(2).y, 100);
  EXPECT_FLOAT_EQ(table->contentSize().height, 208);

  struct Hit {
    float y;
    IndexPath expect;
  };
  const std::vector<Hit> hits = {{5, {-1, -1}} /* header A */,
                                 {20, {0, 0}},
                                 {29.9f, {0, 0}},
                                 {30, {0, 1}},
                                 {79, {0, 2}},
                                 {85, {-1, -1}} /* header B */,
                                 {110, {-1, -1}} /* header C */,
                                 {120, {2, 0}},
                                 {207, {2, 1}},
                                 {208, {-1, -1}}};
  for (const auto& h : hits) EXPECT_EQ(table->indexPathForRow({10, h.y}), h.expect) << "y " << h.y;

  // The headers that show are placed; title headers carry the titles.
  int headers = 0;
  for (const auto& v : table->subviews())
    if (auto* l = dynamic_cast<Label*>(v.get()); l && !l->isHidden() && !dynamic_cast<TableViewCell*>(v.get()))
      ++headers;
  EXPECT_EQ(headers, 3);
}

TEST_F(KitTable, TapsSelectRowsAndTheDetailButtonReportsItsRowInstead) {
  source.detailButtons = true;
  table->reloadData();
  table->setContentOffset({0, 44 * 100});
  tap({100, 50});  // row 101 (44..88 on screen)
  ASSERT_EQ(source.selected.size(), 1u);
  EXPECT_EQ(source.selected[0], (IndexPath{0, 101}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 101}));
  EXPECT_TRUE(table->cellForRow({0, 101})->isSelected());

  tap({320 - 17, 66});  // the "i" button of row 101
  EXPECT_EQ(source.selected.size(), 1u) << "the button's tap selects nothing";
  ASSERT_EQ(source.accessories.size(), 1u);
  EXPECT_EQ(source.accessories[0], (IndexPath{0, 101}));

  // A reused cell shows no old selection.
  table->setContentOffset({0, 0});
  for (TableViewCell* c : table->visibleCells()) EXPECT_FALSE(c->isSelected());
  table->deselectRow({0, 101}, false);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{-1, -1}));
}

// The tests' finger taps a row where it shows, dragging the table to it
// first, and says when the tap could not reach the row.
TEST_F(KitTable, TheFingerTapsARowWhereItShowsAndTellsWhenTheRowIsOutOfReach) {
  source.rows = {40};
  table->reloadData();
  auto finger = this->finger();
  ASSERT_TRUE(finger.tapRow(*table, {0, 12}));  // dragged into view first
  ASSERT_EQ(source.selected.size(), 1u);
  EXPECT_EQ(source.selected[0], (IndexPath{0, 12}));

  // Covered by a view that takes touches: the tap lands on the cover.
  auto cover = View::make(Rect{0, 0, 320, 240});
  cover->setBackgroundColor(Color::white(1, 0.5f));
  root().addSubview(cover);
  EXPECT_FALSE(finger.tapRow(*table, {0, 12}));
  cover->removeFromSuperview();
  // Off the screen: nothing to tap.
  table->removeFromSuperview();
  EXPECT_FALSE(finger.tapRow(*table, {0, 13}));
  EXPECT_EQ(source.selected.size(), 1u);
}

TEST_F(KitTable, ReloadKeepsTheOffsetUnlessTheContentGotShorter) {
  table->reloadData();
  table->setContentOffset({0, 1000});
  source.rows = {12000};
  table->reloadData();
  EXPECT_FLOAT_EQ(table->contentOffset().y, 1000);
  EXPECT_EQ(shownTexts().front(), "0:22");
  source.rows = {10};  // 440 points: at most 220 down
  table->reloadData();
  EXPECT_FLOAT_EQ(table->contentOffset().y, 220);
  EXPECT_EQ(shownTexts().back(), "0:9");
  source.rows = {};
  table->reloadData();
  EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(KitTable, AFlingGlidesSlowsAndStopsAndAPullPastTheEdgeSpringsBack) {
  table->reloadData();
  drag({100, 200}, {100, 40}, 8, 0.08);  // fast upward flick: 2000 points a second
  const float afterDrag = table->contentOffset().y;
  EXPECT_NEAR(afterDrag, 160, 1);
  EXPECT_TRUE(table->isDecelerating());
  advance(0.5);
  const float half = table->contentOffset().y;
  EXPECT_GT(half, afterDrag + 300);
  advance(5);
  EXPECT_FALSE(table->isDecelerating());
  const float rest = table->contentOffset().y;
  // About v / rate past the release: 2000 / 2 = 1000 points.
  EXPECT_NEAR(rest - afterDrag, 1000, 150);
  EXPECT_EQ(shownTexts().front(), std::to_string(0) + ":" + std::to_string(static_cast<int>(rest / 44)));

  // Pulled down past the top: the rubber band gives half, then it springs back to 0.
  table->setContentOffset({0, 0});
  drag({100, 40}, {100, 140}, 10, 1.0);
  EXPECT_LT(table->contentOffset().y, -40);
  advance(2);
  EXPECT_FLOAT_EQ(table->contentOffset().y, 0);
  EXPECT_FALSE(table->isDecelerating());
}

TEST_F(KitTable, TheWheelScrollsWithinTheContent) {
  table->reloadData();
  WheelEvent e;
  e.window = {100, 100};
  e.delta = -3;  // towards the user: down the list
  EXPECT_TRUE(screen().handleWheel(e));
  EXPECT_FLOAT_EQ(table->contentOffset().y, 3 * ScrollView::kWheelStep);
  e.delta = 10;
  screen().handleWheel(e);
  EXPECT_FLOAT_EQ(table->contentOffset().y, 0) << "stops at the top";
}

TEST_F(KitTable, ADragBegunOnAButtonScrollsAndDoesNotPressIt) {
  auto scroll = View::make<ScrollView>(Rect{0, 0, 320, 220});
  scroll->setContentSize({320, 1000});
  int pressed = 0;
  auto button = View::make<Button>(Rect{50, 50, 200, 60});
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++pressed; });
  scroll->addSubview(button);
  root().addSubview(scroll);
  drag({100, 100}, {100, 40}, 10, 1.0, 0.3);  // held still before lifting: no glide
  EXPECT_NEAR(scroll->contentOffset().y, 60, 1);
  EXPECT_EQ(pressed, 0);
  tap({100, 30});  // the button is at 50 - 60 = -10 .. 50 now
  EXPECT_EQ(pressed, 1);
}

TEST_F(KitTable, ATextViewScrollsOnlyWhenItsTextIsTallerThanItself) {
  auto text = View::make<TextView>(Rect{0, 0, 200, 100});
  root().addSubview(text);
  text->setText("Short.");
  EXPECT_FLOAT_EQ(text->maximumContentOffset().y, 0);
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "A line of description that wraps across the view. ";
  text->setText(longText);
  EXPECT_GT(text->maximumContentOffset().y, 300);
  text->setContentOffset({0, 200});
  text->setText("Short again.");
  EXPECT_FLOAT_EQ(text->contentOffset().y, 0) << "a shorter text pulls the offset back";
}

TEST_F(KitTable, TheIndexBarJumpsToTheSectionOfTheTitleTappedOrDraggedOver) {
  source.rows = {5, 0, 40, 40};
  source.indexTitles = {"A", "B", "C", "D"};
  source.sectionForIndex = [](int i) { return i == 1 ? 2 : i; };  // B has no rows of its own
  table->reloadData();
  View* bar = table->sectionIndexBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->frame(), (Rect{320 - TableView::kIndexBarWidth, 0, TableView::kIndexBarWidth, 220}));
  // Each title has 55 points of the bar's 220.
  tap({312, 55 * 3 + 20});
  EXPECT_FLOAT_EQ(table->contentOffset().y, table->rectForRow({3, 0}).y);
  EXPECT_TRUE(source.selected.empty()) << "a tap on the bar selects no row";
  EXPECT_FLOAT_EQ(bar->frame().y, table->contentOffset().y) << "the bar stays put while the rows scroll";
  drag({312, 10}, {312, 55 + 20}, 6, 0.3);
  EXPECT_FLOAT_EQ(table->contentOffset().y, table->rectForRow({2, 0}).y) << "B jumps to the section it names";
  source.indexTitles.clear();
  table->reloadData();
  EXPECT_EQ(table->sectionIndexBar(), nullptr);
}

TEST_F(KitTable, HeightsChangedInAnUpdateBlockGrowTheRowsOverTheUpdateDuration) {
  source.rows = {10};
  float tall = 47;
  source.height = [&](IndexPath p) { return p.row == 1 ? tall : 47.0f; };
  table->reloadData();
  TableViewCell* third = table->cellForRow({0, 2});
  ASSERT_NE(third, nullptr);
  tall = 96;
  table->beginUpdates();
  table->beginUpdates();
  table->endUpdates();
  EXPECT_FLOAT_EQ(table->rectForRow({0, 2}).y, 94) << "nested: nothing until the outer block ends";
  table->endUpdates();
  EXPECT_FLOAT_EQ(table->rectForRow({0, 2}).y, 47 + 96);
  TableViewCell* moved = table->cellForRow({0, 2});
  ASSERT_NE(moved, nullptr);
  advance(TableView::kUpdateDuration / 2);
  const float halfway = moved->presentedFrame().y;
  EXPECT_GT(halfway, 94.5f);
  EXPECT_LT(halfway, 142.5f);
  advance(TableView::kUpdateDuration);
  EXPECT_FLOAT_EQ(moved->presentedFrame().y, 143);
  EXPECT_FLOAT_EQ(table->cellForRow({0, 1})->presentedFrame().height, 96);
}

TEST_F(KitTable, ASectionReloadFadesInOnlyThatSectionsRows) {
  source.rows = {2, 2};
  table->reloadData();
  table->reloadSection(1);
  EXPECT_FLOAT_EQ(table->cellForRow({0, 0})->presentedAlpha(), 1);
  EXPECT_LT(table->cellForRow({1, 0})->presentedAlpha(), 0.01f);
  advance(TableView::kFadeDuration + 0.05);
  EXPECT_FLOAT_EQ(table->cellForRow({1, 1})->presentedAlpha(), 1);
}

TEST(KitCollation, NamesGoUnderTheirFoldedFirstLetterOrHash) {
  const IndexedCollation& c = IndexedCollation::current();
  ASSERT_EQ(c.sectionTitles().size(), 27u);
  EXPECT_EQ(c.sectionTitles().front(), "A");
  EXPECT_EQ(c.sectionTitles().back(), "#");
  const struct {
    const char* name;
    const char* section;
  } cases[] = {
      // clang-format off
      {"Andromeda", "A"}, {"andromeda", "A"}, {"\xC3\x89ta", "E"} /* Éta */, {"\xC3\xA9ta", "E"} /* éta */,
      {"\xC3\x85ngstr\xC3\xB6m", "A"} /* Ångström */, {"\xC5\x81ukasz", "L"} /* Łukasz */,
      {"\xC5\xBD" "eta", "Z"} /* Žeta */, {"\xC3\x9F", "S"} /* ß */, {"61 Cygni", "#"}, {"", "#"},
      {"\xCE\xB1 Centauri", "#"} /* α: Greek */, {"\xC3\x97", "#"} /* × */, {"\xC3", "#"} /* a broken byte */,
      // clang-format on
  };
  for (const auto& k : cases) EXPECT_EQ(c.sectionTitles()[c.sectionForName(k.name)], k.section) << k.name;
  EXPECT_EQ(c.sectionForSectionIndexTitle(99), 26);
}

// A finger down on a row highlights it (and its label) until the finger
// lifts, moves beyond a tap's reach or the table scrolls; only the lift of a
// tap selects. A row placed while the finger is elsewhere is not highlighted.
TEST_F(KitTable, APressedRowIsHighlightedUntilTheFingerLiftsMovesOffOrTheTableScrolls) {
  table->reloadData();
  auto highlighted = [&] {
    std::vector<int> rows;
    for (TableViewCell* c : table->visibleCells())
      if (c->isHighlighted()) rows.push_back(c->indexPath().row);
    return rows;
  };
  using PK = Screen::PointerKind;
  // Held, then lifted: highlighted while held, selected at the lift.
  screen().handlePointer(PK::Down, 100, 66);  // row 1
  advance(0.3);
  EXPECT_EQ(highlighted(), (std::vector<int>{1}));
  EXPECT_EQ(table->indexPathForHighlightedRow(), (IndexPath{0, 1}));
  EXPECT_TRUE(table->cellForRow({0, 1})->textLabel().isHighlighted());
  EXPECT_TRUE(source.selected.empty()) << "nothing selected while held";
  screen().handlePointer(PK::Up, 100, 66);
  advance(0.5);
  EXPECT_TRUE(highlighted().empty());
  EXPECT_FALSE(table->cellForRow({0, 1})->textLabel().isHighlighted());
  ASSERT_EQ(source.selected.size(), 1u);
  EXPECT_EQ(source.selected[0], (IndexPath{0, 1}));

  // A drag that scrolls: the highlight goes once the finger moves on, and
  // the lift selects nothing.
  screen().handlePointer(PK::Down, 100, 150);  // row 3
  EXPECT_EQ(highlighted(), (std::vector<int>{3}));
  for (int i = 1; i <= 10; ++i) {
    advance(0.02);
    screen().handlePointer(PK::Move, 100, 150 - 6.0f * i);
  }
  EXPECT_TRUE(highlighted().empty());
  EXPECT_GT(table->contentOffset().y, 0);
  advance(0.3);
  screen().handlePointer(PK::Up, 100, 90);
  advance(2);
  EXPECT_EQ(source.selected.size(), 1u) << "a drag selects nothing";
  EXPECT_EQ(table->indexPathForHighlightedRow(), (IndexPath{-1, -1}));

  // A scroll by the program under a held finger ends the highlight too.
  table->setContentOffset({0, 0});
  screen().handlePointer(PK::Down, 100, 20);  // row 0
  EXPECT_EQ(highlighted(), (std::vector<int>{0}));
  table->setContentOffset({0, 44 * 50});
  EXPECT_TRUE(highlighted().empty());
  screen().handlePointer(PK::Up, 100, 20);
  advance(0.5);
  for (TableViewCell* c : table->visibleCells()) EXPECT_FALSE(c->isHighlighted()) << c->indexPath().row;
}
