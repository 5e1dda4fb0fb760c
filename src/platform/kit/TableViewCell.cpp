/*
 * Lays out and paints one table row. Setters that change the geometry mark the layout stale and
 * run it at once, so frames are right when they return, while setters that change only looks ask
 * for a redraw. Layout works inward from the right edge: room for the index bar, then the
 * accessory, then the content view with the labels shared out by style. The cell reaches its table
 * through m_Table, which may be null, for that room and for reporting a tap on the detail button.
 */
#include "platform/kit/TableViewCell.h"

#include <cairo.h>

#include <algorithm>

#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

namespace ov::kit {

namespace {
constexpr float kAccessoryWidth = 34;
constexpr float kMargin = 15;
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), m_Identifier(std::move(reuseIdentifier)), m_Style(style) {
  setBackgroundColor(Color::white(1));
  m_Content = View::make(bounds());
  // The content view covers most of the row, so touches on it must pass on to the cell beneath.
  m_Content->setPassesTouchesToSuperview(true);
  addSubview(m_Content);
}

Label& TableViewCell::textLabel() {
  if (!m_Text) {
    m_Text = View::make<Label>();
    m_Text->setFont(Font::system(m_Style == TableViewCellStyle::Subtitle ? 16 : 17));
    m_Content->addSubview(m_Text);
    // Laid out before returning, so the caller gets a label that already has its frame.
    setNeedsLayout();
    layoutIfNeeded();
  }
  return *m_Text;
}

Label* TableViewCell::detailTextLabel() {
  if (m_Style == TableViewCellStyle::Default) return nullptr;
  if (!m_Detail) {
    m_Detail = View::make<Label>();
    m_Detail->setFont(Font::system(m_Style == TableViewCellStyle::Subtitle ? 12 : 17));
    m_Detail->setTextColor(Color::white(0.5f));
    if (m_Style == TableViewCellStyle::Value1) m_Detail->setAlignment(TextAlignment::Right);
    m_Content->addSubview(m_Detail);
    setNeedsLayout();
    layoutIfNeeded();
  }
  return m_Detail.get();
}

void TableViewCell::setAccessoryType(TableViewCellAccessory type) {
  if (type == m_Accessory) return;
  m_Accessory = type;
  // The button is made once and kept: a change to another type hides it, and a change back shows
  // the same one, so its target is added a single time.
  if (type == TableViewCellAccessory::DetailDisclosureButton && !m_DetailButton) {
    m_DetailButton = View::make<Button>(Rect{0, 0, kAccessoryWidth, 30});
    m_DetailButton->setTitle("i");
    m_DetailButton->setFont(Font::boldSystem(15));
    m_DetailButton->setTitleColor(Color::rgba(0, 0.48f, 1));
    // Table and path are read at the tap, not captured, so a reused cell reports the row it shows
    // now.
    m_DetailButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
      if (m_Table && m_Table->m_Delegate) m_Table->m_Delegate->accessoryButtonTapped(*m_Table, m_IndexPath);
    });
    addSubview(m_DetailButton);
  }
  if (m_DetailButton) m_DetailButton->setHidden(type != TableViewCellAccessory::DetailDisclosureButton);
  setNeedsLayout();
  layoutIfNeeded();
  setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (m_AccessoryView) m_AccessoryView->removeFromSuperview();
  m_AccessoryView = std::move(view);
  if (m_AccessoryView) addSubview(m_AccessoryView);
  setNeedsLayout();
  layoutIfNeeded();
}

void TableViewCell::setSelected(bool selected, bool) {
  if (selected == m_Selected) return;
  m_Selected = selected;
  setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  // The labels are told before the early return, so a label made since the last change is brought
  // into line even when the cell's own flag stays the same.
  if (m_Text) m_Text->setHighlighted(highlighted);
  if (m_Detail) m_Detail->setHighlighted(highlighted);
  if (highlighted == m_Highlighted) return;
  m_Highlighted = highlighted;
  setNeedsDisplay();
}

void TableViewCell::setSelectedBackgroundColor(Color c) {
  m_SelectedBackground = c;
  setNeedsDisplay();
}

// Clears the selection alone. Text, accessory and colours stay from the last row, so the data
// source must set them again on a dequeued cell.
void TableViewCell::prepareForReuse() { setSelected(false, false); }

void TableViewCell::setSeparator(Color color, float leftInset) {
  if (color == m_Separator && leftInset == m_SeparatorInset) return;
  m_Separator = color;
  m_SeparatorInset = leftInset;
  setNeedsDisplay();
}

void TableViewCell::setFrame(Rect frame) {
  // Subview frames are relative to the cell, so a mere move needs no new layout.
  const bool sized = frame.size() != size();
  View::setFrame(frame);
  if (sized) {
    setNeedsLayout();
    layoutIfNeeded();
  }
}

void TableViewCell::layoutSubviews() {
  m_IndexRoom = m_Table ? m_Table->indexBarRoom() : 0;
  const float w = std::max(0.0f, width() - m_IndexRoom), h = height();
  float right = w;
  // A caller's view wins over the accessory type. With 320 points free, a view 20 wide goes to x
  // 292 and the content ends at 288, 4 points before it.
  if (m_AccessoryView) {
    const Size s = m_AccessoryView->size();
    m_AccessoryView->setFrame({w - s.width - 8, (h - s.height) / 2, s.width, s.height});
    right = w - s.width - 12;
  } else if (m_Accessory != TableViewCellAccessory::None) {
    right = w - kAccessoryWidth;
    if (m_DetailButton) m_DetailButton->setFrame({right, (h - 30) / 2, kAccessoryWidth, 30});
  }
  m_Content->setFrame({0, 0, right, h});
  // With 320 points free and a detail button, right is 286 and textW 256; Value1 then gives the
  // text 140.8 points and the detail 115.2. The clamp keeps a very narrow row from giving a
  // negative width.
  const float textW = std::max(0.0f, right - 2 * kMargin);
  if (m_Style == TableViewCellStyle::Subtitle) {
    if (m_Text) m_Text->setFrame({kMargin, 2, textW, h * 0.55f});
    if (m_Detail) m_Detail->setFrame({kMargin, h * 0.55f, textW, h * 0.4f});
  } else if (m_Style == TableViewCellStyle::Value1) {
    if (m_Text) m_Text->setFrame({kMargin, 0, textW * 0.55f, h});
    if (m_Detail) m_Detail->setFrame({kMargin + textW * 0.55f, 0, textW * 0.45f, h});
  } else if (m_Text) {
    m_Text->setFrame({kMargin, 0, textW, h});
  }
}

void TableViewCell::draw(cairo_t* cr) const {
  const float w = width(), h = height();
  // One fill serves both states, so a translucent colour is not laid on twice when a selected row
  // is also pressed.
  if ((m_Selected || m_Highlighted) && m_ShowsSelection) {
    setSourceColor(cr, m_SelectedBackground);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
  }
  if (m_Accessory == TableViewCellAccessory::DisclosureIndicator || m_Accessory == TableViewCellAccessory::Checkmark) {
    const double cx = w - kAccessoryWidth / 2, cy = h / 2;
    cairo_set_line_width(cr, 2);
    if (m_Accessory == TableViewCellAccessory::DisclosureIndicator) {
      setSourceColor(cr, Color::white(0.75f));
      cairo_move_to(cr, cx - 3, cy - 6);
      cairo_line_to(cr, cx + 3, cy);
      cairo_line_to(cr, cx - 3, cy + 6);
    } else {
      setSourceColor(cr, Color::rgba(0, 0.48f, 1));
      cairo_move_to(cr, cx - 6, cy);
      cairo_line_to(cr, cx - 2, cy + 5);
      cairo_line_to(cr, cx + 6, cy - 6);
    }
    cairo_stroke(cr);
  }
  if (!m_Separator.isClear()) {
    setSourceColor(cr, m_Separator);
    // Half a point high inside the row's own foot: in a row of 44 it covers 43.5 to 44.
    cairo_rectangle(cr, m_SeparatorInset, h - 0.5, w - m_SeparatorInset, 0.5);
    cairo_fill(cr);
  }
}

}  // namespace ov::kit
