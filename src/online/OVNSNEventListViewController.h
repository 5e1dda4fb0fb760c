#pragma once
// The astronomy-club event list: the feed's events grouped by day under
// headers of weekday and date; a row opens the event page
// (OVNSNEventViewController).
// Its colour numbers are the preference store's interface colours, as for
// the settings screens (through the theme table the texts would be olive at
// 40% on steel blue). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "online/OVNightSkyNetwork.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

class OVNSNEventViewController;
namespace ov::kit {
class ActivityIndicator;
}

// A day's header: the weekday on the left, the date on the right.
class OVTableHeader : public ov::kit::ImageView {
 public:
  explicit OVTableHeader(ov::kit::Rect frame);
  void setLeftText(const std::string& text) { m_LeftLabel->setText(text); }
  void setRightText(const std::string& text) { m_RightLabel->setText(text); }
  const std::string& leftText() const { return m_LeftLabel->text(); }
  const std::string& rightText() const { return m_RightLabel->text(); }

 private:
  std::shared_ptr<ov::kit::Label> m_LeftLabel, m_RightLabel;
};

class OVNSNEventListViewController : public ov::kit::TableViewController {
 public:
  OVNSNEventListViewController();
  ~OVNSNEventListViewController() override;
  void loadView() override;

  void loadNSNinfo();
  void reinitList();
  void registerData(const std::vector<OVNSNEventRecord>& records);
  bool isThereDataForThisUser() const;
  int sectionCount() const { return static_cast<int>(m_NSNDataPerDay.size()); }
  const std::vector<std::vector<OVNSNEventRecord>>& days() const { return m_NSNDataPerDay; }
  const OVTableHeader* header(int section) const;
  bool isSpinning() const;
  // The label that says the event service is off and how to turn it on
  // (nullptr before the service was first found off; hidden while it is on).
  const std::shared_ptr<ov::kit::Label>& serviceOffLabel() const { return m_ServiceOffLabel; }
  const std::shared_ptr<OVNSNEventViewController>& eventPage() const { return m_EventViewController; }

  // The sky date's month, "March 2026".
  static std::string getCurrentMonth();
  // Weekday name and "MM/DD/YYYY" of a "year-month-day" text ("" when it is none).
  static std::string getDayOfWeek(const std::string& date);
  static std::string formatDate(const std::string& date);
  // Events by day in feed order; club "21" is left out.
  static std::vector<std::vector<OVNSNEventRecord>> groupByDay(const std::vector<OVNSNEventRecord>& records);

  int numberOfSections(ov::kit::TableView&) override;
  int numberOfRows(ov::kit::TableView&, int section) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return 47; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;

 private:
  void handleNotifications(const ov::Notification& n);

  std::vector<std::vector<OVNSNEventRecord>> m_NSNDataPerDay;
  std::vector<std::shared_ptr<OVTableHeader>> m_Headers;
  std::shared_ptr<OVNSNEventViewController> m_EventViewController;
  std::shared_ptr<ov::kit::ActivityIndicator> m_ActivitySpinner;
  std::shared_ptr<ov::kit::Label> m_ServiceOffLabel;
  ov::ObserverToken m_Observer;
};
