#pragma once
// The settings row cell: the title over a one-line description, and an
// accessory mark at the right (check, chevron, detail disclosure or none)
// tinted with the theme so it turns red under night vision. A disabled row's
// labels dim when highlighted; rows never show a selected look.
// makeCell makes one with its colours applied.

#include <memory>
#include <string>

#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

class OVPrefsCell2 : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "OVPrefsCell2";
  enum Accessory : int { kCheck = 1, kChevron = 2, kDetailDisclosure = 3, kNone = 4 };

  explicit OVPrefsCell2(std::string reuseIdentifier = kReuseIdentifier);
  // A new cell with its colours applied (init), reused under the given name.
  static std::shared_ptr<OVPrefsCell2> makeCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // Colours from the preference store (background 33, title 18,
  // description 14, highlighted text 17), enabled, no accessory.
  void init();
  // Kinds 1 to 3 show their mark, 4 none; other kinds change nothing.
  void setAccessory(int kind);
  int accessory() const { return m_Kind; }
  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool, bool) override {}

  // m_Item and m_Desc.
  ov::kit::Label& itemLabel() { return *m_ItemLabel; }
  ov::kit::Label& descLabel() { return *m_DescLabel; }
  bool isEnabled() const { return m_Enabled; }
  void setEnabled(bool on) { m_Enabled = on; }
  const std::shared_ptr<ov::kit::ImageView>& accessoryImageView() const { return m_AccImageView; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ov::kit::Label> m_ItemLabel, m_DescLabel;
  std::shared_ptr<ov::kit::ImageView> m_AccImageView;
  ov::kit::Color m_TitleColor, m_DescColor, m_HighlightColor;
  bool m_Enabled = true;
  int m_Kind = kNone;
};
