// offered file: a row cell for lists this build does not have.
#include "info/OVTwoLineCell.h"

#include "info/OVInfoStyle.h"
#include "info/OVListCellParts.h"
#include "info/OVSearchCenterCustomCell.h"

using ov::kit::Button;
using ov::kit::Color;
using ov::kit::Rect;
namespace parts = OVListCellParts;

// The columns follow the layout width: at 320 the labels run from 7 to 279 and the button from 280
// to 312.
OVTwoLineCell::OVTwoLineCell(int accessoryKind) : TableViewCell(ov::kit::TableViewCellStyle::Default, kIdentifier) {
  const float w = OVSearchCenterCustomCell::layoutWidth();
  setFrame({0, 0, w, 40});
  m_Name = parts::addLabel(contentView(), {7, 4, w - 48, 20}, "Helvetica", 15);
  m_Desc = parts::addLabel(contentView(), {7, 22, w - 48, 15}, "Helvetica-Oblique", 11);
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  // Other kinds end here, so accessory() gives null for them and callers must check it.
  if (accessoryKind != 3) return;
  m_Accessory = ov::kit::View::make<Button>(Rect{w - 40, 4, 32, 32});
  m_Accessory->setImage(parts::disclosureImage());
  m_Accessory->setAlpha(kAccessoryAlpha);
  // The button is only a picture here; with interaction off it does not handle taps itself.
  m_Accessory->setUserInteractionEnabled(false);
  contentView().addSubview(m_Accessory);
}

void OVTwoLineCell::setValues(const std::string& name, const std::string& desc) {
  m_Name->setText(name);
  m_Desc->setText(desc);
}
