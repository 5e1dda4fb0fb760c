#pragma once
// A planet's list row with its menu and extra buttons, offered for lists to
// come: no list of this build makes it. Main thread only.

#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "info/OVObjectListBase.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

// A two-line row by kind: the name at (7, 10), the second line at (32, 32); a
// disclosure for kind 3 and, outside the light edition, a menu button; extra
// buttons may go to the row's record ("gotoTarget") or lock on it ("lockTarget").
class OVPlanetFindCell : public ov::kit::TableViewCell {
 public:
  static constexpr float kHamburgerSize = 47, kButtonAlpha = 0.75f;
  OVPlanetFindCell(ov::kit::Rect frame, std::string reuseIdentifier, OVListDelegate* delegate, int kind);

  void registerDictionary(const ObjectRecord& record);
  // Makes the button one of the row's extra buttons (go-to or lock), with its
  // day and night-vision pictures.
  void setExtraButton(ov::kit::Button& button, const std::string& mainImage, const std::string& nvImage);
  void setGotoButton(std::shared_ptr<ov::kit::Button> button) { m_GotoButton = std::move(button); }
  void setLockButton(std::shared_ptr<ov::kit::Button> button) { m_LockButton = std::move(button); }
  // "gotoTarget" for the go-to button, "lockTarget" for the lock button, with the row's record.
  void selectExtraButton(const ov::kit::Button& sender);
  // The name in the store's dimmed colour (14), or back to its own.
  void disable(bool off);

  ov::kit::Label& nameLabel() { return *m_Name; }
  ov::kit::Label& secondLabel() { return *m_Second; }
  ov::kit::Button* disclosureButton() { return m_Disclosure.get(); }
  ov::kit::Button* hamburgerButton() { return m_Hamburger.get(); }
  const ObjectRecord* record() const { return m_Record; }

 private:
  int m_Kind;
  OVListDelegate* m_Delegate;
  const ObjectRecord* m_Record = nullptr;
  std::shared_ptr<ov::kit::Label> m_Name, m_Second;
  std::shared_ptr<ov::kit::Button> m_Disclosure, m_Hamburger, m_GotoButton, m_LockButton;
};
