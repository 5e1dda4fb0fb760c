#pragma once
// The astronomy-club event screens: the news manager presents the event list
// for "showNSNList" (pushed on the phone's navigation controller, in a
// floating window otherwise); the list groups the feed's events by day under
// headers of weekday and date; a row opens the event page, whose "Event page"
// button hands the event's web address (http or https only) to the desktop.
// The page's map button stays hidden; gotoMapPage is its action.

#include <memory>
#include <string>
#include <vector>

#include "online/OVNightSkyNetwork.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

class OVDraggable;
namespace ov::kit {
class ActivityIndicator;
class Button;
class NavigationController;
class ScrollView;
}  // namespace ov::kit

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

class OVNewsManager {
 public:
  static OVNewsManager& getObject();
  // Fills the display manager's news slot.
  static void registerSlots();
  static void resetForTesting();

  OVNewsManager();
  ~OVNewsManager();
  void showNSNNews(const std::shared_ptr<ov::kit::View>& parent, ov::kit::NavigationController* nav);
  const std::shared_ptr<OVNSNEventListViewController>& list() const { return m_NSNViewController; }
  // The floating window of the tablet layout (nothing before its first showing).
  OVDraggable* draggable() const { return m_Draggable.get(); }
  std::shared_ptr<ov::kit::View> getBestView();

 private:
  void initRootController();
  void handleNotifications(const ov::Notification& n);

  std::shared_ptr<OVNSNEventListViewController> m_NSNViewController;
  std::unique_ptr<OVDraggable> m_Draggable;
  bool m_FadedDueToClearWindows = false;
  ov::ObserverToken m_Observer;
};
