#pragma once
// The row cell of the object lists: name, description, type icon, buttons
// and the tray with the summary strip (OVObjectListBase.h).

#include <memory>
#include <string>

#include "info/OVObjectListBase.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

class OVFindCustomCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "OVFindCustomCell";
  static constexpr float kNameX = 35, kMoonNameX = 50;

  OVFindCustomCell();
  ~OVFindCustomCell() override;

  // Shows the record (kept by pointer: the list's records stay put).
  void registerDictionary(const ObjectRecord& record);
  // Main text, the description when given, and the main colour by the cell type.
  void setValues(const std::string& name, const std::string* desc, int64_t typeNumber);
  void setToColorMode();
  void showHamburger(bool show);
  // The tray shows the viewed button only.
  void setForViewedOnly();
  void setDescTextColor(ov::kit::Color color);
  void setDescTextColorsRed(float r, float g, float b) { setDescTextColor(ov::kit::Color::rgba(r, g, b, 1)); }
  void setTrayCaretOpen(bool open);
  bool isOpened() const { return m_OpenedState; }
  void setViewedStateIndicator(bool viewed);
  int64_t getRegisteredObjectUUID() const { return m_ObjectUUID; }
  const ObjectRecord* getDictionary() const { return m_ObjectDictionary; }
  ov::kit::Button& getHamburgerButton() { return *m_HamburgerButton; }
  ov::kit::Button& disclosureButton() { return *m_DisclosureButton; }
  ov::kit::Button& trayButton() { return *m_TrayIndicatorTemplate; }
  ov::kit::Label& nameLabel() { return *m_Name; }
  ov::kit::Label& descLabel() { return *m_Desc; }
  OVSummmaryStripViewController& summaryStrip() { return *m_SummaryStripViewController; }
  OVToggleButton& viewedIndicator() { return *m_ViewedIndicator; }
  void setDelegate(OVListDelegate* delegate) { m_Delegate = delegate; }
  void setType(uint64_t type) { m_CellType = type; }
  void setHighlighted(bool on, bool animated) override;

  // The button actions.
  void selectAccessory();
  void selectHamburger();
  void selectLeftmostButton();

  void setSelected(bool, bool) override {}
  // Taken again for another row: the record of the last one is let go, so
  // nothing reads it before the new row is registered.
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  // The viewed mark and the name's indent (a moon's row) of the object.
  void layoutCell(const SkyObject& object);
  const ObjectRecord* m_ObjectDictionary = nullptr;
  int64_t m_ObjectUUID = 0;
  bool m_OpenedState = false;
  uint64_t m_CellType = 0;
  bool m_StripRegistered = false;
  std::shared_ptr<ov::kit::Label> m_Name, m_Desc;
  std::shared_ptr<ov::kit::Button> m_DisclosureButton, m_HamburgerButton, m_TrayIndicatorTemplate;
  std::shared_ptr<ov::kit::View> m_ButtonParentView, m_SummaryTemplate;
  std::unique_ptr<OVToggleButton> m_TrayButton, m_ViewedIndicator;
  std::shared_ptr<OVSummmaryStripViewController> m_SummaryStripViewController;
  OVListDelegate* m_Delegate = nullptr;
};
