/*
 * Joins a name, a line of coordinates and a check box in one panel and passes the box's changes to
 * a delegate. The setters that write to controls call view() first so that the controls exist,
 * while the getters leave the view unloaded and answer with an empty string or false. The panel
 * does not decide whether it stays checked: whoever is the delegate sets that through
 * setActiveState.
 */
#include "settings/OVLocationDomainPanelViewController.h"

#include "platform/kit/CheckBox.h"
#include "platform/kit/Label.h"
#include "settings/OVChooserStyle.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;

void OVLocationDomainPanelViewController::loadView() {
  m_View = std::make_shared<View>(Rect{0, 0, 300, 64});
  m_DomainLabel = std::make_shared<Label>(Rect{44, 6, 250, 24});
  m_DomainLabel->setTextColor(prefsColor(14, Color::white(1)));
  m_CoordinatesLabel = std::make_shared<Label>(Rect{44, 32, 250, 24});
  m_CoordinatesLabel->setTextColor(prefsColor(3, Color::white(1)));
  m_Checkbox = std::make_shared<CheckBox>(Rect{8, 20, 26, 26});
  m_Checkbox->setBoxColor(prefsColor(23, Color::white(0.6f)));
  m_Checkbox->setOnTintColor(prefsColor(23, Color::rgba(0.2f, 0.5f, 1)));
  m_Checkbox->setCheckColor(prefsColor(22, Color::white(1)));
  // The handler holds a bare this, so the check box must not fire after the panel is gone.
  m_Checkbox->addTarget(ControlEvent::ValueChanged, [this](Control&) { useCoordinates(); });
  for (auto& v : std::initializer_list<View::Ptr>{m_DomainLabel, m_CoordinatesLabel, m_Checkbox}) m_View->addSubview(v);
}

void OVLocationDomainPanelViewController::setDomain(const std::string& name, int code) {
  view();
  m_DomainLabel->setText(name);
  m_DomainCode = code;
}

std::string OVLocationDomainPanelViewController::getDomainName() const {
  return m_DomainLabel ? m_DomainLabel->text() : std::string();
}

void OVLocationDomainPanelViewController::setActiveState(bool on) {
  view();
  m_Checkbox->setOn(on, true);
}

bool OVLocationDomainPanelViewController::isActive() const { return m_Checkbox && m_Checkbox->isOn(); }  // offered

void OVLocationDomainPanelViewController::setCoordinateText(const std::string& text) {
  view();
  m_CoordinatesLabel->setText(text);
}

std::string OVLocationDomainPanelViewController::coordinateText() const {  // offered
  return m_CoordinatesLabel ? m_CoordinatesLabel->text() : std::string();
}

void OVLocationDomainPanelViewController::useCoordinates() {
  // Without a delegate the box still changes, but nothing else happens.
  if (m_Delegate) m_Delegate->domainSelected(*this);
}
