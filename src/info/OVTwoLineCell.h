#pragma once
// A plain two-line list row, offered for lists to come: no list of this
// build makes it. Main thread only.

#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "info/OVObjectListBase.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

// A plain two-line row with a faint accessory picture.
class OVTwoLineCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "OVTwoLineCell";
  static constexpr float kAccessoryAlpha = 0.5f;
  explicit OVTwoLineCell(int accessoryKind = 0);
  void setValues(const std::string& name, const std::string& desc);
  ov::kit::Label& nameLabel() { return *m_Name; }
  ov::kit::Label& descLabel() { return *m_Desc; }
  // The accessory's picture ("detail_disclosure_red.png" for kind 3 in night
  // vision, the blue one otherwise); none for other kinds.
  ov::kit::Button* accessory() { return m_Accessory.get(); }

 private:
  std::shared_ptr<ov::kit::Label> m_Name, m_Desc;
  std::shared_ptr<ov::kit::Button> m_Accessory;
};
