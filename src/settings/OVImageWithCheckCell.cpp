#include "settings/OVImageWithCheckCell.h"

#include "core/OVPrefs.h"
#include "platform/kit/ImageView.h"

using namespace ov::kit;

OVImageWithCheckCell::OVImageWithCheckCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
  m_MainImageView = std::make_shared<ImageView>();
  m_CheckImageView = std::make_shared<ImageView>();
  m_CheckImageView->setHidden(true);
  contentView().addSubview(m_MainImageView);
  contentView().addSubview(m_CheckImageView);
  setSelectionShown(false);
}

void OVImageWithCheckCell::setMainImage(const std::string& name) { m_MainImageView->setImage(Bitmap::named(name)); }

void OVImageWithCheckCell::setSelectedState(bool on) {
  if (!on) {
    m_CheckImageView->setHidden(true);
    return;
  }
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  m_CheckImageView->setImage(Bitmap::named(night ? "check-accessory-red.png" : "check-accessory-blue.png"));
  m_CheckImageView->setHidden(false);
}

bool OVImageWithCheckCell::checkShown() const { return !m_CheckImageView->isHidden(); }  // offered

void OVImageWithCheckCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = contentView().bounds();
  m_MainImageView->setFrame({8, 5, std::min(200.0f, b.width - 50), b.height - 10});
  m_CheckImageView->setFrame({b.width - 36, b.height / 2 - 14, 28, 28});
}
