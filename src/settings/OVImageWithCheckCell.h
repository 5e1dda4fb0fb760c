#pragma once

#include <memory>
#include <string>

#include "platform/kit/TableViewCell.h"

namespace ov::kit {
class ImageView;
}

// A picture row with a check mark at its right (red under night vision).
class OVImageWithCheckCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "OVImageWithCheckCell";
  OVImageWithCheckCell();
  // The picture: the bundle image of that name (none: an empty picture).
  void setMainImage(const std::string& name);
  void setSelectedState(bool on);
  bool checkShown() const;
  const ov::kit::ImageView& checkImageView() const { return *m_CheckImageView; }
  const ov::kit::ImageView& mainImageView() const { return *m_MainImageView; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ov::kit::ImageView> m_MainImageView, m_CheckImageView;
};
