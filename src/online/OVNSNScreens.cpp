/*
 * Holds the club event screens and the manager that opens them. showNSNNews shows the list, pushed
 * on a phone or in a draggable window elsewhere, and then has it start the service; the results
 * are announced by notifications. On NSNDataReady the list fetches the records, groups them into
 * days and builds a header for each, so m_NSNDataPerDay and m_Headers share the section as index
 * and must change together. A tapped row hands its record to a single event page that is reused
 * for later taps. The manager answers the same notifications for the app's spinner and fades its
 * window out and in.
 */
#include "online/OVNSNScreens.h"

#include <cstdio>

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "online/OVHtmlText.h"
#include "online/OVNSNMapViewController.h"
#include "online/OVNightSkyNetwork.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Button.h"
#include "platform/net/UrlService.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVSettingsStyle.h"
#include "ui/OVDraggable.h"
#include "ui/OVScreenSlots.h"

namespace {

// Never destroyed at exit; tests reset it.
using NewsManagerInstance = ov::Singleton<OVNewsManager, ov::AtExit::Keep>;

const std::string* text(const ov::Dict& record, const char* key) {
  const ov::Value* v = ov::find(record, key);
  return v ? v->string() : nullptr;
}

// Returns a copy, so the result stays good when the record goes away.
std::string textOr(const ov::Dict& record, const char* key) {
  const std::string* t = text(record, key);
  return t ? *t : std::string();
}

// The date is not in the record itself but in the attributes nested under kEventDictKey;
// groupByDay and the headers depend on it.
std::string startDate(const OVNSNEventRecord& event) {
  const ov::Value* attrs = ov::find(event, OVNightSkyNetwork::kEventDictKey);
  if (!attrs || !attrs->dict()) return {};
  return textOr(*attrs->dict(), "startdate");
}

std::string startTime(const OVNSNEventRecord& event) {
  const ov::Value* attrs = ov::find(event, OVNightSkyNetwork::kEventDictKey);
  if (!attrs || !attrs->dict()) return {};
  return textOr(*attrs->dict(), "starttime");
}

// Year, month and day of a "year-month-day" text.
bool parseDate(const std::string& date, int& y, int& m, int& d) {
  // The %c catches anything after the day: "2026-3-5" converts three values and passes,
  // "2026-3-5x" converts four and "2026-3" two, so both fail. The outputs may already be changed
  // when the result is false, so callers use them only after true.
  char tail = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
  return m >= 1 && m <= 12 && d >= 1 && d <= 31 && y > 0 && y < 10000;
}

// The screens' colour numbers are the preference store's interface colours,
// as for the settings screens (through the theme table the texts would be
// olive at 40% on steel blue).
ov::kit::Color uiColor(int id) { return OVSettingsStyle::prefsColor(id); }

}  // namespace

// ---- header ----

OVTableHeader::OVTableHeader(ov::kit::Rect frame)
    : ov::kit::ImageView(ov::kit::Bitmap::named(OVPrefs::getObject().getImage(1)), frame) {
  // In a header 320 wide this label covers 10 to 170 and the date's label 220 to 320, so the two
  // do not overlap.
  m_LeftLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{10, 2, frame.width / 2, frame.height});
  m_LeftLabel->setFont(ov::kit::Font::boldSystem(14));
  m_LeftLabel->setTextColor(uiColor(46));
  // A sample text, like the date below; registerData replaces both before the header reaches the
  // table.
  m_LeftLabel->setText("Monday");
  addSubview(m_LeftLabel);
  m_RightLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{frame.width - 100, 0, 100, frame.height});
  m_RightLabel->setFont(ov::kit::Font::system(14));
  m_RightLabel->setTextColor(uiColor(28));
  m_RightLabel->setText("12-12-12");
  addSubview(m_RightLabel);
}

// ---- event page ----

OVNSNEventViewController::OVNSNEventViewController() { setTitle(ov::localized("Event")); }

void OVNSNEventViewController::loadView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  const float width = std::min(w, 480.0f);
  m_View = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, width, 480});
  m_View->setBackgroundColor(uiColor(32));
  float y = 10;
  // Each call places a label at the current y and moves y on by height + 2, through the reference
  // capture. Seven calls, 26 high for the title and 22 for the others, take y from 10 to 182;
  // putting one more in between pushes down the buttons and shrinks the description.
  auto label = [&](int color, float size, bool bold, float height = 22) {
    auto l = std::make_shared<ov::kit::Label>(ov::kit::Rect{12, y, width - 24, height});
    l->setFont(bold ? ov::kit::Font::boldSystem(size) : ov::kit::Font::system(size));
    l->setTextColor(uiColor(color));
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
  m_EventMapButton->setTitleColor(uiColor(3));
  // Holds a bare this, so the button must not be used after the page is gone; the same goes for
  // the other button's action.
  m_EventMapButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { gotoMapPage(); });
  m_EventMapButton->setHidden(true);
  m_View->addSubview(m_EventMapButton);
  m_EventPageButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{40, y + 4, width - 80, 30});
  m_EventPageButton->setTitle(ov::localized("Event page"));
  m_EventPageButton->setTitleColor(uiColor(3));
  for (const auto& button : {m_EventMapButton, m_EventPageButton}) {
    button->setBackgroundImage(ov::kit::Bitmap::named(OVPrefs::getObject().getImage(3)));
    button->setCornerRadius(6);
    button->setClipsToBounds(true);
    button->setAutoresizingMask(ov::kit::FlexibleWidth);
  }
  m_EventPageButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { gotoEventWebPage(); });
  m_View->addSubview(m_EventPageButton);
  // The buttons reach from 186 to 216; y goes from 182 to 222, which leaves 6 free below them.
  y += 40;
  m_DescriptionLabel = label(14, 13, false, 480 - y - 10);
  m_DescriptionLabel->setNumberOfLines(0);
  // Shows an event that was registered before the view was loaded.
  refreshData();
}

void OVNSNEventViewController::registerEvent(const OVNSNEventRecord& event) {
  // The page keeps its own record, so the list may be cleared or reloaded while the page is open.
  m_Event = event;
  if (isViewLoaded()) refreshData();
}

void OVNSNEventViewController::refreshData() {
  // Nothing to fill before loadView. The title label is the first one made, but loadView calls
  // here only at its end, so the other labels and the buttons exist as well.
  if (!m_TitleLabel) return;
  m_TitleLabel->setText(textOr(m_Event, "title"));
  m_LocationNameContentLabel->setText(textOr(m_Event, "locationname"));
  m_OrgLabel->setText(textOr(m_Event, "clubname"));
  m_AddressContentLabel->setText(textOr(m_Event, "locationaddress"));
  // Needs the pointer rather than textOr: a missing state has to empty the whole line, not leave a
  // city with a loose comma.
  const std::string* state = text(m_Event, "locationstate");
  m_CityStateContentLabel->setText(state ? textOr(m_Event, "locationcity") + ", " + *state : std::string());
  m_DateContentLabel->setText(startDate(m_Event));
  m_TimeContentLabel->setText(startTime(m_Event));
  m_DescriptionLabel->setText(htmlToText(textOr(m_Event, "description")));
  // The text from the top of its place down, as far as the page goes.
  m_DescriptionLabel->autoHeight();
  // Without the cap a long text would run over the page's lower edge: from a top of 222, 258 of
  // the 480 remain.
  if (m_View)
    m_DescriptionLabel->setHeight(std::min(m_DescriptionLabel->height(), m_View->height() - m_DescriptionLabel->top()));
  m_EventPageButton->setHidden(!ov::isWebAddress(textOr(m_Event, "eventurl")));
}

bool OVNSNEventViewController::gotoEventWebPage() {
  const std::string url = textOr(m_Event, "eventurl");
  // Web pages only (the opener would also take mail addresses).
  if (!ov::isWebAddress(url)) return false;
  // True only when the opener reports the page as opened; a refusal or failure gives false.
  return ov::UrlOpener::open(url) == ov::UrlOpener::Result::Opened;
}

void OVNSNEventViewController::gotoMapPage() {
  if (!navigationController()) return;
  const std::string address = textOr(m_Event, "locationaddress");
  if (address.empty()) {
    OVError::alert(std::string(), ov::localized("No map available for this event"), ov::localized("OK"));
    return;
  }
  std::shared_ptr<OVNSNMapViewController> map = OVNSNMapViewController::getObject();
  // Pushed before the search starts, so an alert from the search appears over the map page.
  navigationController()->pushViewController(map, true);
  map->centerMapToAddress(address + ", " + textOr(m_Event, "locationcity") + ", " + textOr(m_Event, "locationstate"),
                          textOr(m_Event, "locationname"));
}

std::string OVNSNEventViewController::titleText() const { return m_TitleLabel ? m_TitleLabel->text() : ""; }  // offered
std::string OVNSNEventViewController::cityStateText() const {                                                 // offered
  return m_CityStateContentLabel ? m_CityStateContentLabel->text() : "";
}
std::string OVNSNEventViewController::descriptionText() const {  // offered
  return m_DescriptionLabel ? m_DescriptionLabel->text() : "";
}

// ---- list ----

OVNSNEventListViewController::OVNSNEventListViewController() : ov::kit::TableViewController() {
  setTitle(ov::localized("Events"));
}

OVNSNEventListViewController::~OVNSNEventListViewController() = default;

void OVNSNEventListViewController::loadView() {
  // Comes first: the table and m_View used below are made by the base class.
  ov::kit::TableViewController::loadView();
  namespace N = OVNotificationName;
  // The list listens from here on, not from its construction, which is why loadNSNinfo loads the
  // view before it asks the service.
  m_Observer.observe({N::fetchNSNData, N::NSNDataReady, N::NSNerror, N::notInUS},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  tableView().setSeparatorColor(ov::kit::Color::clear());
  tableView().setBackgroundColor(uiColor(5));
  float w = 0, h = 0;
  getScreenSize(w, h);
  const bool tablet = getLayoutClass(false) != OVDeviceClassPhone;
  // Outside the phone layout the list stands in a window of 320 by 480, so the spinner is centred
  // in that and not on the screen: one 20 by 20 goes to 150, 230.
  const float aw = tablet ? 320 : w, ah = tablet ? 480 : h;
  m_ActivitySpinner = std::make_shared<ov::kit::ActivityIndicator>();
  const ov::kit::Rect f = m_ActivitySpinner->frame();
  m_ActivitySpinner->setFrame({(aw - f.width) / 2, (ah - f.height) / 2, f.width, f.height});
  m_ActivitySpinner->setHidesWhenStopped(true);
  m_ActivitySpinner->startAnimating();
  m_View->addSubview(m_ActivitySpinner);
  setTitle(getCurrentMonth());
}

bool OVNSNEventListViewController::isSpinning() const {  // offered
  return m_ActivitySpinner && m_ActivitySpinner->isAnimating();
}

void OVNSNEventListViewController::loadNSNinfo() {
  // Loads the view if need be, so that the observer, the spinner and m_View exist before the
  // service can answer.
  view();
  setTitle(getCurrentMonth());
  OVNightSkyNetwork& service = OVNightSkyNetwork::getObject();
  const bool off = !service.isConfigured();
  if (off) {
    // Said once, in this window, instead of an empty list under an alert.
    reinitList();
    // Made the first time the service is found off; afterwards only its text, height and
    // visibility change.
    if (!m_ServiceOffLabel) {
      const ov::kit::Rect b = m_View->bounds();
      float w = 0, h = 0;
      getScreenSize(w, h);
      // The window's 320 outside the phone layout, otherwise the view's own width, or the screen's
      // while the view has none. The margins of 16 on both sides leave 288 of 320.
      const float width = getLayoutClass(false) != OVDeviceClassPhone ? 320 : (b.width > 0 ? b.width : w);
      m_ServiceOffLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{16, 24, width - 32, 10});
      m_ServiceOffLabel->setFont(ov::kit::Font::system(15));
      m_ServiceOffLabel->setTextColor(uiColor(18));
      m_ServiceOffLabel->setNumberOfLines(0);
      m_View->addSubview(m_ServiceOffLabel);
    }
    m_ServiceOffLabel->setText(OVNightSkyNetwork::serviceOffText());
    // The label was made 10 high; its real height can only be measured once text, font and width
    // are set.
    m_ServiceOffLabel->autoHeight();
  }
  // Runs for both states, so a label left from an earlier call disappears once the service is
  // configured.
  if (m_ServiceOffLabel) m_ServiceOffLabel->setHidden(!off);
  if (m_ActivitySpinner) {
    if (off) {
      m_ActivitySpinner->stopAnimating();
    } else {
      m_ActivitySpinner->startAnimating();
    }
  }
  // Comes last, so notifications posted during the call meet a list whose label and spinner are
  // already set.
  service.loadNSN();
}

void OVNSNEventListViewController::reinitList() {
  // Days and headers go together, as both are indexed by section, and the table is reloaded only
  // afterwards so that it asks for the new, empty state.
  m_NSNDataPerDay.clear();
  m_Headers.clear();
  if (isViewLoaded()) tableView().reloadData();
}

std::vector<std::vector<OVNSNEventRecord>> OVNSNEventListViewController::groupByDay(
    const std::vector<OVNSNEventRecord>& records) {
  // A new day starts whenever the date differs from that of the last event kept; nothing is
  // sorted, so dates 5, 5, 6, 5 give three groups. Left-out events do not touch lastDate and so do
  // not split a day. Each group holds at least one event, which registerData relies on.
  std::vector<std::vector<OVNSNEventRecord>> days;
  std::string lastDate;
  for (const OVNSNEventRecord& r : records) {
    if (textOr(r, OVNightSkyNetwork::kClubKey) == "21") continue;
    const std::string date = startDate(r);
    // The test for empty matters when the first event has no date: its empty text equals the
    // initial lastDate, and back() would be called on an empty vector.
    if (days.empty() || date != lastDate) days.emplace_back();
    days.back().push_back(r);
    lastDate = date;
  }
  return days;
}

void OVNSNEventListViewController::registerData(const std::vector<OVNSNEventRecord>& records) {
  m_NSNDataPerDay = groupByDay(records);
  m_Headers.clear();
  float w = 0, h = 0;
  getScreenSize(w, h);
  const float width = getLayoutClass(false) != OVDeviceClassPhone ? 320 : w;
  // One header per day in the same order, so that section i finds both its rows and its header at
  // i.
  for (const auto& day : m_NSNDataPerDay) {
    auto header = std::make_shared<OVTableHeader>(ov::kit::Rect{0, 50, width, 20});
    // front() is valid because groupByDay makes no empty day, and the first event's date is that
    // of the whole group.
    const std::string date = startDate(day.front());
    header->setLeftText(getDayOfWeek(date));
    // A date that cannot be read leaves the weekday empty, while its text is shown here as it
    // came.
    header->setRightText(formatDate(date));
    m_Headers.push_back(std::move(header));
  }
  if (isViewLoaded()) tableView().reloadData();
}

bool OVNSNEventListViewController::isThereDataForThisUser() const {  // offered
  // Looks at the service's records before groupByDay leaves out club "21", so it can be true while
  // the list has no rows.
  return !OVNightSkyNetwork::getObject().getTopLevelArray().empty();
}

const OVTableHeader* OVNSNEventListViewController::header(int section) const {  // offered
  // The pointer is borrowed from m_Headers; do not keep it beyond the next registerData or
  // reinitList, which drop the headers.
  return section >= 0 && static_cast<size_t>(section) < m_Headers.size() ? m_Headers[static_cast<size_t>(section)].get()
                                                                         : nullptr;
}

std::string OVNSNEventListViewController::getCurrentMonth() {
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  const Date_str* date = getSkyDateStrPtr();
  // Keeps the table index in range: month 3 reads kMonths[2], "March". Any other month number
  // gives an empty title.
  if (date->month < 1 || date->month > 12) return {};
  // The calendar year, also in the last days of December.
  return ov::localized(kMonths[date->month - 1]) + " " + std::to_string(date->year);
}

std::string OVNSNEventListViewController::getDayOfWeek(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (!parseDate(date, y, m, d)) return {};
  // Days from 1970-01-01 of the Gregorian date (H. Hinnant's civil algorithm).
  const int yy = m <= 2 ? y - 1 : y;
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at its end. For 2026-03-05 yy is 2026, era 5 and yoe 26.
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(yy - era * 400);
  // Days since 1 March, starting at 0: 5 March gives 4, 1 January (month 10 of this count) gives
  // 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // In the example doe is 9490 + 6 - 0 + 4 = 9500, and 730485 + 9500 - 719468 = 20517.
  const long days = era * 146097L + static_cast<long>(doe) - 719468;
  static const char* kDays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
  // 1970-01-01 was a Thursday, so the table starts there; 20517 is a multiple of 7, so 2026-03-05
  // is a Thursday too. Adding 7 keeps earlier dates in range: 1969-12-31 is day -1, which becomes
  // 6, Wednesday.
  return ov::localized(kDays[((days % 7) + 7) % 7]);
}

std::string OVNSNEventListViewController::formatDate(const std::string& date) {
  int y = 0, m = 0, d = 0;
  // A text that is no date comes back unchanged, so the header still shows something.
  if (!parseDate(date, y, m, d)) return date;
  // Ten characters and the end mark fit, since parseDate lets through at most two digits for month
  // and day and four for the year; "2026-3-5" becomes "03/05/2026".
  char out[16];
  std::snprintf(out, sizeof out, "%02d/%02d/%04d", m, d, y);
  return out;
}

int OVNSNEventListViewController::numberOfSections(ov::kit::TableView&) { return sectionCount(); }

int OVNSNEventListViewController::numberOfRows(ov::kit::TableView&, int section) {
  if (section < 0 || section >= sectionCount()) return 0;
  return static_cast<int>(m_NSNDataPerDay[static_cast<size_t>(section)].size());
}

ov::kit::TableViewCell::Ptr OVNSNEventListViewController::cellForRow(ov::kit::TableView& table,
                                                                     ov::kit::IndexPath path) {
  // A recycled cell keeps its colours and chevron, so these are set only on a new one; the texts
  // below are set each time, or a reused cell would show another event's. The cast also gives null
  // when nothing can be reused.
  auto cell = std::dynamic_pointer_cast<OVPrefsCell2>(table.dequeueReusableCell("nsnCell"));
  if (!cell) {
    cell = OVCustomPrefsCell2ViewController::makeCell("nsnCell");
    cell->contentView().setBackgroundColor(ov::kit::Color::clear());
    cell->setBackgroundColor(ov::kit::Color::clear());
    cell->setAccessory(OVPrefsCell2::kChevron);
  }
  // Relies on the table asking only for rows that numberOfRows counted; at() throws
  // std::out_of_range for others.
  const OVNSNEventRecord& event =
      m_NSNDataPerDay.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.row));
  cell->itemLabel().setText(textOr(event, "title"));
  cell->descLabel().setText(textOr(event, "clubname"));
  return cell;
}

std::shared_ptr<ov::kit::View> OVNSNEventListViewController::viewForHeader(ov::kit::TableView&, int section) {
  if (section < 0 || static_cast<size_t>(section) >= m_Headers.size()) return nullptr;
  // Hands out the header kept in m_Headers rather than a new one, so header() returns the very
  // object the table shows.
  return m_Headers[static_cast<size_t>(section)];
}

void OVNSNEventListViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) {
  // Section and row are both checked before use, because operator[] below does no range check of
  // its own.
  if (path.section < 0 || path.section >= sectionCount()) return;
  const auto& day = m_NSNDataPerDay[static_cast<size_t>(path.section)];
  if (path.row < 0 || static_cast<size_t>(path.row) >= day.size()) return;
  // One page serves all selections; it is made at the first valid one, even if there is no
  // navigation controller to push it.
  if (!m_EventViewController) m_EventViewController = std::make_shared<OVNSNEventViewController>();
  if (!navigationController()) return;
  // Registered before the push, so the page does not come up with the event chosen before.
  m_EventViewController->registerEvent(day[static_cast<size_t>(path.row)]);
  navigationController()->pushViewController(m_EventViewController, true);
}

void OVNSNEventListViewController::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::NSNDataReady) {
    // The notification only says that data is there; the records are taken from the service.
    registerData(OVNightSkyNetwork::getObject().getTopLevelArray());
    if (m_ActivitySpinner) m_ActivitySpinner->stopAnimating();
  } else if (n.name == N::NSNerror) {
    // An error stops the spinner but leaves the rows as they are.
    if (m_ActivitySpinner) m_ActivitySpinner->stopAnimating();
  } else if (n.name == N::fetchNSNData) {
    // A new fetch empties the list at once, and the spinner then turns until NSNDataReady or
    // NSNerror arrives.
    reinitList();
    if (m_ActivitySpinner) m_ActivitySpinner->startAnimating();
  }
}

// ---- news manager ----

OVNewsManager& OVNewsManager::getObject() { return NewsManagerInstance::get(); }

void OVNewsManager::registerSlots() {
  // The manager is looked up at each call instead of being captured, so the slot does not hold on
  // to an instance that resetForTesting has dropped.
  OVScreenSlots::setNews([](const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
    OVNewsManager::getObject().showNSNNews(host, nav);
  });
}

void OVNewsManager::resetForTesting() {
  // The manager, the map page and the service are separate shared objects, so each has to be reset
  // for a test to start afresh.
  NewsManagerInstance::reset();
  OVNSNMapViewController::resetForTesting();
  OVNightSkyNetwork::resetForTesting();
}

OVNewsManager::OVNewsManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::NSNerror, N::showNSNList, N::NSNDataReady, N::orientationChanged, N::clearWindows},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

OVNewsManager::~OVNewsManager() = default;

void OVNewsManager::initRootController() {
  // The window is made once. A list page that showNSNNews already made for a pushed display is
  // taken over, so both ways show the same list.
  if (m_Draggable) return;
  if (!m_NSNViewController) m_NSNViewController = std::make_shared<OVNSNEventListViewController>();
  m_Draggable = std::make_unique<OVDraggable>(m_NSNViewController);
}

std::shared_ptr<ov::kit::View> OVNewsManager::getBestView() {
  initRootController();
  return m_Draggable->getDraggableView();
}

void OVNewsManager::showNSNNews(const std::shared_ptr<ov::kit::View>& parent, ov::kit::NavigationController* nav) {
  // A phone without a navigation controller takes the window as well, since there is nothing to
  // push on.
  if (getLayoutClass(false) == OVDeviceClassPhone && nav) {
    if (!m_NSNViewController) m_NSNViewController = std::make_shared<OVNSNEventListViewController>();
    nav->setNavigationBarHidden(false, true);
    nav->pushViewController(m_NSNViewController, true);
  } else {
    std::shared_ptr<ov::kit::View> window = getBestView();
    // The window is kept between showings, so it may still be hidden from an earlier one.
    window->setHidden(false);
    if (parent) parent->addSubview(window);
    OVUtilsUI::fadeIntoView(*window, 0.25);
  }
  // m_NSNViewController is set on both ways: directly above for the push, through getBestView and
  // initRootController for the window.
  m_NSNViewController->loadNSNinfo();
}

void OVNewsManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  auto& center = ov::NotificationCenter::defaultCenter();
  // Only puts up the app's spinner; NSNDataReady or NSNerror takes it down again, so one of them
  // has to follow.
  if (n.name == N::showNSNList) {
    center.post(N::showSpinner);
  } else if (n.name == N::NSNDataReady || n.name == N::NSNerror) {
    center.post(N::hideSpinner);
  } else if (n.name == N::orientationChanged) {
    // There is no window until the first display outside the push, and asking getBestView here
    // would create one.
    if (m_Draggable) OVUtilsUI::placeDialogAfterRotation(*m_Draggable->getDraggableView(), 0.5);
  } else if (n.name == N::clearWindows && m_Draggable) {
    ov::kit::View& window = *m_Draggable->getDraggableView();
    const double duration = OVThemeManager::getObject().getDuration(4);
    // The notification works as a switch: the first one fades the window out, the next brings it
    // back. The flag marks a window that was faded out here, so one that was already at alpha 0 is
    // not brought up by it.
    if (m_FadedDueToClearWindows) {
      OVUtilsUI::fadeIntoView(window, duration);
      m_FadedDueToClearWindows = false;
    } else if (window.alpha() > 0) {
      OVUtilsUI::fadeOutOfView(window, duration, false);
      m_FadedDueToClearWindows = true;
    }
  }
}
