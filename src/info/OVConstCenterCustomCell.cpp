// offered file: a row cell for lists this build does not have.
#include "info/OVConstCenterCustomCell.h"

#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "info/OVListCellParts.h"
#include "info/OVSearchCenterCustomCell.h"

using ov::kit::Color;
using ov::kit::Rect;
namespace parts = OVListCellParts;

OVConstCenterCustomCell::OVConstCenterCustomCell(Rect frame, std::string reuseIdentifier, OVListDelegate* delegate,
                                                 bool withIndex)
    : TableViewCell(ov::kit::TableViewCellStyle::Default, std::move(reuseIdentifier)), m_Delegate(delegate) {
  setFrame(frame);
  // A frame of zero width would make the labels 64 points less than nothing, so the search cell's
  // layout width stands in.
  const float w = frame.width > 0 ? frame.width : OVSearchCenterCustomCell::layoutWidth();
  m_Name = parts::addLabel(contentView(), {7, 4, w - 64, 21}, "Helvetica", 16);
  m_Desc = parts::addLabel(contentView(), {7, 24, w - 64, 15}, "Helvetica-Oblique", 11);
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  const OVAppType edition = getAppType();
  // Editions 1 and 4 stop here, so m_Disclosure stays null and disclosureButton() returns null for
  // them.
  if (edition == 1 || edition == 4) return;
  // With w = 320 the button starts at 280, or at 250 beside an index bar.
  const float x = w - 40 - (withIndex ? kIndexShift : 0);
  m_Disclosure = parts::addDisclosure(*this, {x, (frame.height - 32) / 2, 32, 32}, m_Delegate, m_Record);
}

// Keeps the record's address, not a copy, so the record must live as long as the cell refers to
// it.
void OVConstCenterCustomCell::registerDictionary(const ObjectRecord& record) {
  m_Record = &record;
  const SkyObject object = SkyObject::fromRecord(record);
  m_Name->setText(parts::nameOf(record, object));
  m_Desc->setText(object.shortDescription.value_or(""));
}
