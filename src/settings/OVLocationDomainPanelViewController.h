#pragma once
// One source's panel of the location screen (OVLocationViewController): its
// name, its coordinates and a check box; the delegate hears when the user
// chooses the source. Main thread only.

#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

namespace ov::kit {
class CheckBox;
class Label;
}  // namespace ov::kit
class OVLocationDomainPanelViewController;

class OVLocationDomainDelegate {
 public:
  virtual ~OVLocationDomainDelegate() = default;
  virtual void domainSelected(OVLocationDomainPanelViewController& panel) = 0;
};

// One source's panel: its name, its coordinates and a check box.
class OVLocationDomainPanelViewController : public ov::kit::ViewController {
 public:
  void loadView() override;
  void setDomain(const std::string& name, int code);
  int getDomainCode() const { return m_DomainCode; }
  std::string getDomainName() const;
  void setActiveState(bool on);
  bool isActive() const;
  void setCoordinateText(const std::string& text);
  std::string coordinateText() const;
  // The panel's check box or button: the delegate hears the choice.
  void useCoordinates();
  void setDelegate(OVLocationDomainDelegate* delegate) { m_Delegate = delegate; }
  ov::kit::CheckBox& checkbox() { return *m_Checkbox; }

 private:
  std::shared_ptr<ov::kit::Label> m_DomainLabel, m_CoordinatesLabel;
  std::shared_ptr<ov::kit::CheckBox> m_Checkbox;
  int m_DomainCode = 0;
  OVLocationDomainDelegate* m_Delegate = nullptr;
};
