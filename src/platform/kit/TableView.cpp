/*
 * Lays out rows and section headers from a data source and shows cells only for the rows in view.
 * reloadData asks for counts and heights and stores them in arrays that run flat across all
 * sections. tile finds the visible range in them by binary search, queues the cells that left and
 * asks the source for those missing, which it can build from dequeueReusableCell. Scrolling,
 * resizing and layout lead back to tile. Selection and highlight are held as index paths in the
 * table, so tile can restore them on whichever cell comes to show the row.
 */
#include "platform/kit/TableView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace ov::kit {

// The index bar: its titles stacked evenly down its height; a tap or a drag
// over it jumps to the section of the title under the finger.
class SectionIndexBar : public View {
 public:
  explicit SectionIndexBar(TableView* table) : m_Table(table) {
    // Both recognisers share this handler. It runs for their other states too, so a drag jumps
    // while it is still moving, not just when it ends.
    auto jump = [this](GestureRecognizer& g) {
      if (g.state() == GestureRecognizer::State::Failed || g.state() == GestureRecognizer::State::Cancelled) return;
      jumpTo(g.location(this).y);
    };
    m_Tap = std::make_shared<TapGestureRecognizer>(jump);
    m_Pan = std::make_shared<PanGestureRecognizer>(jump);
    addGestureRecognizer(m_Tap);
    addGestureRecognizer(m_Pan);
  }
  void setTitles(const std::vector<std::string>& titles, const Color& color) {
    while (m_Labels.size() < titles.size()) {
      auto label = View::make<Label>();
      label->setFont(Font::boldSystem(10));
      label->setAlignment(TextAlignment::Center);
      label->setUserInteractionEnabled(false);
      addSubview(label);
      m_Labels.push_back(label);
    }
    // Labels are never removed: after a change from 26 titles to 10, the last 16 stay hidden for a
    // later, longer list.
    for (size_t i = 0; i < m_Labels.size(); ++i) {
      m_Labels[i]->setHidden(i >= titles.size());
      if (i < titles.size()) {
        m_Labels[i]->setText(titles[i]);
        m_Labels[i]->setTextColor(color);
      }
    }
    m_Count = static_cast<int>(titles.size());
    layoutSubviews();
  }
  void layoutSubviews() override {
    // Also keeps the division below from running with no titles.
    if (m_Count == 0) return;
    const float step = height() / static_cast<float>(m_Count);
    for (int i = 0; i < m_Count; ++i) m_Labels[i]->setFrame({0, step * static_cast<float>(i), width(), step});
  }
  // The title index under a y of the bar.
  int indexAt(float y) const {
    if (m_Count == 0 || height() <= 0) return -1;
    // With 26 titles in 260 points each takes 10, so y = 35 gives index 3. The clamp matters for a
    // drag that leaves the bar: above it counts as the first title, below it as the last.
    return std::clamp(static_cast<int>(y / (height() / static_cast<float>(m_Count))), 0, m_Count - 1);
  }

 private:
  void jumpTo(float y) {
    const int index = indexAt(y);
    if (index >= 0) m_Table->jumpToSectionIndex(index);
  }
  TableView* m_Table;
  std::shared_ptr<TapGestureRecognizer> m_Tap;
  std::shared_ptr<PanGestureRecognizer> m_Pan;
  std::vector<std::shared_ptr<Label>> m_Labels;
  int m_Count = 0;
};

// Follows a finger on the rows and never claims it: the row under it is
// highlighted while the finger stays within a tap's reach, and no longer once
// it moves farther, lifts, or another recogniser (the tap, the scroll) takes
// the touch. A touch on a control in a row (a detail button) is the control's.
class RowPressTracker : public GestureRecognizer {
 public:
  static constexpr float kReach = 10;
  explicit RowPressTracker(TableView* table) : GestureRecognizer(nullptr), m_Table(table) {}
  bool yieldsToControls() const override { return true; }

 protected:
  void began(const Touch& t, bool first) override {
    // A second finger ends the press, and didFail then takes the highlight away.
    if (!first || t.fingers != 1) {
      setState(State::Failed);
      return;
    }
    const Point at = location(m_Table);
    // The index bar lies over the rows, so a touch on it must not highlight the row beneath.
    if (m_Table->sectionIndexBar() && m_Table->m_IndexBar->frame().contains(at)) return;
    m_Table->highlightRow(m_Table->indexPathForRow(at));
  }
  void moved(const Touch& t, bool first) override {
    if (first && state() == State::Possible && std::hypot(t.window.x - m_Start.x, t.window.y - m_Start.y) > kReach)
      setState(State::Failed);
  }
  void ended(const Touch&, bool first) override {
    // Lifting the finger ends in Failed too, never in a recognised state, so clearing the
    // highlight has its one place in didFail.
    if (first && state() == State::Possible) setState(State::Failed);
  }
  void didFail() override { m_Table->highlightRow({-1, -1}); }

 private:
  TableView* m_Table;
};

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), m_Style(style) {
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::white(0.94f) : Color::white(1));
  m_Tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { tapped(); });
  addGestureRecognizer(m_Tap);
  m_Press = std::make_shared<RowPressTracker>(this);
  m_Press->setCancelsTouchesInView(false);
  // The tracker has to run next to the tap and the scroll without holding either back; together
  // with the line above, it leaves the touch to them and to the views.
  m_Press->setCanRecognizeBeside([](const GestureRecognizer&) { return true; });
  addGestureRecognizer(m_Press);
}

TableView::~TableView() {
  // Cells are shared pointers and may be held elsewhere after the table is gone, so their raw back
  // pointers are cleared, both for the shown and for the queued ones.
  for (auto& s : m_Shown) s.cell->m_Table = nullptr;
  for (auto& [id, queue] : m_Queues)
    for (auto& c : queue) c->m_Table = nullptr;
}

void TableView::setSeparatorColor(Color c) {
  m_SeparatorColor = c;
  // Queued cells are left out here, since tile sets the separator on each cell it brings into
  // view.
  for (auto& s : m_Shown) s.cell->setSeparator(c, m_SeparatorInset);
}

void TableView::setBackgroundTile(Bitmap::Ptr tile) {
  m_Tile = std::move(tile);
  setNeedsDisplay();
}

void TableView::draw(cairo_t* cr) const {
  // A tile with no width or height would keep the loops below from ever advancing.
  if (!m_Tile || m_Tile->size().width <= 0 || m_Tile->size().height <= 0) return;
  const float tw = m_Tile->size().width, th = m_Tile->size().height;
  for (float y = 0; y < height(); y += th)
    for (float x = 0; x < width(); x += tw) drawBitmap(cr, *m_Tile, {x, y, tw, th});
}

int TableView::numberOfRows(int section) const {
  return section >= 0 && section < numberOfSections() ? m_Sections[section].rows : 0;
}

bool TableView::valid(IndexPath p) const {
  return p.section >= 0 && p.section < numberOfSections() && p.row >= 0 && p.row < m_Sections[p.section].rows;
}

Rect TableView::rectForRow(IndexPath p) const {
  if (!valid(p)) return {};
  // The flat index counts rows across all sections and addresses m_RowTops and m_RowHeights alike.
  const int i = flatIndex(p);
  return {0, m_RowTops[i], width(), m_RowHeights[i]};
}

Rect TableView::rectForHeader(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = m_Sections[section];
  return {0, s.top, width(), s.headerHeight};
}

IndexPath TableView::pathOfFlat(int flat) const {
  // The last section whose first row is at or before the flat index and has rows.
  auto it = std::upper_bound(m_Sections.begin(), m_Sections.end(), flat,
                             [](int f, const Section& s) { return f < s.firstRow; });
  // Sections of 3, 0 and 2 rows have the first rows 0, 3 and 3. For flat 3 the search runs past
  // all three, so this picks section 2, row 0, and skips the empty one. The flat index must belong
  // to an existing row.
  int section = static_cast<int>(it - m_Sections.begin()) - 1;
  while (section > 0 && m_Sections[section].rows == 0) --section;
  return {section, flat - m_Sections[section].firstRow};
}

IndexPath TableView::indexPathForRow(Point content) const {
  // m_RowTops ends with one extra entry, the content's end, so it is one longer than the number of
  // rows. Before the first reload it is empty and this gives -1.
  const int rows = static_cast<int>(m_RowTops.size()) - 1;
  if (rows <= 0 || content.x < 0 || content.x >= width()) return {-1, -1};
  // Row i spans m_RowTops[i] .. m_RowTops[i] + its height; headers sit between.
  auto it = std::upper_bound(m_RowTops.begin(), m_RowTops.begin() + rows, content.y);
  if (it == m_RowTops.begin()) return {-1, -1};
  const int flat = static_cast<int>(it - m_RowTops.begin()) - 1;
  const IndexPath p = pathOfFlat(flat);
  // The search finds the last row that starts at or above the point. If the point lies below that
  // row's foot, it is on a header or past the end, and no row is hit.
  return content.y < rectForRow(p).maxY() ? p : IndexPath{-1, -1};
}

TableViewCell* TableView::cellForRow(IndexPath p) const {
  if (!valid(p)) return nullptr;
  const int flat = flatIndex(p);
  // m_Shown is kept in rising flat order by tile, which this binary search relies on. A valid row
  // that is scrolled out of view gives null.
  auto it = std::lower_bound(m_Shown.begin(), m_Shown.end(), flat, [](const Shown& s, int f) { return s.flat < f; });
  return it != m_Shown.end() && it->flat == flat ? it->cell.get() : nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  for (const auto& s : m_Shown) out.push_back(s.cell.get());
  return out;
}

size_t TableView::cellCountForTesting() const {
  size_t n = m_Shown.size();
  for (const auto& [id, q] : m_Queues) n += q.size();
  return n;
}

TableViewCell::Ptr TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = m_Queues.find(identifier);
  if (it == m_Queues.end() || it->second.empty()) return nullptr;
  // The cell comes back still hidden and still a subview of the table; tile gives it its new place
  // and shows it.
  TableViewCell::Ptr cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::enqueue(TableViewCell::Ptr cell) {
  // Hidden rather than removed from the table, so reuse needs no new insertion into the view tree.
  cell->setHidden(true);
  m_Queues[cell->reuseIdentifier()].push_back(std::move(cell));
}

void TableView::reloadData() {
  m_Loaded = true;
  // The shown cells are queued before anything is asked of the source, so the tile at the end can
  // hand the same cells out again.
  for (auto& s : m_Shown) enqueue(std::move(s.cell));
  m_Shown.clear();
  for (auto& s : m_Sections)
    if (s.header) s.header->setHidden(true);
  m_Sections.clear();
  m_RowTops.clear();
  m_RowHeights.clear();
  // Without a source there are no sections, so the loop below may use m_Source unchecked.
  const int sections = m_Source ? std::max(0, m_Source->numberOfSections(*this)) : 0;
  m_Sections.resize(sections);
  if (m_TitleHeaders.size() < static_cast<size_t>(sections)) m_TitleHeaders.resize(sections);
  float y = 0;
  for (int s = 0; s < sections; ++s) {
    Section& sec = m_Sections[s];
    sec.top = y;
    // The delegate's view comes first; a title from the source makes a label only where there is
    // none. These labels are kept by section number and used again at the next reload.
    sec.header = m_Delegate ? m_Delegate->viewForHeader(*this, s) : nullptr;
    if (!sec.header) {
      std::string title = m_Source->titleForHeader(*this, s);
      if (!title.empty()) {
        auto& label = m_TitleHeaders[s];
        if (!label) label = View::make<Label>();
        label->setText(title);
        label->setFont(m_HeaderFont);
        label->setTextColor(m_HeaderText);
        label->setBackgroundColor(m_HeaderBackground);
        sec.header = label;
      }
    }
    // A negative height, from the delegate or for want of one, asks for the default:
    // m_HeaderHeight if there is a header, else 0. Row heights below follow the same rule.
    float hh = m_Delegate ? m_Delegate->heightForHeader(*this, s) : -1;
    if (hh < 0) hh = sec.header ? m_HeaderHeight : 0;
    sec.headerHeight = hh;
    if (sec.header) {
      if (sec.header->superview() != this) addSubview(sec.header);
      sec.header->setHidden(true);
    }
    y += hh;
    sec.firstRow = static_cast<int>(m_RowTops.size());
    sec.rows = std::max(0, m_Source->numberOfRows(*this, s));
    for (int r = 0; r < sec.rows; ++r) {
      m_RowTops.push_back(y);
      float h = m_Delegate ? m_Delegate->heightForRow(*this, {s, r}) : -1;
      if (h < 0) h = m_RowHeight;
      m_RowHeights.push_back(h);
      y += h;
    }
  }
  // Closes the array with the content's end. A header of 20 and two rows of 44 give the tops 20,
  // 64 and then 108.
  m_RowTops.push_back(y);
  m_IndexTitles = m_Source ? m_Source->sectionIndexTitles(*this) : std::vector<std::string>{};
  if (!m_IndexTitles.empty()) {
    if (!m_IndexBar) m_IndexBar = View::make<SectionIndexBar>(this);
    if (m_IndexBar->superview() != this) addSubview(m_IndexBar);
    m_IndexBar->setBackgroundColor(m_IndexBackground);
    m_IndexBar->setTitles(m_IndexTitles, m_IndexColor);
    bringSubviewToFront(m_IndexBar.get());
  }
  if (m_IndexBar) m_IndexBar->setHidden(m_IndexTitles.empty());
  // A selection survives the reload by its position, not by its data: if rows were inserted above,
  // the same path now names another row.
  if (!valid(m_Selected)) m_Selected = {-1, -1};
  if (!valid(m_Highlighted)) m_Highlighted = {-1, -1};
  setContentSize({width(), y});
  // The offset stays where it was, pulled back inside a shorter content.
  const Point o = contentOffset();
  const Point hi = maximumContentOffset();
  const Point kept{0, std::clamp(o.y, 0.0f, hi.y)};
  if (kept != o) setContentOffset(kept);
  // Needed even when the offset was kept, since all shown cells went to the queues above.
  tile();
}

void TableView::setFrame(Rect frame) {
  const bool widthChanged = frame.width != width();
  ScrollView::setFrame(frame);
  if (m_Loaded && widthChanged) {
    setContentSize({frame.width, contentSize().height});
    // Only the width of the rows changes; their tops and heights stay as the last reload stored
    // them, and the delegate is not asked again.
    for (auto& s : m_Shown) s.cell->setFrame(rectForRow(pathOfFlat(s.flat)));
  }
  if (m_Loaded) tile();
}

void TableView::layoutSubviews() {
  if (m_Loaded) tile();
}

void TableView::didScroll() {
  // A scroll is no press on a row.
  if (m_Highlighted.row >= 0) m_Press->fail();
  // Returns at once when nothing is highlighted, so it costs little at every step of a scroll.
  highlightRow({-1, -1});
  tile();
}

void TableView::tile() {
  if (!m_Source) return;
  const int rows = static_cast<int>(m_RowTops.size()) - 1;
  const float y0 = contentOffset().y, y1 = y0 + height();
  // First row whose foot is below the top edge, last whose top is above the bottom.
  int first = 0, last = -1;
  if (rows > 0 && height() > 0) {
    // With row tops 0, 44 and 88 and an offset of 50, upper_bound stops at index 2, so the first
    // row is 1. An offset above the first row would give -1, which the next line lifts to 0.
    first = static_cast<int>(std::upper_bound(m_RowTops.begin(), m_RowTops.begin() + rows, y0) - m_RowTops.begin()) - 1;
    first = std::max(first, 0);
    // A header may lie between this row's foot and the next row's top; if the edge falls there,
    // the row is already out of view.
    if (rectForRow(pathOfFlat(first)).maxY() <= y0) ++first;
    // lower_bound leaves out a row that starts exactly at the bottom edge, since none of it shows.
    last = static_cast<int>(std::lower_bound(m_RowTops.begin(), m_RowTops.begin() + rows, y1) - m_RowTops.begin()) - 1;
  }
  // Rows that left go back to their queues first, so the new ones can take them.
  m_Keep.clear();
  for (auto& s : m_Shown) {
    if (s.flat >= first && s.flat <= last)
      m_Keep.push_back(std::move(s));
    else
      enqueue(std::move(s.cell));
  }
  m_Shown.clear();
  // m_Keep has the rising order of m_Shown, so one cursor is enough to merge the kept cells with
  // the new ones.
  size_t k = 0;
  for (int flat = first; flat <= last; ++flat) {
    if (k < m_Keep.size() && m_Keep[k].flat == flat) {
      m_Shown.push_back(std::move(m_Keep[k++]));
      continue;
    }
    const IndexPath p = pathOfFlat(flat);
    TableViewCell::Ptr cell = m_Source->cellForRow(*this, p);
    // The row stays blank and is not listed in m_Shown, so the next tile asks the source for it
    // again.
    if (!cell) continue;
    cell->m_Table = this;
    cell->m_IndexPath = p;
    cell->setFrame(rectForRow(p));
    // A cell laid out for a table with another index bar (or none) is laid
    // out again: setFrame lays out only when the size changes.
    if (cell->m_IndexRoom != indexBarRoom()) {
      cell->setNeedsLayout();
      cell->layoutIfNeeded();
    }
    cell->setSeparator(m_SeparatorColor, m_SeparatorInset);
    // A reused cell still carries the state of its former row. Both states are set without
    // animation, so that the change is not seen while scrolling.
    cell->setSelected(p == m_Selected, false);
    cell->setHighlighted(p == m_Highlighted, false);
    if (cell->superview() != this) {
      // Below the headers.
      insertSubview(cell, 0);
    }
    cell->setHidden(false);
    m_Shown.push_back({flat, std::move(cell)});
  }
  m_Keep.clear();
  if (m_IndexBar && !m_IndexBar->isHidden()) {
    // The bar is a subview of the scrolled content, so it is moved by the offset each time to
    // stand still on the screen.
    const Rect bar{width() - kIndexBarWidth, y0, kIndexBarWidth, height()};
    if (m_IndexBar->frame() != bar) m_IndexBar->setFrame(bar);
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = m_Sections[s];
    if (!sec.header) continue;
    // Headers scroll along with their rows. One that merely touches an edge counts as out of view,
    // as does one without height.
    const bool shows = sec.headerHeight > 0 && sec.top < y1 && sec.top + sec.headerHeight > y0;
    if (shows) {
      const Rect r = rectForHeader(s);
      if (sec.header->frame() != r) sec.header->setFrame(r);
    }
    if (sec.header->isHidden() == shows) sec.header->setHidden(!shows);
  }
}

View* TableView::sectionIndexBar() const { return m_IndexBar && !m_IndexBar->isHidden() ? m_IndexBar.get() : nullptr; }

void TableView::setSectionIndexColor(Color c) {
  m_IndexColor = c;
  if (m_IndexBar) m_IndexBar->setTitles(m_IndexTitles, c);
}

void TableView::setSectionIndexBackgroundColor(Color c) {
  m_IndexBackground = c;
  if (m_IndexBar) m_IndexBar->setBackgroundColor(c);
}

void TableView::jumpToSectionIndex(int index) {
  if (!m_Source || index < 0 || index >= static_cast<int>(m_IndexTitles.size())) return;
  const int section = m_Source->sectionForSectionIndexTitle(*this, m_IndexTitles[index], index);
  if (section < 0 || section >= numberOfSections()) return;
  // A section near the end may not reach the top: with 1000 points of content in a view of 300,
  // one that starts at 900 is shown from offset 700.
  const float y = std::clamp(m_Sections[section].top, 0.0f, maximumContentOffset().y);
  setContentOffset({0, y});
}

void TableView::endUpdates() {
  // Of nested updates only the outermost reloads. Called with no update open, it reloads as well.
  if (m_UpdateDepth > 0 && --m_UpdateDepth > 0) return;
  // Where the rows that show stand now, by their place in the table.
  std::vector<std::pair<int, Rect>> before;
  before.reserve(m_Shown.size());
  for (const auto& s : m_Shown) before.emplace_back(s.flat, s.cell->frame());
  reloadData();
  for (auto& s : m_Shown) {
    // Rows are matched by flat index, so a cell slides from where the row of the same number
    // stood. Rows that were not in view before simply appear in place.
    auto it = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == s.flat; });
    if (it == before.end() || it->second == s.cell->frame()) continue;
    const Rect to = s.cell->frame();
    TableViewCell* cell = s.cell.get();
    // The reload has already put the cell at its new place, so it is set back first to give the
    // animation its start.
    cell->setFrame(it->second);
    animate(kUpdateDuration, [cell, to] { cell->setFrame(to); });
  }
}

void TableView::reloadSection(int section) {
  // The whole table is reloaded, since a change in one section moves all that follow; only this
  // section's visible cells fade in.
  reloadData();
  for (auto& s : m_Shown) {
    if (pathOfFlat(s.flat).section != section) continue;
    TableViewCell* cell = s.cell.get();
    cell->setAlpha(0);
    animate(kFadeDuration, [cell] { cell->setAlpha(1); });
  }
}

void TableView::tapped() {
  if (m_Tap->state() != GestureRecognizer::State::Ended) return;
  const Point at = m_Tap->location(this);
  if (sectionIndexBar() && m_IndexBar->frame().contains(at)) return;
  const IndexPath p = indexPathForRow(at);
  if (!valid(p)) return;
  // Selected before the delegate hears of it, so that it can call deselectRow for this path from
  // within didSelectRow.
  selectRow(p);
  if (m_Delegate) m_Delegate->didSelectRow(*this, p);
}

void TableView::highlightRow(IndexPath p) {
  // All invalid paths become one value, so clearing the highlight twice is caught by the
  // comparison below.
  if (!valid(p)) p = {-1, -1};
  if (p == m_Highlighted) return;
  if (TableViewCell* old = cellForRow(m_Highlighted)) old->setHighlighted(false, false);
  m_Highlighted = p;
  if (TableViewCell* cell = cellForRow(m_Highlighted)) cell->setHighlighted(true, false);
}

void TableView::selectRow(IndexPath p) {
  if (TableViewCell* old = cellForRow(m_Selected)) old->setSelected(false, false);
  // Only one row is selected at a time, and an invalid path clears the selection. The delegate is
  // not told; only tapped does that.
  m_Selected = valid(p) ? p : IndexPath{-1, -1};
  if (TableViewCell* cell = cellForRow(m_Selected)) cell->setSelected(true, false);
}

void TableView::deselectRow(IndexPath p, bool animated) {
  // A path other than the selected one is ignored, so a late call cannot clear a newer selection.
  if (p != m_Selected) return;
  if (TableViewCell* cell = cellForRow(p)) cell->setSelected(false, animated);
  m_Selected = {-1, -1};
}

void TableView::scrollToRow(IndexPath p, ScrollPosition position) {
  if (!valid(p)) return;
  const Rect r = rectForRow(p);
  float y = contentOffset().y;
  switch (position) {
    case ScrollPosition::Top: y = r.y; break;
    case ScrollPosition::Middle: y = r.midY() - height() / 2; break;
    case ScrollPosition::Bottom: y = r.maxY() - height(); break;
    case ScrollPosition::Nearest:
      // Moves by the least needed: for a row from 200 to 244 in a view of 100 at offset 0, y
      // becomes 144. The top is tested last, so a row taller than the view shows its beginning.
      if (r.maxY() > y + height()) y = r.maxY() - height();
      if (r.y < y) y = r.y;
      break;
  }
  setContentOffset({0, std::clamp(y, 0.0f, maximumContentOffset().y)});
}

}  // namespace ov::kit
