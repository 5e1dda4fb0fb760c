#pragma once
// The location screen: two sources of the observer's position, "GPS" (the
// sensors' fix) and "Fixed" (set here with latitude and longitude wheels, or
// by the city chooser), each a panel with its coordinates and a check box;
// checking a panel makes it the source in use (flag 96). "Fixed" is the
// place the user set (the away place, flag 110) or, until one was set, the
// home place of the first start. Opening the screen shows the place in use
// and stores nothing; the wheels always edit the fixed position and store
// exactly what they show.

#include <memory>
#include <string>

#include "platform/kit/PickerView.h"
#include "platform/kit/ViewController.h"
#include "settings/OVLocationDomainPanelViewController.h"
#include "ui/OVParentTableViewController.h"

namespace ov::kit {
class Label;
class StackView;
}  // namespace ov::kit
class STSegmentedControl;

class OVLocationViewController : public OVParentTableViewController,
                                 public ov::kit::PickerViewDelegate,
                                 public OVLocationDomainDelegate {
 public:
  static constexpr float kRowHeight = 40;
  // The shared screen, made on first ask.
  static std::shared_ptr<OVLocationViewController> getObject();
  static void resetForTesting();

  OVLocationViewController();
  void loadView() override;
  // Each showing: the panels' texts and the wheels from the stored positions.
  void viewWillAppear(bool animated) override;
  // Leaving the screen: the system reads the location again.
  void viewWillDisappear(bool animated) override;
  // At every change of the view's size: the sources above the wheels in a
  // tall view or on a tablet, beside them in a wide one.
  void viewWillLayoutSubviews();
  bool isLaidOutVertically() const;

  // Segment 0 the latitude wheels, 1 the longitude wheels.
  void selectPicker(int segment);
  void domainSelected(OVLocationDomainPanelViewController& panel) override;
  void useCoordinates(OVLocationDomainPanelViewController& panel);
  void saveCoordinates(OVLocationDomainPanelViewController& panel);
  // Degrees, north and east positive.
  void getCurrentPickerValues(double& lat, double& longt) const;
  void setPickerValues(double lat, double longt);
  std::string usingText() const;

  ov::kit::PickerView& latPicker() { return *m_LatPickerView; }
  ov::kit::PickerView& longPicker() { return *m_LongPickerView; }
  ov::kit::PickerView* currentPicker() { return m_CurrentPicker; }
  OVLocationDomainPanelViewController& gpsDomain() { return *m_GPSDomain; }
  OVLocationDomainPanelViewController& fixedDomain() { return *m_FixedDomain; }
  STSegmentedControl& segmentControl() { return *m_LatLongSegControl; }

  // Wheels
  int numberOfComponents(ov::kit::PickerView&) override;
  int numberOfRows(ov::kit::PickerView&, int component) override;
  std::string titleForRow(ov::kit::PickerView&, int row, int component) override;
  float widthForComponent(ov::kit::PickerView&, int component) override;
  void didSelectRow(ov::kit::PickerView&, int row, int component) override;

 private:
  void createPicker();
  void createDomains();
  void setActiveDomain();
  // Checks the panel of the source in use and unchecks the other.
  void markActive(OVLocationDomainPanelViewController& panel);
  void refreshLabels();
  bool isLongitude(const ov::kit::PickerView& p) const { return &p == m_LongPickerView.get(); }

  std::shared_ptr<ov::kit::PickerView> m_LatPickerView, m_LongPickerView;
  ov::kit::PickerView* m_CurrentPicker = nullptr;
  std::shared_ptr<STSegmentedControl> m_LatLongSegControl;
  std::shared_ptr<OVLocationDomainPanelViewController> m_GPSDomain, m_FixedDomain;
  OVLocationDomainPanelViewController* m_CurrentDomain = nullptr;
  std::shared_ptr<ov::kit::Label> m_UsingTitle, m_UsingText;
  std::shared_ptr<ov::kit::StackView> m_StackView, m_SourceColumn, m_WheelColumn;
  std::string m_WhichDomain;
};
