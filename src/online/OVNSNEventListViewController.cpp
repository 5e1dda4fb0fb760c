#include "online/OVNSNEventListViewController.h"

#include <cstdio>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVNSNEventText.h"
#include "online/OVNSNEventViewController.h"
#include "online/OVNightSkyNetwork.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/ActivityIndicator.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVSettingsStyle.h"

namespace {

// Year, month and day of a "year-month-day" text.
bool parseDate(const std::string& date, int& y, int& m, int& d) {
  char tail = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
  return m >= 1 && m <= 12 && d >= 1 && d <= 31 && y > 0 && y < 10000;
}

}  // namespace

OVTableHeader::OVTableHeader(ov::kit::Rect frame)
    : ov::kit::ImageView(ov::kit::Bitmap::named(OVPrefs::getObject().getImage(1)), frame) {
  m_LeftLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{10, 2, frame.width / 2, frame.height});
  m_LeftLabel->setFont(ov::kit::Font::boldSystem(14));
  m_LeftLabel->setTextColor(OVSettingsStyle::prefsColor(46));
  m_LeftLabel->setText("Monday");
  addSubview(m_LeftLabel);
  m_RightLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{frame.width - 100, 0, 100, frame.height});
  m_RightLabel->setFont(ov::kit::Font::system(14));
  m_RightLabel->setTextColor(OVSettingsStyle::prefsColor(28));
  m_RightLabel->setText("12-12-12");
  addSubview(m_RightLabel);
}

OVNSNEventListViewController::OVNSNEventListViewController() : ov::kit::TableViewController() {
  setTitle(ov::localized("Events"));
}

OVNSNEventListViewController::~OVNSNEventListViewController() = default;

void OVNSNEventListViewController::loadView() {
  ov::kit::TableViewController::loadView();
  namespace N = OVNotificationName;
  m_Observer.observe({N::fetchNSNData, N::NSNDataReady, N::NSNerror, N::notInUS},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  tableView().setSeparatorColor(ov::kit::Color::clear());
  tableView().setBackgroundColor(OVSettingsStyle::prefsColor(5));
  float w = 0, h = 0;
  getScreenSize(w, h);
  const bool tablet = getLayoutClass(false) != OVDeviceClassPhone;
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
  view();
  setTitle(getCurrentMonth());
  OVNightSkyNetwork& service = OVNightSkyNetwork::getObject();
  const bool off = !service.isConfigured();
  if (off) {
    // Said once, in this window, instead of an empty list under an alert.
    reinitList();
    if (!m_ServiceOffLabel) {
      const ov::kit::Rect b = m_View->bounds();
      float w = 0, h = 0;
      getScreenSize(w, h);
      const float width = getLayoutClass(false) != OVDeviceClassPhone ? 320 : (b.width > 0 ? b.width : w);
      m_ServiceOffLabel = std::make_shared<ov::kit::Label>(ov::kit::Rect{16, 24, width - 32, 10});
      m_ServiceOffLabel->setFont(ov::kit::Font::system(15));
      m_ServiceOffLabel->setTextColor(OVSettingsStyle::prefsColor(18));
      m_ServiceOffLabel->setNumberOfLines(0);
      m_View->addSubview(m_ServiceOffLabel);
    }
    m_ServiceOffLabel->setText(OVNightSkyNetwork::serviceOffText());
    m_ServiceOffLabel->autoHeight();
  }
  if (m_ServiceOffLabel) m_ServiceOffLabel->setHidden(!off);
  if (m_ActivitySpinner) {
    if (off) {
      m_ActivitySpinner->stopAnimating();
    } else {
      m_ActivitySpinner->startAnimating();
    }
  }
  service.loadNSN();
}

void OVNSNEventListViewController::reinitList() {
  m_NSNDataPerDay.clear();
  m_Headers.clear();
  if (isViewLoaded()) tableView().reloadData();
}

std::vector<std::vector<OVNSNEventRecord>> OVNSNEventListViewController::groupByDay(
    const std::vector<OVNSNEventRecord>& records) {
  std::vector<std::vector<OVNSNEventRecord>> days;
  std::string lastDate;
  for (const OVNSNEventRecord& r : records) {
    if (OVNSNEventText::textOr(r, OVNightSkyNetwork::kClubKey) == "21") continue;
    const std::string date = OVNSNEventText::startDate(r);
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
  for (const auto& day : m_NSNDataPerDay) {
    auto header = std::make_shared<OVTableHeader>(ov::kit::Rect{0, 50, width, 20});
    const std::string date = OVNSNEventText::startDate(day.front());
    header->setLeftText(getDayOfWeek(date));
    header->setRightText(formatDate(date));
    m_Headers.push_back(std::move(header));
  }
  if (isViewLoaded()) tableView().reloadData();
}

bool OVNSNEventListViewController::isThereDataForThisUser() const {  // offered
  return !OVNightSkyNetwork::getObject().getTopLevelArray().empty();
}

const OVTableHeader* OVNSNEventListViewController::header(int section) const {  // offered
  return section >= 0 && static_cast<size_t>(section) < m_Headers.size() ? m_Headers[static_cast<size_t>(section)].get()
                                                                         : nullptr;
}

std::string OVNSNEventListViewController::getCurrentMonth() {
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  const Date_str* date = getSkyDateStrPtr();
  if (date->month < 1 || date->month > 12) return {};
  // The calendar year, also in the last days of December.
  return ov::localized(kMonths[date->month - 1]) + " " + std::to_string(date->year);
}

std::string OVNSNEventListViewController::getDayOfWeek(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (!parseDate(date, y, m, d)) return {};
  // Days from 1970-01-01 of the Gregorian date (H. Hinnant's civil algorithm).
  const int yy = m <= 2 ? y - 1 : y;
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(yy - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097L + static_cast<long>(doe) - 719468;
  static const char* kDays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
  return ov::localized(kDays[((days % 7) + 7) % 7]);
}

std::string OVNSNEventListViewController::formatDate(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (!parseDate(date, y, m, d)) return date;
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
  auto cell = std::dynamic_pointer_cast<OVPrefsCell2>(table.dequeueReusableCell("nsnCell"));
  if (!cell) {
    cell = OVPrefsCell2::makeCell("nsnCell");
    cell->contentView().setBackgroundColor(ov::kit::Color::clear());
    cell->setBackgroundColor(ov::kit::Color::clear());
    cell->setAccessory(OVPrefsCell2::kChevron);
  }
  const OVNSNEventRecord& event =
      m_NSNDataPerDay.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.row));
  cell->itemLabel().setText(OVNSNEventText::textOr(event, "title"));
  cell->descLabel().setText(OVNSNEventText::textOr(event, "clubname"));
  return cell;
}

std::shared_ptr<ov::kit::View> OVNSNEventListViewController::viewForHeader(ov::kit::TableView&, int section) {
  if (section < 0 || static_cast<size_t>(section) >= m_Headers.size()) return nullptr;
  return m_Headers[static_cast<size_t>(section)];
}

void OVNSNEventListViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) {
  if (path.section < 0 || path.section >= sectionCount()) return;
  const auto& day = m_NSNDataPerDay[static_cast<size_t>(path.section)];
  if (path.row < 0 || static_cast<size_t>(path.row) >= day.size()) return;
  if (!m_EventViewController) m_EventViewController = std::make_shared<OVNSNEventViewController>();
  if (!navigationController()) return;
  m_EventViewController->registerEvent(day[static_cast<size_t>(path.row)]);
  navigationController()->pushViewController(m_EventViewController, true);
}

void OVNSNEventListViewController::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::NSNDataReady) {
    registerData(OVNightSkyNetwork::getObject().getTopLevelArray());
    if (m_ActivitySpinner) m_ActivitySpinner->stopAnimating();
  } else if (n.name == N::NSNerror) {
    if (m_ActivitySpinner) m_ActivitySpinner->stopAnimating();
  } else if (n.name == N::fetchNSNData) {
    reinitList();
    if (m_ActivitySpinner) m_ActivitySpinner->startAnimating();
  }
}
