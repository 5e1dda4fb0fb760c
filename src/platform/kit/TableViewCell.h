#pragma once
// A row of a table (TableView.h): a content view, a text and a detail label
// laid out by its style, an accessory at the right, the selected background
// and the separator along its foot.

#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace ov::kit {

class Button;
class Label;
class TableView;

struct IndexPath {
  int section = 0;
  int row = 0;
  bool operator==(const IndexPath&) const = default;
};

enum class TableViewCellStyle { Default, Value1, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

class TableViewCell : public View {
 public:
  using Ptr = std::shared_ptr<TableViewCell>;
  TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

  const std::string& reuseIdentifier() const { return m_Identifier; }
  TableViewCellStyle style() const { return m_Style; }
  // Subviews of a cell go here; it fills the cell but for the accessory and,
  // while its table shows an index bar, the bar's width at the right: the
  // accessory stands left of the bar, so the bar covers nothing of the row.
  View& contentView() { return *m_Content; }
  // Made on first ask; the default style has no detail label.
  Label& textLabel();
  Label* detailTextLabel();
  TableViewCellAccessory accessoryType() const { return m_Accessory; }
  void setAccessoryType(TableViewCellAccessory type);
  // A view of the caller's shown at the right in place of the accessory type.
  void setAccessoryView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& accessoryView() const { return m_AccessoryView; }
  bool isSelected() const { return m_Selected; }
  virtual void setSelected(bool selected, bool animated);
  // While a finger is down on the row; the table also says false when it
  // places the cell. The cell shows the selected background then (when it
  // shows selection) and passes the highlight to its text and detail labels.
  bool isHighlighted() const { return m_Highlighted; }
  virtual void setHighlighted(bool highlighted, bool animated);
  bool selectionShown() const { return m_ShowsSelection; }
  void setSelectionShown(bool on) { m_ShowsSelection = on; }
  Color selectedBackgroundColor() const { return m_SelectedBackground; }
  void setSelectedBackgroundColor(Color c);
  // Called when the table takes the cell from its reuse queue.
  virtual void prepareForReuse();

  // Set by the table.
  void setSeparator(Color color, float leftInset);
  IndexPath indexPath() const { return m_IndexPath; }

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;
  void layoutSubviews() override;
  void setFrame(Rect frame) override;

 private:
  friend class TableView;
  std::string m_Identifier;
  TableViewCellStyle m_Style;
  std::shared_ptr<View> m_Content;
  std::shared_ptr<Label> m_Text, m_Detail;
  TableViewCellAccessory m_Accessory = TableViewCellAccessory::None;
  std::shared_ptr<View> m_AccessoryView;
  std::shared_ptr<Button> m_DetailButton;
  bool m_Selected = false, m_Highlighted = false, m_ShowsSelection = true;
  Color m_SelectedBackground = Color::white(0.5f, 0.4f);
  Color m_Separator = Color::clear();
  float m_SeparatorInset = 0;
  IndexPath m_IndexPath;
  TableView* m_Table = nullptr;
  // The width kept free for the table's index bar at the last layout.
  float m_IndexRoom = 0;
};

}  // namespace ov::kit
