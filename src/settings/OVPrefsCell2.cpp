/*
 * Draws a settings row whose colours and accessory are taken from the preference store when init
 * or setAccessory runs, not when a preference changes. A reused cell therefore needs init again to
 * follow a theme change, and setAccessory after it, since init ends by removing the mark.
 * setHighlighted passes the highlight to both labels and sets their strength from m_Enabled.
 */
#include "settings/OVPrefsCell2.h"

#include <utility>

#include "core/OVPrefs.h"
#include "settings/OVSettingsStyle.h"

using namespace ov::kit;

namespace {

// The shared marks, loaded on first use and kept for the run.
Bitmap::Ptr accessoryImage(int kind) {
  static Bitmap::Ptr check, chevron, detail;
  switch (kind) {
    case OVPrefsCell2::kCheck:
      if (!check) check = Bitmap::named("check-accessory-red.png");
      return check;
    case OVPrefsCell2::kChevron:
      if (!chevron) chevron = Bitmap::named("chevron-accessory.png");
      return chevron;
    case OVPrefsCell2::kDetailDisclosure:
      if (!detail) detail = Bitmap::named("detail_disclosure_red.png");
      return detail;
    default: return nullptr;
  }
}

constexpr float kInset = 15, kAccessorySide = 22;

}  // namespace

OVPrefsCell2::OVPrefsCell2(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionShown(false);
  m_ItemLabel = View::make<Label>();
  m_ItemLabel->setFont(Font::boldSystem(17));
  m_ItemLabel->setAdjustsFontSizeToFitWidth(true, 0.6f);
  m_DescLabel = View::make<Label>();
  m_DescLabel->setFont(Font::system(12));
  m_DescLabel->setAdjustsFontSizeToFitWidth(true, 0.7f);
  contentView().addSubview(m_ItemLabel);
  contentView().addSubview(m_DescLabel);
  setFrame({0, 0, 320, 47});
  // Run once here, so the labels have frames before the table first lays the cell out.
  layoutSubviews();
}

void OVPrefsCell2::init() {
  contentView().setBackgroundColor(OVSettingsStyle::prefsColor(33));
  m_TitleColor = OVSettingsStyle::prefsColor(18);
  m_DescColor = OVSettingsStyle::prefsColor(14);
  m_HighlightColor = OVSettingsStyle::prefsColor(17);
  m_ItemLabel->setTextColor(m_TitleColor);
  m_DescLabel->setTextColor(m_DescColor);
  m_ItemLabel->setHighlightedTextColor(m_HighlightColor);
  m_DescLabel->setHighlightedTextColor(m_HighlightColor);
  // A cell disabled for an earlier row starts enabled again.
  m_Enabled = true;
  setAccessory(kNone);
}

void OVPrefsCell2::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A content view 320 wide leaves 320 - 30 = 290 for each label.
  const float w = contentView().width() - 2 * kInset;
  m_ItemLabel->setFrame({kInset, 3, w, 24});
  m_DescLabel->setFrame({kInset, 26, w, 17});
}

void OVPrefsCell2::setAccessory(int kind) {
  // Handled before the range test, which would turn kNone away: it is 4, above kDetailDisclosure.
  if (kind == kNone) {
    setAccessoryView(nullptr);
    m_Kind = kNone;
    return;
  }
  if (kind < kCheck || kind > kDetailDisclosure) return;
  // Made at the first mark and then kept, so a cell that never shows one has no image view.
  if (!m_AccImageView) {
    m_AccImageView = View::make<ImageView>(nullptr, Rect{0, 0, kAccessorySide, kAccessorySide});
    // As a template the bitmap supplies the shape, and the tint set below its colour.
    m_AccImageView->setTemplate(true);
  }
  // Half strength by day; night vision's red reads only at full strength.
  m_AccImageView->setAlpha(OVPrefs::getObject().isOn(OVPrefFlag::NightVision) ? 1.0f : 0.5f);
  // The mark follows the kind, also in a cell that showed another one before.
  m_AccImageView->setImage(accessoryImage(kind));
  m_AccImageView->setTintColor(OVSettingsStyle::themeColor(28));
  m_Kind = kind;
  setAccessoryView(m_AccImageView);
}

void OVPrefsCell2::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  m_ItemLabel->setHighlighted(highlighted);
  m_DescLabel->setHighlighted(highlighted);
  contentView().setBackgroundColor(OVSettingsStyle::prefsColor(33));
  // setEnabled just stores the flag; the labels take the matching strength here, at the next call,
  // whether the highlight is going on or off.
  const float alpha = OVPrefs::getObject().getAlpha(m_Enabled ? 2 : 3);
  m_ItemLabel->setAlpha(alpha);
  m_DescLabel->setAlpha(alpha);
}

std::shared_ptr<OVPrefsCell2> OVPrefsCell2::makeCell(const std::string& reuseIdentifier) {
  auto cell = View::make<OVPrefsCell2>(reuseIdentifier);
  cell->init();
  return cell;
}
