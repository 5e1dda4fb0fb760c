/*
 * Draws a list row with a name, an optional second line and an accessory button, varied by the
 * kind given at construction. Construction lays out the empty cell; registerDictionary then picks
 * the texts by kind, shows or hides the button and lays the cell out again, since the name's place
 * depends on the second line. Layout ends with the colours and the button's picture. A tap on the
 * button reaches the delegate with the record last registered.
 */
#include "info/OVSearchCenterCustomCell.h"

#include "catalogue/SkyObject.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Bitmap.h"

using ov::kit::Color;
using ov::kit::Rect;

namespace {

constexpr float kAccessoryGrowth = 15;

struct SharedImages {
  ov::kit::Bitmap::Ptr detailRed, detailBlue, chevronRed, chevronBlue;
};

// Loaded together on the first layout and kept for the process.
const SharedImages& sharedImages() {
  static const SharedImages images{ov::kit::Bitmap::named("detail_disclosure_red.png"), ov::kit::Bitmap::named(" .png"),
                                   ov::kit::Bitmap::named("chevron-accessory-red.png"),
                                   ov::kit::Bitmap::named("chevron-accessory-blue.png")};
  return images;
}

float labelTop(int kind) {
  switch (kind) {
    case 4:
    case 5:
    case 8:
    case 9:
    case 10: return 11;
    default: return 4;
  }
}

// The pointer is into the argument, so it lives no longer than that; null stands for absent text
// and clears the second line.
const std::string* textOf(const SkyText& text) { return text ? &*text : nullptr; }

}  // namespace

float OVSearchCenterCustomCell::layoutWidth() {
  float w = 0, h = 0;
  if (getDeviceClass() == OVDeviceClassTablet) {
    int kind = 0;
    getPopoverSize(w, h, kind);
  } else {
    getScreenSize(w, h);
  }
  // A size that comes back without width gives 320, so rows can still be laid out.
  return w > 0 ? w : 320;
}

OVSearchCenterCustomCell::OVSearchCenterCustomCell(Rect frame, std::string reuseIdentifier, OVListDelegate* delegate,
                                                   int kind)
    : TableViewCell(ov::kit::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      m_Type(kind),
      m_Delegate(delegate) {
  setFrame(frame);
  layoutCell();
}

std::string OVSearchCenterCustomCell::nameOf(const ObjectRecord& r) {
  // The first key present wins, even when its text is empty.
  for (const char* key : {"comboname", "displayname", "name", "topic"})
    if (const ov::Value* v = ov::find(r, key)) return v->toString();
  return {};
}

std::string OVSearchCenterCustomCell::exoplanetLine(const ObjectRecord& r) {
  const std::string na = ov::localized("n/a");
  auto part = [&](const char* key) {
    // A missing value becomes the localized n/a and is dropped, as is one that already reads so:
    // name X, letter b, radius text 1.2 and no distance give "Planet X b, 1.2".
    const std::string text = ov::getString(r, key).value_or(na);
    return text == na ? std::string() : ", " + text;
  };
  return "Planet " + ov::getString(r, "name").value_or("") + " " + ov::getString(r, "pl_letter").value_or("") +
         part("planet_radius_formatted") + part("planet_distance_formatted");
}

void OVSearchCenterCustomCell::layoutCell() {
  sharedImages();
  const float w = layoutWidth();
  // Two lines share the row from its top; a name alone is centred.
  const bool twoLines = m_Desc && !m_Desc->text().empty();
  // With a second line the name goes to 3 whatever the kind, and that line to 23; alone, the name
  // sits at 11 or 4.
  const float top = twoLines ? std::min(labelTop(m_Type), 3.0f) : labelTop(m_Type);
  auto label = [&](const char* font, float size) {
    auto l = ov::kit::View::make<ov::kit::Label>();
    l->setBackgroundColor(Color::clear());
    l->setAlignment(ov::kit::TextAlignment::Left);
    l->setTextColor(Color::rgba(1, 0, 0));
    l->setFont(ov::kit::Font::named(font, size));
    l->setAdjustsFontSizeToFitWidth(true, 0.5f);
    l->setUserInteractionEnabled(false);
    contentView().addSubview(l);
    return l;
  };
  if (!m_Item) m_Item = label("Helvetica", m_Type == 10 ? 11 : 15);
  m_Item->setFrame({7, top, w - 32, 21});
  if (!m_Desc) m_Desc = label("Helvetica-Oblique", 11);
  m_Desc->setFrame({7, top + 20, w - 32, 16});
  if (!m_RightMostButton) {
    m_RightMostButton = ov::kit::View::make<ov::kit::Button>(Rect{279, 7, 32, 32});
    contentView().addSubview(m_RightMostButton);
  }
  // Setting the frame anew undoes the widening of former layouts. At width 320 the button starts
  // at x 288, 32 wide; setAccessory makes that 273 and 62, and where it runs twice in a layout,
  // 258 and 92.
  m_RightMostButton->setFrame({w - 32, m_Type == 2 ? 7.0f : 4.0f, 32, 32});
  m_RightMostButton->setAlpha(1);
  if (getAppType() != 1 || m_Type == 3) setAccessory(*m_RightMostButton);
  setToColorMode();
}

void OVSearchCenterCustomCell::setToColorMode() {
  m_Item->setTextColor(m_TextColor ? *m_TextColor : OVInfoStyle::ui(18, Color::white(0.95f)));
  m_Desc->setTextColor(OVInfoStyle::ui(14, Color::white(0.7f)));
  setBackgroundColor(OVInfoStyle::ui(33, Color::rgba(0.06f, 0.09f, 0.15f)));
  setAccessory(*m_RightMostButton);
}

void OVSearchCenterCustomCell::setAccessory(ov::kit::Button& button) {
  const SharedImages& images = sharedImages();
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  button.setTitle("");
  button.setTitleColor(Color::rgba(1, 0, 0));
  button.setBackgroundColor(Color::clear());
  button.setAlpha(1);
  // Each application widens the tap area by 15 points a side around the centre.
  const Rect f = button.frame();
  const float h = f.height;
  // The row's height sets the top, not the frame given before: height 44 and button height 32 give
  // 6.5.
  button.setFrame({f.x - kAccessoryGrowth, (height() - h + 1) / 2, f.width + 2 * kAccessoryGrowth, h});
  // This method runs on every layout, so the flag keeps one tap from calling selectAccessory
  // several times.
  if (&button == m_RightMostButton.get() && !m_AccessoryTargetSet) {
    button.addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { selectAccessory(); });
    m_AccessoryTargetSet = true;
  }
  const bool detail = m_Type == 2 || m_Type == 4 || m_Type == 5 || m_Type == 10;
  button.setImage(detail ? (night ? images.detailRed : images.detailBlue)
                         : (night ? images.chevronRed : images.chevronBlue));
}

void OVSearchCenterCustomCell::setValues(const std::string& name, const std::string* desc, int64_t typeNumber) {
  m_Item->setText(m_Type == 3 && typeNumber == 2 ? "       " + name : name);
  m_Desc->setText(desc ? *desc : std::string());
}

void OVSearchCenterCustomCell::registerDictionary(const ObjectRecord& r) {
  // Only the address is kept, so the record must outlive its stay in the row.
  m_Dict = &r;
  const std::string name = nameOf(r);
  const ov::Value* idValue = ov::find(r, "id");
  // A missing id counts as 0 and leaves the button shown; -1 alone hides it.
  const int64_t id = idValue ? idValue->toInt() : 0;
  switch (m_Type) {
    // The temporary SkyObject lives to the end of the whole call, so the pointer into its text
    // holds until setValues has used it.
    case 2: setValues(name, textOf(SkyObject::fromRecord(r).typeText), 0); break;
    case 3: setValues(name, nullptr, ov::getInt(r, "type").value_or(0)); break;
    case 4: setValues(name, textOf(SkyObject::fromRecord(r).shortDescription), 0); break;
    case 8: setValues(ov::getString(r, "monthname").value_or(""), nullptr, 0); break;
    case 10: setValues(exoplanetLine(r), nullptr, 0); break;
    default: setValues(name, nullptr, 0); break;
  }
  m_RightMostButton->setHidden(id == -1);
  layoutCell();
}

void OVSearchCenterCustomCell::setMainTextColor(Color color) {  // offered
  m_TextColor = color;
  m_Item->setTextColor(color);
}

void OVSearchCenterCustomCell::setHighlighted(bool on, bool animated) {
  TableViewCell::setHighlighted(on, animated);
  OVInfoStyle::highlightLabels(on, {m_Item.get(), m_Desc.get()});
}

void OVSearchCenterCustomCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  // A colour set for the name lasts until the cell is reused; the next layout then goes back to
  // the style's colour.
  m_TextColor.reset();
}

void OVSearchCenterCustomCell::selectAccessory() {
  if (m_Delegate && m_Dict) m_Delegate->selectAccessory(*m_Dict, *this);
}
