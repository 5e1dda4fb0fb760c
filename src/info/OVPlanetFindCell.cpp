// offered file: a row cell for lists this build does not have.
#include "info/OVPlanetFindCell.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "info/OVListCellParts.h"
#include "info/OVSearchCenterCustomCell.h"
#include "platform/foundation/NotificationCenter.h"

using ov::kit::Button;
using ov::kit::Color;
using ov::kit::Rect;
namespace parts = OVListCellParts;

// The delegate is kept as a plain pointer and may be null, in which case a tap on the menu button
// does nothing; a given one must outlive the cell.
OVPlanetFindCell::OVPlanetFindCell(Rect frame, std::string reuseIdentifier, OVListDelegate* delegate, int kind)
    : TableViewCell(ov::kit::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      m_Kind(kind),
      m_Delegate(delegate) {
  setFrame(frame);
  // A frame without width falls back to the width used by the search cell, so the labels are not
  // laid out from zero.
  const float w = frame.width > 0 ? frame.width : OVSearchCenterCustomCell::layoutWidth();
  m_Name = parts::addLabel(contentView(), {7, 10, w - 64, 21}, "Helvetica", 15);
  m_Second = parts::addLabel(contentView(), {32, 32, w - 89, 15}, "Helvetica-Oblique", 11);
  m_Second->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  // The right edge moves inward as buttons are placed: at width 320 the menu button takes x 273 to
  // 320 and a disclosure starts at 241; with application type 1 it starts at 288.
  float right = w;
  if (getAppType() != 1) {
    right -= kHamburgerSize;
    m_Hamburger = ov::kit::View::make<Button>(Rect{right, 0, kHamburgerSize, kHamburgerSize});
    m_Hamburger->setImage(ov::kit::Bitmap::named("hamburger.nogradient.64.png"));
    m_Hamburger->setAlpha(kButtonAlpha);
    m_Hamburger->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
      if (m_Delegate && m_Record) m_Delegate->selectHamburgerOf(*m_Record, *this);
    });
    contentView().addSubview(m_Hamburger);
  }
  if (m_Kind == 3) m_Disclosure = parts::addDisclosure(*this, {right - 32, 8, 32, 32}, m_Delegate, m_Record);
}

void OVPlanetFindCell::registerDictionary(const ObjectRecord& record) {
  // Only the address is kept, for the menu and extra buttons, so the record must stay in place
  // while the row shows it.
  m_Record = &record;
  const SkyObject object = SkyObject::fromRecord(record);
  m_Name->setText(parts::nameOf(record, object));
  m_Second->setText(object.typeText.value_or(""));
}

void OVPlanetFindCell::setExtraButton(Button& button, const std::string& mainImage, const std::string& nvImage) {
  button.setImage(ov::kit::Bitmap::named(parts::nightVision() ? nvImage : mainImage));
  button.setAlpha(kButtonAlpha);
  button.addTarget(ov::kit::ControlEvent::TouchUpInside,
                   [this](ov::kit::Control& sender) { selectExtraButton(static_cast<const Button&>(sender)); });
}

// Buttons are told apart by address, so one must have been handed to setGotoButton or
// setLockButton before its tap posts something; without a record nothing is posted.
void OVPlanetFindCell::selectExtraButton(const Button& sender) {
  if (!m_Record) return;
  auto& center = ov::NotificationCenter::defaultCenter();
  if (&sender == m_GotoButton.get())
    center.post(OVNotificationName::gotoTarget, *m_Record);
  else if (&sender == m_LockButton.get())
    center.post(OVNotificationName::lockTarget, *m_Record);
}

void OVPlanetFindCell::disable(bool off) {
  m_Name->setTextColor(off ? OVInfoStyle::ui(14, Color::white(0.5f)) : OVInfoStyle::ui(18, Color::white(0.95f)));
}
