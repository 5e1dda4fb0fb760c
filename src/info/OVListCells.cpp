// offered file: row cells for lists this build does not have.
#include "info/OVListCells.h"

#include "catalogue/SkyObject.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "info/OVSearchCenterCustomCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"

using ov::kit::Button;
using ov::kit::Color;
using ov::kit::Label;
using ov::kit::Rect;

namespace {

// Reads the preference on each call, so a picture or icon chosen with it keeps the mode that was
// on when it was set.
bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

std::shared_ptr<Label> addLabel(ov::kit::View& content, Rect frame, const char* font, float size) {
  auto l = ov::kit::View::make<Label>(frame);
  // Clear, because the rows' labels can overlap: in the constellation row the name covers y 4 to
  // 25 and the description starts at 24.
  l->setBackgroundColor(Color::clear());
  l->setFont(ov::kit::Font::named(font, size));
  l->setTextColor(OVInfoStyle::ui(18, Color::white(0.95f)));
  // A touch on the text must reach the row beneath, not stop at the label.
  l->setUserInteractionEnabled(false);
  content.addSubview(l);
  return l;
}

ov::kit::Bitmap::Ptr disclosureImage() {
  return ov::kit::Bitmap::named(nightVision() ? "detail_disclosure_red.png" : " .png");
}

// A disclosure button that hands the row's record to the owner.
std::shared_ptr<Button> addDisclosure(ov::kit::TableViewCell& cell, Rect frame, OVListDelegate* owner,
                                      const ObjectRecord* const& record) {
  auto button = ov::kit::View::make<Button>(frame);
  button->setImage(disclosureImage());
  // The record is captured as a reference to the cell's own pointer, not as the pointer's present
  // value. The constructors call this before a record is registered, and a reused cell changes its
  // record later; the tap reads whichever is current. The owner is copied now. The variable passed
  // as record must therefore live as long as the button, which holds for a member of the same
  // cell.
  button->addTarget(ov::kit::ControlEvent::TouchUpInside, [&cell, owner, &record](ov::kit::Control&) {
    if (owner && record) owner->selectAccessory(*record, cell);
  });
  cell.contentView().addSubview(button);
  return button;
}

// The row's shown name, else its catalogue name.
std::string nameOf(const ObjectRecord& r, const SkyObject& object) {
  // An empty shown name falls through to the catalogue's best name, and an object without one
  // gives an empty string.
  std::string name = OVSearchCenterCustomCell::nameOf(r);
  return name.empty() ? object.names.best.value_or("") : name;
}

}  // namespace

// ------------------------------------------------------------ planet row

OVPlanetFindCell::OVPlanetFindCell(Rect frame, std::string reuseIdentifier, OVListDelegate* delegate, int kind)
    : TableViewCell(ov::kit::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      m_Kind(kind),
      m_Delegate(delegate) {
  setFrame(frame);
  // A frame without a width takes the shared layout width, so the label widths below do not turn
  // negative.
  const float w = frame.width > 0 ? frame.width : OVSearchCenterCustomCell::layoutWidth();
  m_Name = addLabel(contentView(), {7, 10, w - 64, 21}, "Helvetica", 15);
  // Both labels end at w - 57, since 7 + (w - 64) and 32 + (w - 89) are equal. At w = 320 that is
  // 263, which leaves 57 points for the buttons.
  m_Second = addLabel(contentView(), {32, 32, w - 89, 15}, "Helvetica-Oblique", 11);
  m_Second->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  // The right edge still free: the hamburger takes its size off it, and the disclosure then sits
  // against what remains.
  float right = w;
  if (getAppType() != 1) {
    right -= kHamburgerSize;
    m_Hamburger = ov::kit::View::make<Button>(Rect{right, 0, kHamburgerSize, kHamburgerSize});
    m_Hamburger->setImage(ov::kit::Bitmap::named("hamburger.nogradient.64.png"));
    m_Hamburger->setAlpha(kButtonAlpha);
    m_Hamburger->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
      // Delegate and record are both read at the tap, so a row with no record registered ignores
      // it.
      if (m_Delegate && m_Record) m_Delegate->selectHamburgerOf(*m_Record, *this);
    });
    contentView().addSubview(m_Hamburger);
  }
  if (m_Kind == 3) m_Disclosure = addDisclosure(*this, {right - 32, 8, 32, 32}, m_Delegate, m_Record);
}

// Keeps the record's address and not a copy, so the record must outlive its use by this cell. The
// texts are always set, to an empty string if absent, so that a reused cell does not keep the last
// row's text.
void OVPlanetFindCell::registerDictionary(const ObjectRecord& record) {
  m_Record = &record;
  const SkyObject object = SkyObject::fromRecord(record);
  m_Name->setText(nameOf(record, object));
  m_Second->setText(object.typeText.value_or(""));
}

// Prepares a button the caller made: it neither adds it to the row nor stores it. The tap is told
// apart by the button's address in selectExtraButton, so it has an effect only for m_GotoButton or
// m_LockButton.
void OVPlanetFindCell::setExtraButton(Button& button, const std::string& mainImage, const std::string& nvImage) {
  button.setImage(ov::kit::Bitmap::named(nightVision() ? nvImage : mainImage));
  button.setAlpha(kButtonAlpha);
  button.addTarget(ov::kit::ControlEvent::TouchUpInside,
                   [this](ov::kit::Control& sender) { selectExtraButton(static_cast<const Button&>(sender)); });
}

void OVPlanetFindCell::selectExtraButton(const Button& sender) {
  if (!m_Record) return;
  auto& center = ov::NotificationCenter::defaultCenter();
  // Compares identity, not content; a sender that is neither button posts nothing.
  if (&sender == m_GotoButton.get())
    center.post(OVNotificationName::gotoTarget, *m_Record);
  else if (&sender == m_LockButton.get())
    center.post(OVNotificationName::lockTarget, *m_Record);
}

// Changes the name's colour only; taps still work. Passing false brings back the colour that
// addLabel gave.
void OVPlanetFindCell::disable(bool off) {
  m_Name->setTextColor(off ? OVInfoStyle::ui(14, Color::white(0.5f)) : OVInfoStyle::ui(18, Color::white(0.95f)));
}

// ------------------------------------------------------------ constellation row

OVConstCenterCustomCell::OVConstCenterCustomCell(Rect frame, std::string reuseIdentifier, OVListDelegate* delegate,
                                                 bool withIndex)
    : TableViewCell(ov::kit::TableViewCellStyle::Default, std::move(reuseIdentifier)), m_Delegate(delegate) {
  setFrame(frame);
  const float w = frame.width > 0 ? frame.width : OVSearchCenterCustomCell::layoutWidth();
  m_Name = addLabel(contentView(), {7, 4, w - 64, 21}, "Helvetica", 16);
  m_Desc = addLabel(contentView(), {7, 24, w - 64, 15}, "Helvetica-Oblique", 11);
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  const OVAppType edition = getAppType();
  // Editions 1 and 4 end here with the labels alone, so m_Disclosure is not set for them.
  if (edition == 1 || edition == 4) return;
  // With an index the button moves left by kIndexShift. Without one, w = 320 puts it at 280 to
  // 312, clear of the labels' end at 263; a row 44 high puts its top at (44 - 32) / 2 = 6.
  const float x = w - 40 - (withIndex ? kIndexShift : 0);
  m_Disclosure = addDisclosure(*this, {x, (frame.height - 32) / 2, 32, 32}, m_Delegate, m_Record);
}

// Follows the planet row's rule: the address is kept, and a missing description clears the old
// text.
void OVConstCenterCustomCell::registerDictionary(const ObjectRecord& record) {
  m_Record = &record;
  const SkyObject object = SkyObject::fromRecord(record);
  m_Name->setText(nameOf(record, object));
  m_Desc->setText(object.shortDescription.value_or(""));
}

// ------------------------------------------------------------ two lines

OVTwoLineCell::OVTwoLineCell(int accessoryKind) : TableViewCell(ov::kit::TableViewCellStyle::Default, kIdentifier) {
  // No frame is passed in, so the row is always 40 high and as wide as the layout. The labels end
  // at w - 41, one point before the accessory.
  const float w = OVSearchCenterCustomCell::layoutWidth();
  setFrame({0, 0, w, 40});
  m_Name = addLabel(contentView(), {7, 4, w - 48, 20}, "Helvetica", 15);
  m_Desc = addLabel(contentView(), {7, 22, w - 48, 15}, "Helvetica-Oblique", 11);
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  if (accessoryKind != 3) return;
  m_Accessory = ov::kit::View::make<Button>(Rect{w - 40, 4, 32, 32});
  m_Accessory->setImage(disclosureImage());
  m_Accessory->setAlpha(kAccessoryAlpha);
  // This picture is only a sign: it has no handler, and touches pass to the row.
  m_Accessory->setUserInteractionEnabled(false);
  contentView().addSubview(m_Accessory);
}

// Takes plain texts and keeps no record, so whoever fills the row must know what it stands for.
void OVTwoLineCell::setValues(const std::string& name, const std::string& desc) {
  m_Name->setText(name);
  m_Desc->setText(desc);
}
