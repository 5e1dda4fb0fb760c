#pragma once
// Short two-line rows drawn in code (the other-objects list, the monthly
// guide and its months, help topics, an exoplanet pane): a name, an optional
// italic line and a disclosure button at the right edge that reports to the
// row's owner. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "info/OVObjectListBase.h"

class OVSearchCenterCustomCell : public ov::kit::TableViewCell {
 public:
  // Kinds: 2 name + "displaytype"; 3 name, indented for "type" 2; 4 name +
  // "shortdesc"; 5 name; 8 "monthname"; 9 help topic; 10 exoplanet line.
  OVSearchCenterCustomCell(ov::kit::Rect frame, std::string reuseIdentifier, OVListDelegate* delegate, int kind);

  // Shows the record (kept by pointer; it must outlive its showing).
  void registerDictionary(const ObjectRecord& record);
  void layoutCell();
  void setToColorMode();
  // Makes the button this cell's disclosure (see the implementation).
  void setAccessory(ov::kit::Button& button);
  void setMainTextColor(ov::kit::Color color);
  void setMainTextColorsRed(float r, float g, float b) { setMainTextColor(ov::kit::Color::rgba(r, g, b, 1)); }
  void setHighlighted(bool on, bool animated) override;
  void selectAccessory();
  void prepareForReuse() override;
  void setSelected(bool, bool) override {}

  int kind() const { return m_Type; }
  const ObjectRecord* record() const { return m_Dict; }
  ov::kit::Label& itemLabel() { return *m_Item; }
  ov::kit::Label& descLabel() { return *m_Desc; }
  ov::kit::Button& rightMostButton() { return *m_RightMostButton; }
  void setDelegate(OVListDelegate* delegate) { m_Delegate = delegate; }

  // The name of a record: "comboname", "displayname", "name" or "topic".
  static std::string nameOf(const ObjectRecord& record);
  // "Planet <name> <letter>, <radius>, <distance>" (parts that are "n/a" left out).
  static std::string exoplanetLine(const ObjectRecord& record);
  // The width rows are laid out for: the popover's on a tablet, the screen's on a phone.
  static float layoutWidth();

 private:
  void setValues(const std::string& name, const std::string* desc, int64_t typeNumber);
  int m_Type;
  const ObjectRecord* m_Dict = nullptr;
  std::shared_ptr<ov::kit::Label> m_Item, m_Desc;
  std::shared_ptr<ov::kit::Button> m_RightMostButton;
  bool m_AccessoryTargetSet = false;
  std::optional<ov::kit::Color> m_TextColor;
  OVListDelegate* m_Delegate;
};
