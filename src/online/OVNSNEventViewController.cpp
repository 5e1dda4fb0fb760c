/*
 * Shows one club event at a time: loadView builds the labels and buttons, and refreshData fills
 * them from m_Event. registerEvent may come before or after the view is loaded; in the first case
 * the record waits until loadView ends with refreshData. The two button actions read their
 * addresses from m_Event when they run, not from the labels.
 */
#include "online/OVNSNEventViewController.h"

#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVHtmlText.h"
#include "online/OVNSNEventText.h"
#include "online/OVNSNMapViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/net/UrlService.h"
#include "settings/OVSettingsStyle.h"

OVNSNEventViewController::OVNSNEventViewController() { setTitle(ov::localized("Event")); }

void OVNSNEventViewController::loadView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // At most 480 wide: a 320 screen gives 320, a 1024 screen gives 480.
  const float width = std::min(w, 480.0f);
  m_View = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, width, 480});
  m_View->setBackgroundColor(OVSettingsStyle::prefsColor(32));
  float y = 10;
  // Stacks the labels from the top: y is captured by reference and moves on by height + 2 with
  // each call, so the order of the calls is the order on the page. The title starts at 10 and is
  // 26 high, which puts the club at 38 and the place name at 62.
  auto label = [&](int color, float size, bool bold, float height = 22) {
    auto l = std::make_shared<ov::kit::Label>(ov::kit::Rect{12, y, width - 24, height});
    l->setFont(bold ? ov::kit::Font::boldSystem(size) : ov::kit::Font::system(size));
    l->setTextColor(OVSettingsStyle::prefsColor(color));
    l->setAutoresizingMask(ov::kit::FlexibleWidth);
    m_View->addSubview(l);
    y += height + 2;
    return l;
  };
  m_TitleLabel = label(18, 17, true, 26);
  m_OrgLabel = label(18, 14, false);
  m_LocationNameContentLabel = label(18, 14, false);
  m_AddressContentLabel = label(18, 14, false);
  m_CityStateContentLabel = label(18, 14, false);
  m_DateContentLabel = label(18, 14, false);
  m_TimeContentLabel = label(18, 14, false);
  // The map page has no way in: its button stays hidden.
  m_EventMapButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{40, y + 4, width - 80, 30});
  m_EventMapButton->setTitle(ov::localized("Map"));
  m_EventMapButton->setTitleColor(OVSettingsStyle::prefsColor(3));
  m_EventMapButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { gotoMapPage(); });
  m_EventMapButton->setHidden(true);
  m_View->addSubview(m_EventMapButton);
  // Has the same frame as the map button (y is 182 here, so both stand at 186); they would cover
  // each other if both were shown.
  m_EventPageButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{40, y + 4, width - 80, 30});
  m_EventPageButton->setTitle(ov::localized("Event page"));
  m_EventPageButton->setTitleColor(OVSettingsStyle::prefsColor(3));
  for (const auto& button : {m_EventMapButton, m_EventPageButton}) {
    button->setBackgroundImage(ov::kit::Bitmap::named(OVPrefs::getObject().getImage(3)));
    button->setCornerRadius(6);
    button->setClipsToBounds(true);
    button->setAutoresizingMask(ov::kit::FlexibleWidth);
  }
  m_EventPageButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { gotoEventWebPage(); });
  m_View->addSubview(m_EventPageButton);
  y += 40;
  // y is now 222, so the description gets 480 - 222 - 10 = 248 until refreshData measures its
  // text.
  m_DescriptionLabel = label(14, 13, false, 480 - y - 10);
  m_DescriptionLabel->setNumberOfLines(0);
  refreshData();
}

void OVNSNEventViewController::registerEvent(const OVNSNEventRecord& event) {
  m_Event = event;
  if (isViewLoaded()) refreshData();
}

void OVNSNEventViewController::refreshData() {
  // The title label stands for the whole page: loadView calls this only after making the other
  // labels and both buttons, so once it exists they do too.
  if (!m_TitleLabel) return;
  m_TitleLabel->setText(OVNSNEventText::textOr(m_Event, "title"));
  m_LocationNameContentLabel->setText(OVNSNEventText::textOr(m_Event, "locationname"));
  m_OrgLabel->setText(OVNSNEventText::textOr(m_Event, "clubname"));
  m_AddressContentLabel->setText(OVNSNEventText::textOr(m_Event, "locationaddress"));
  const std::string* state = OVNSNEventText::text(m_Event, "locationstate");
  // The city is shown only together with a state: "Tucson" and "AZ" give "Tucson, AZ", while a
  // record without a state leaves the line empty.
  m_CityStateContentLabel->setText(state ? OVNSNEventText::textOr(m_Event, "locationcity") + ", " + *state
                                         : std::string());
  m_DateContentLabel->setText(OVNSNEventText::startDate(m_Event));
  m_TimeContentLabel->setText(OVNSNEventText::startTime(m_Event));
  m_DescriptionLabel->setText(htmlToText(OVNSNEventText::textOr(m_Event, "description")));
  // The text from the top of its place down, as far as the page goes.
  m_DescriptionLabel->autoHeight();
  // autoHeight may run past the page; with the label's top at 222 on a page 480 high, a text 400
  // high is cut to 258.
  if (m_View)
    m_DescriptionLabel->setHeight(std::min(m_DescriptionLabel->height(), m_View->height() - m_DescriptionLabel->top()));
  m_EventPageButton->setHidden(!ov::isWebAddress(OVNSNEventText::textOr(m_Event, "eventurl")));
}

bool OVNSNEventViewController::gotoEventWebPage() {
  // Tested here again although refreshData hides the button for such records, since callers can
  // reach this method without the button.
  const std::string url = OVNSNEventText::textOr(m_Event, "eventurl");
  // Web pages only (the opener would also take mail addresses).
  if (!ov::isWebAddress(url)) return false;
  return ov::UrlOpener::open(url) == ov::UrlOpener::Result::Opened;
}

void OVNSNEventViewController::gotoMapPage() {
  // Checked before the address, so without a navigation controller there is no alert either.
  if (!navigationController()) return;
  const std::string address = OVNSNEventText::textOr(m_Event, "locationaddress");
  if (address.empty()) {
    OVError::alert(std::string(), ov::localized("No map available for this event"), ov::localized("OK"));
    return;
  }
  // The map page is one shared object; the title and pins of an earlier event are replaced by
  // centerMapToAddress below.
  std::shared_ptr<OVNSNMapViewController> map = OVNSNMapViewController::getObject();
  navigationController()->pushViewController(map, true);
  map->centerMapToAddress(address + ", " + OVNSNEventText::textOr(m_Event, "locationcity") + ", " +
                              OVNSNEventText::textOr(m_Event, "locationstate"),
                          OVNSNEventText::textOr(m_Event, "locationname"));
}

std::string OVNSNEventViewController::titleText() const { return m_TitleLabel ? m_TitleLabel->text() : ""; }  // offered
std::string OVNSNEventViewController::cityStateText() const {                                                 // offered
  return m_CityStateContentLabel ? m_CityStateContentLabel->text() : "";
}
std::string OVNSNEventViewController::descriptionText() const {  // offered
  return m_DescriptionLabel ? m_DescriptionLabel->text() : "";
}
