#pragma once
// The date and time chooser: wheels for month, day and year and for hour,
// minute and AM/PM showing civil time in the machine's zone; turning one
// sets the sky to that moment (time state 3). A second segmented control
// jumps to today's sunrise, sunset, the midnight that began today, or back
// to the running clock. Labels show the moment's Julian date and day of the
// year. One shared screen, so a second opening keeps what the wheels showed.

#include <memory>
#include <optional>
#include <string>

#include "core/Date_str.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/ViewController.h"
#include "ui/OVParentTableViewController.h"

namespace ov::kit {
class Label;
class StackView;
}  // namespace ov::kit
class STSegmentedControl;

class OVDateTimeViewController : public OVParentTableViewController, public ov::kit::PickerViewDelegate {
 public:
  static std::shared_ptr<OVDateTimeViewController> getObject();
  static void resetForTesting();

  OVDateTimeViewController();
  ~OVDateTimeViewController() override;
  void loadView() override;
  // At every change of the view's size: the wheels above the labels in a
  // tall view or on a tablet, beside them in a wide one.
  void viewWillLayoutSubviews();
  bool isLaidOutVertically() const;

  void resetToNow();
  // Segment 0 the date wheels, 1 the time wheels.
  void dateTimeSegmentAction(int segment);
  // 0 sunrise, 1 sunset, 2 start of today, 3 now. Today is the user's local
  // day of the running clock; its sunrise and sunset are those the Sun's
  // pane shows (PlanetsAndMoonsTable::riseSetInDay), and a day without the
  // one asked for says so in an alert, leaving the sky.
  void sunRiseSunsetSegmentAction(int segment);
  // Wheels and labels from a local record; a year the wheel lacks leaves them.
  void setDisplayToDateTime(const Date_str& local);
  void setLabels(Date_str local);
  const Date_str& currentPickerDate() const { return m_CurrentPickerDate; }

  ov::kit::PickerView& datePicker() { return *m_NewDatePicker; }
  ov::kit::PickerView& timePicker() { return *m_NewTimePicker; }
  // Sunrise, Sunset, Midnight, Now.
  STSegmentedControl& jumpControl() { return *m_SunRiseSetCustomSegControlTemplate; }
  std::string julianDateText() const;
  std::string dayOfYearText() const;

  int numberOfComponents(ov::kit::PickerView&) override;
  int numberOfRows(ov::kit::PickerView&, int component) override;
  std::string titleForRow(ov::kit::PickerView&, int row, int component) override;
  // Days the month of the wheels' date lacks are marked in colour 29.
  std::optional<ov::kit::Color> colorForRow(ov::kit::PickerView&, int row, int component) override;
  float widthForComponent(ov::kit::PickerView&, int component) override;
  void didSelectRow(ov::kit::PickerView&, int row, int component) override;

 private:
  bool twentyFourHour() const;
  void updateSystemWideDate();
  void setDatePicker(const Date_str& local);
  void setTimePicker(const Date_str& local);

  std::shared_ptr<ov::kit::PickerView> m_NewDatePicker, m_NewTimePicker;
  std::shared_ptr<ov::kit::StackView> m_StackView, m_WheelColumn, m_LabelColumn;
  std::shared_ptr<ov::kit::Label> m_JDLabel, m_JDLabelValue, m_DFSOYLabel, m_DFSOYLabelValue;
  std::shared_ptr<STSegmentedControl> m_DateTimeCustomSegControlTemplate, m_SunRiseSetCustomSegControlTemplate;
  Date_str m_CurrentPickerDate;
  std::string m_Months[12];
};
