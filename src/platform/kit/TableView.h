#pragma once
// A scrolling list of rows in sections, each section under an optional
// header. Only the rows and headers that show are views: rows are placed by
// prefix sums of their heights, and a row that scrolls out goes back to the
// reuse queue of its identifier for the data source to take again. Each row
// draws its separator along its foot. A finger down on a row highlights it
// until the finger lifts, moves off (more than a tap's 10 points) or the
// table scrolls; a tap on a row selects it; a tap on a row's detail button
// reports the accessory instead. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Font.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TableViewCell.h"

namespace ov::kit {

class Button;
class GestureRecognizer;
class Label;
class SectionIndexBar;
class TableView;
class TapGestureRecognizer;

enum class TableViewStyle { Plain, Grouped };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView&, int section) = 0;
  // Should take a cell with dequeueReusableCell before making one.
  virtual TableViewCell::Ptr cellForRow(TableView&, IndexPath) = 0;
  // A header made from the title when no header view is given (empty: none).
  virtual std::string titleForHeader(TableView&, int section) { return {}; }
  // The titles of the index bar along the right edge (none: no bar), and
  // the section a touch on one of them jumps to.
  virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
  virtual int sectionForSectionIndexTitle(TableView&, const std::string& title, int index) { return index; }
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // Negative: the table's rowHeight.
  virtual float heightForRow(TableView&, IndexPath) { return -1; }
  // Negative: the table's sectionHeaderHeight where there is a header, else 0.
  virtual float heightForHeader(TableView&, int section) { return -1; }
  // The header view of a section (kept by the caller), or none.
  virtual std::shared_ptr<View> viewForHeader(TableView&, int section) { return nullptr; }
  virtual void didSelectRow(TableView&, IndexPath) {}
  virtual void accessoryButtonTapped(TableView&, IndexPath) {}
};

class TableView : public ScrollView {
 public:
  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return m_Style; }
  void setDataSource(TableViewDataSource* source) { m_Source = source; }
  void setDelegate(TableViewDelegate* delegate) { m_Delegate = delegate; }
  float rowHeight() const { return m_RowHeight; }
  void setRowHeight(float h) { m_RowHeight = h; }
  float sectionHeaderHeight() const { return m_HeaderHeight; }
  void setSectionHeaderHeight(float h) { m_HeaderHeight = h; }
  Color separatorColor() const { return m_SeparatorColor; }
  void setSeparatorColor(Color c);
  float separatorInset() const { return m_SeparatorInset; }
  void setSeparatorInset(float left) { m_SeparatorInset = left; }
  // A picture repeated over the background, behind the rows (none: the colour).
  void setBackgroundTile(Bitmap::Ptr tile);
  const Font& headerFont() const { return m_HeaderFont; }
  void setHeaderFont(const Font& f) { m_HeaderFont = f; }
  Color headerTextColor() const { return m_HeaderText; }
  void setHeaderTextColor(Color c) { m_HeaderText = c; }
  Color headerBackgroundColor() const { return m_HeaderBackground; }
  void setHeaderBackgroundColor(Color c) { m_HeaderBackground = c; }

  // Asks the data source and delegate again for everything; the offset stays
  // (pulled back inside when the content got shorter).
  void reloadData();
  // A cell from the reuse queue of the identifier, or none.
  TableViewCell::Ptr dequeueReusableCell(const std::string& identifier);
  // Changes of row heights made between the two (nested blocks count) take
  // effect at the last endUpdates: the rows are asked again and the rows
  // that show move and grow to their new places over kUpdateDuration.
  static constexpr double kUpdateDuration = 0.3;
  void beginUpdates() { ++m_UpdateDepth; }
  void endUpdates();
  // Reloads, the rows of the section fading in over kFadeDuration.
  static constexpr double kFadeDuration = 0.2;
  void reloadSection(int section);

  // The index bar (none while the data source gives no titles), and a jump
  // to the section of its index'th title, as a touch on the bar does.
  static constexpr float kIndexBarWidth = 16;
  View* sectionIndexBar() const;
  // The width the rows keep free at their right for the index bar (0 while
  // the bar is hidden).
  float indexBarRoom() const { return sectionIndexBar() ? kIndexBarWidth : 0; }
  void jumpToSectionIndex(int index);
  Color sectionIndexColor() const { return m_IndexColor; }
  void setSectionIndexColor(Color c);
  Color sectionIndexBackgroundColor() const { return m_IndexBackground; }
  void setSectionIndexBackgroundColor(Color c);

  int numberOfSections() const { return static_cast<int>(m_Sections.size()); }
  int numberOfRows(int section) const;
  // Content points.
  Rect rectForRow(IndexPath path) const;
  Rect rectForHeader(int section) const;
  // The row under a content point, or {-1, -1}.
  IndexPath indexPathForRow(Point content) const;
  // The cell that shows the row, or none when it does not show.
  TableViewCell* cellForRow(IndexPath path) const;
  // The cells that show, top to bottom.
  std::vector<TableViewCell*> visibleCells() const;
  enum class ScrollPosition { Nearest, Top, Middle, Bottom };
  void scrollToRow(IndexPath path, ScrollPosition position);

  void selectRow(IndexPath path);
  void deselectRow(IndexPath path, bool animated);
  // The selected row, or {-1, -1}.
  IndexPath indexPathForSelectedRow() const { return m_Selected; }
  // The row a finger is down on, or {-1, -1}.
  IndexPath indexPathForHighlightedRow() const { return m_Highlighted; }

  // How many cells and header labels the table holds (showing or queued).
  size_t cellCountForTesting() const;

  bool drawsContent() const override { return m_Tile != nullptr || View::drawsContent(); }
  void draw(cairo_t* cr) const override;
  void layoutSubviews() override;
  void setFrame(Rect frame) override;

 protected:
  void didScroll() override;

 private:
  friend class TableViewCell;
  friend class RowPressTracker;
  struct Section {
    float top = 0;           // the header's top
    float headerHeight = 0;  // 0: no header
    int firstRow = 0;        // index into m_RowTops
    int rows = 0;
    std::shared_ptr<View> header;  // the delegate's, or a title label
  };
  struct Shown {
    int flat = 0;
    TableViewCell::Ptr cell;
  };
  void tile();
  int flatIndex(IndexPath p) const { return m_Sections[p.section].firstRow + p.row; }
  IndexPath pathOfFlat(int flat) const;
  void enqueue(TableViewCell::Ptr cell);
  void tapped();
  // The row shown highlighted ({-1, -1}: none).
  void highlightRow(IndexPath p);
  bool valid(IndexPath p) const;

  TableViewStyle m_Style;
  TableViewDataSource* m_Source = nullptr;
  TableViewDelegate* m_Delegate = nullptr;
  float m_RowHeight = 44, m_HeaderHeight = 22;
  Color m_SeparatorColor = Color::white(0.78f);
  float m_SeparatorInset = 15;
  Font m_HeaderFont = Font::boldSystem(15);
  Color m_HeaderText = Color::black();
  Color m_HeaderBackground = Color::white(0.93f);
  Bitmap::Ptr m_Tile;
  std::vector<Section> m_Sections;
  std::vector<float> m_RowTops;     // one per row of all sections, and the end
  std::vector<float> m_RowHeights;  // one per row
  std::vector<Shown> m_Shown, m_Keep;
  std::vector<int> m_ShownHeaders;
  std::unordered_map<std::string, std::vector<TableViewCell::Ptr>> m_Queues;
  std::vector<std::shared_ptr<Label>> m_TitleHeaders;
  std::shared_ptr<TapGestureRecognizer> m_Tap;
  std::shared_ptr<GestureRecognizer> m_Press;
  IndexPath m_Selected{-1, -1};
  IndexPath m_Highlighted{-1, -1};
  bool m_Loaded = false;
  int m_UpdateDepth = 0;
  std::shared_ptr<SectionIndexBar> m_IndexBar;
  std::vector<std::string> m_IndexTitles;
  Color m_IndexColor = Color::rgba(0, 0.48f, 1);
  Color m_IndexBackground = Color::clear();
};

}  // namespace ov::kit

// The screens that subclass the table's controller take it from here too.
#include "platform/kit/TableViewController.h"
