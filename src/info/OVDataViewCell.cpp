/*
 * Builds the two-label row that object panes use. A table's data source gets a cell from dequeue,
 * fills it with set, and layoutSubviews splits the width between the labels.
 */
#include "info/OVDataViewCell.h"

#include <algorithm>

#include "info/OVInfoStyle.h"

using ov::kit::Color;

OVDataViewCell::OVDataViewCell() : TableViewCell(ov::kit::TableViewCellStyle::Default, kIdentifier) {
  m_Title = View::make<ov::kit::Label>();
  m_Title->setFont(ov::kit::Font::boldSystem(13));
  m_Title->setAdjustsFontSizeToFitWidth(true, 0.5f);
  m_Data = View::make<ov::kit::Label>();
  m_Data->setFont(ov::kit::Font::system(13));
  m_Data->setAdjustsFontSizeToFitWidth(true, 0.5f);
  contentView().addSubview(m_Title);
  contentView().addSubview(m_Data);
  layoutSubviews();
}

void OVDataViewCell::set(const std::string& title, const std::string& value) {
  // Unchanged texts are left alone, so refilling a row does not touch its labels needlessly.
  if (m_Title->text() != title) m_Title->setText(title);
  if (m_Data->text() != value) m_Data->setText(value);
}

void OVDataViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const float w = width(), h = height();
  // The labels are made in the constructor's body, so a layout pass before that has nothing to
  // place.
  if (!m_Title) return;
  m_Title->setFrame({10, 0, 130, h});
  // Leaves 8 points after the title and 8 at the right edge: a width of 320 gives 164, and widths
  // under 156 give 0.
  m_Data->setFrame({148, 0, std::max(0.0f, w - 156), h});
}

std::shared_ptr<OVDataViewCell> OVDataViewCell::dequeue(ov::kit::TableView& table) {
  auto cell = std::dynamic_pointer_cast<OVDataViewCell>(table.dequeueReusableCell(kIdentifier));
  if (!cell) {
    // Colours are set only here; a recycled cell keeps those it was made with.
    cell = View::make<OVDataViewCell>();
    cell->setBackgroundColor(OVInfoStyle::ui(45, Color::rgba(0.06f, 0.07f, 0.12f)));
    cell->title().setTextColor(OVInfoStyle::ui(21, Color::white(0.7f)));
    cell->data().setTextColor(OVInfoStyle::ui(20, Color::white(0.95f)));
  }
  return cell;
}
