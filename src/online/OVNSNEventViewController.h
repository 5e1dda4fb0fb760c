#pragma once
// An astronomy-club event's page: title, club, place, address, date, time
// and description; its "Event page" button hands the event's web address
// (http or https only) to the desktop. The map button stays hidden;
// gotoMapPage is its action.
// Its colour numbers are the preference store's interface colours, as for
// the settings screens (through the theme table the texts would be olive at
// 40% on steel blue). Main thread only.

#include <memory>
#include <string>

#include "online/OVNightSkyNetwork.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class Button;
class Label;
}  // namespace ov::kit

class OVNSNEventViewController : public ov::kit::ViewController {
 public:
  OVNSNEventViewController();
  void loadView() override;
  void registerEvent(const OVNSNEventRecord& event);
  void refreshData();
  // Opens the event's web address; false (nothing opened) for anything but http(s).
  bool gotoEventWebPage();
  // Pushes the map page for the event's address; without an address an
  // alert says there is no map. Needs a navigation controller.
  void gotoMapPage();

  // What the page shows, for tests.
  std::string titleText() const;
  std::string cityStateText() const;
  std::string descriptionText() const;

 private:
  OVNSNEventRecord m_Event;
  std::shared_ptr<ov::kit::Label> m_TitleLabel, m_LocationNameContentLabel, m_OrgLabel, m_AddressContentLabel,
      m_CityStateContentLabel, m_DateContentLabel, m_TimeContentLabel, m_DescriptionLabel;
  std::shared_ptr<ov::kit::Button> m_EventMapButton, m_EventPageButton;
};
