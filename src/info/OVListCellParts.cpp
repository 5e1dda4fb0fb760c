// offered file: parts of row cells for lists this build does not have.
#include "info/OVListCellParts.h"

#include "core/OVPrefs.h"
#include "info/OVInfoStyle.h"
#include "info/OVSearchCenterCustomCell.h"

using ov::kit::Button;
using ov::kit::Color;
using ov::kit::Label;
using ov::kit::Rect;

namespace OVListCellParts {

bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

std::shared_ptr<Label> addLabel(ov::kit::View& content, Rect frame, const char* font, float size) {
  auto l = ov::kit::View::make<Label>(frame);
  l->setBackgroundColor(Color::clear());
  l->setFont(ov::kit::Font::named(font, size));
  l->setTextColor(OVInfoStyle::ui(18, Color::white(0.95f)));
  // The label takes no touches itself, so that they can go to the row.
  l->setUserInteractionEnabled(false);
  content.addSubview(l);
  return l;
}

ov::kit::Bitmap::Ptr disclosureImage() {
  // The flag is read at the call, so a button built earlier keeps its picture until it is given a
  // new one.
  return ov::kit::Bitmap::named(nightVision() ? "detail_disclosure_red.png" : " .png");
}

std::shared_ptr<Button> addDisclosure(ov::kit::TableViewCell& cell, Rect frame, OVListDelegate* owner,
                                      const ObjectRecord* const& record) {
  auto button = ov::kit::View::make<Button>(frame);
  button->setImage(disclosureImage());
  // The record is captured as a reference to the caller's pointer, so a tap uses the record that
  // pointer holds at that time, as when a cell is reused. Pass a lasting variable, not a
  // temporary; it and the cell must outlive the button.
  button->addTarget(ov::kit::ControlEvent::TouchUpInside, [&cell, owner, &record](ov::kit::Control&) {
    if (owner && record) owner->selectAccessory(*record, cell);
  });
  cell.contentView().addSubview(button);
  return button;
}

std::string nameOf(const ObjectRecord& r, const SkyObject& object) {
  std::string name = OVSearchCenterCustomCell::nameOf(r);
  // An empty name from the record falls back to the object's best name, which may be empty too.
  return name.empty() ? object.names.best.value_or("") : name;
}

}  // namespace OVListCellParts
