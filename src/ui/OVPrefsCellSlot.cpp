/*
 * Makes and fills table cells through a registered pair of functions, or as plain subtitle cells
 * when none is set. The pair sits in one function-local static that setFactory replaces whole.
 */
#include "ui/OVPrefsCellSlot.h"

#include "platform/kit/Label.h"

namespace {

struct Factory {
  OVPrefsCellSlot::Maker maker;
  OVPrefsCellSlot::Filler filler;
};

Factory& factory() {
  static Factory f;
  return f;
}

}  // namespace

void OVPrefsCellSlot::setFactory(Maker maker, Filler filler) {
  // One missing half drops the other too: otherwise a registered maker's cells would get the plain
  // filling, or plain cells a registered filler.
  if (!maker || !filler) maker = nullptr, filler = nullptr;
  factory() = {std::move(maker), std::move(filler)};
}

ov::kit::TableViewCell::Ptr OVPrefsCellSlot::makeCell(const std::string& reuseIdentifier) {
  if (factory().maker) return factory().maker(reuseIdentifier);
  return ov::kit::View::make<ov::kit::TableViewCell>(ov::kit::TableViewCellStyle::Subtitle, reuseIdentifier);
}

void OVPrefsCellSlot::fill(ov::kit::TableViewCell& cell, const Row& row) {
  if (factory().filler) {
    factory().filler(cell, row);
    return;
  }
  cell.setBackgroundColor(ov::kit::Color::clear());
  cell.textLabel().setText(row.title);
  cell.textLabel().setTextColor(row.titleColor);
  // A cell without a detail label skips row.detail and its colour.
  if (ov::kit::Label* detail = cell.detailTextLabel()) {
    detail->setText(row.detail);
    detail->setTextColor(row.detailColor);
  }
  // Any kind but 4 shows the chevron, not just 2.
  cell.setAccessoryType(row.accessoryKind == kAccessoryNone ? ov::kit::TableViewCellAccessory::None
                                                            : ov::kit::TableViewCellAccessory::DisclosureIndicator);
}
