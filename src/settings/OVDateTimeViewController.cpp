/*
 * Lets the user turn date and time wheels or jump to sunrise, sunset, midnight or now, and shows
 * the Julian date and day of year. The shared state is m_CurrentPickerDate, in local civil time,
 * while the sky clock counts UT seconds from 1970. A turned wheel goes through didSelectRow to
 * that date, the clock and the labels; a time set elsewhere arrives as a notification and goes
 * through setDisplayToDateTime to the wheels. The jumps first return to now, then set clock and
 * wheels themselves.
 */
#include "settings/OVDateTimeViewController.h"

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVRiseSet.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Label.h"
#include "platform/kit/StackView.h"
#include "settings/OVChooserStyle.h"
#include "settings/OVDateTimeWheels.h"
#include "ui/STSegmentedControl.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;
namespace W = OVDateTimeWheels;

namespace {

constexpr double kJulianDateOfUnixEpoch = 2440587.5;  // 1970 January 1, 0h UT

Date_str nowLocal() { return W::localRecordOf(ov::Clock::current().wallTime()); }

}  // namespace

std::shared_ptr<OVDateTimeViewController> OVDateTimeViewController::getObject() {
  return ov::Singleton<OVDateTimeViewController>::getShared();
}

void OVDateTimeViewController::resetForTesting() { ov::Singleton<OVDateTimeViewController>::reset(); }

OVDateTimeViewController::OVDateTimeViewController() {
  setTitle(ov::localized("Time/Date"));
  // Only the month's short name is taken from each sample date, so the year does not matter; noon
  // on the 15th keeps a time zone shift from reaching a neighbouring month.
  for (int m = 0; m < 12; ++m) {
    ov::CalendarFields f;
    f.year = 2001;
    f.month = m + 1;
    f.day = 15;
    f.hour = 12;
    m_Months[m] = ov::DateTime::format(ov::DateTime::fromGmtFields(f), "%b", true);
  }
}

// The observer registered in loadView captures this, so it must be gone before the object is.
OVDateTimeViewController::~OVDateTimeViewController() { ov::NotificationCenter::defaultCenter().removeObserver(this); }

bool OVDateTimeViewController::twentyFourHour() const { return OVPrefs::getObject().isSessionOn(OVSession24HourClock); }

void OVDateTimeViewController::loadView() {
  m_View = OVChooserStyle::layoutView(Rect{0, 0, 320, 520}, [this] { viewWillLayoutSubviews(); });
  m_View->setBackgroundColor(prefsColor(34, Color::black()));
  m_StackView = std::make_shared<StackView>(Rect{0, 0, 320, 520}, StackView::Axis::Vertical);
  m_StackView->setAutoresizingMask(FlexibleSize);
  m_StackView->setSpacing(8);
  m_View->addSubview(m_StackView);
  // The wheels and the labels with the jumps: one above the other, or side
  // by side in a wide view.
  m_WheelColumn = std::make_shared<StackView>(Rect{0, 0, 320, 260}, StackView::Axis::Vertical);
  m_WheelColumn->setSpacing(8);
  m_LabelColumn = std::make_shared<StackView>(Rect{0, 0, 320, 120}, StackView::Axis::Vertical);
  m_LabelColumn->setSpacing(8);

  m_DateTimeCustomSegControlTemplate = STSegmentedControl::newSegmentedControl(
      [this](Control& c) {
        dateTimeSegmentAction(static_cast<int>(static_cast<STSegmentedControl&>(c).selectedSegmentIndex()));
      },
      Rect{8, 0, 304, STSegmentedControl::kHeight}, -1, {ov::localized("Date"), ov::localized("Time")});
  m_WheelColumn->addArrangedSubview(m_DateTimeCustomSegControlTemplate);
  m_NewDatePicker = OVChooserStyle::addWheels(*m_WheelColumn, W::kRowHeight);
  m_NewTimePicker = OVChooserStyle::addWheels(*m_WheelColumn, W::kRowHeight);
  m_NewDatePicker->setDelegate(this);
  m_NewTimePicker->setDelegate(this);
  // One picker shows at a time, the date first; dateTimeSegmentAction exchanges them.
  m_NewTimePicker->setHidden(true);

  // Caption and value are references to members, so the labels made here can be filled later by
  // setLabels. The value stretches with the row and shrinks its text to fit a narrow column.
  auto labelRow = [&](std::shared_ptr<Label>& caption, std::shared_ptr<Label>& value, const char* text) {
    auto row = std::make_shared<View>(Rect{0, 0, 320, 26});
    caption = std::make_shared<Label>(Rect{8, 2, 110, 22});
    caption->setText(ov::localized(text));
    caption->setTextColor(prefsColor(14, Color::white(1)));
    value = std::make_shared<Label>(Rect{118, 2, 194, 22});
    value->setAutoresizingMask(FlexibleWidth);
    value->setAdjustsFontSizeToFitWidth(true, 0.6f);
    row->setAutoresizingMask(FlexibleWidth);
    value->setTextColor(prefsColor(3, Color::white(1)));
    row->addSubview(caption);
    row->addSubview(value);
    m_LabelColumn->addArrangedSubview(row);
  };
  labelRow(m_JDLabel, m_JDLabelValue, "Julian Date");
  labelRow(m_DFSOYLabel, m_DFSOYLabelValue, "Day of Year");

  m_SunRiseSetCustomSegControlTemplate = STSegmentedControl::newSegmentedControl(
      [this](Control& c) {
        const auto s = static_cast<STSegmentedControl&>(c).selectedSegmentIndex();
        // A negative index means no segment, so no jump is made.
        if (s >= 0) sunRiseSunsetSegmentAction(static_cast<int>(s));
      },
      Rect{8, 0, 304, STSegmentedControl::kHeight}, -1,
      {ov::localized("Sunrise"), ov::localized("Sunset"), ov::localized("Midnight"), ov::localized("Now")});
  // The jumps are actions and not a state, so no segment stays selected after a tap.
  m_SunRiseSetCustomSegControlTemplate->setMomentary(true);
  m_LabelColumn->addArrangedSubview(m_SunRiseSetCustomSegControlTemplate);
  m_StackView->addArrangedSubview(m_WheelColumn);
  m_StackView->addArrangedSubview(m_LabelColumn);
  viewWillLayoutSubviews();

  namespace N = OVNotificationName;
  ov::NotificationCenter::defaultCenter().addObserver(
      this, {std::string(N::timeChangedManually), "timeToNow", "orientationChanged"},
      [this](const ov::Notification& n) {
        // A post that names this controller as its sender is skipped, so its own change does not
        // turn its wheels again.
        if (n.name != OVNotificationName::timeChangedManually || n.object == this) return;
        // The clock keeps UT; the wheels show local civil time.
        setDisplayToDateTime(W::localRecordOf(getSkyDate().seconds));
      });
  m_CurrentPickerDate = nowLocal();
  setLabels(m_CurrentPickerDate);
  // Stands last because it turns the wheels and fills the labels made above. Loading the view
  // therefore also puts the sky back to real time.
  resetToNow();
}

void OVDateTimeViewController::viewWillLayoutSubviews() {
  // The layout hook belongs to the outermost view, which exists before the stack does.
  if (!m_StackView) return;
  // A view of 320 by 520 stacks the columns and one of 568 by 320 puts them side by side; a tablet
  // stacks them at either shape.
  const bool vertical = getLayoutClass(true) == OVDeviceClassTablet || m_View->width() < m_View->height();
  OVChooserStyle::arrangeColumns(*m_StackView, {m_WheelColumn.get(), m_LabelColumn.get()}, vertical);
}

bool OVDateTimeViewController::isLaidOutVertically() const {  // offered
  return m_StackView && m_StackView->axis() == StackView::Axis::Vertical;
}

void OVDateTimeViewController::resetToNow() {
  // Called for its effect and not its result: the view must be loaded before the wheels and labels
  // below are used.
  view();
  m_CurrentPickerDate = nowLocal();
  setLabels(m_CurrentPickerDate);
  setDisplayToDateTime(m_CurrentPickerDate);
  OVPrefs::getObject().setTimeState(OVTimeStateRealTime);
  OVSupervisor::getObject().updateTime();
}

void OVDateTimeViewController::dateTimeSegmentAction(int segment) {
  if (segment != 0 && segment != 1) return;
  m_NewDatePicker->setHidden(segment != 0);
  m_NewTimePicker->setHidden(segment != 1);
  // The visible picker has changed, so the column is laid out afresh.
  m_WheelColumn->arrange();
}

void OVDateTimeViewController::sunRiseSunsetSegmentAction(int segment) {
  // The jumps count from today and not from the date on the wheels; back at now, the sky date read
  // below is today's.
  resetToNow();
  if (segment == 3) {
    OVPrefs::getObject().setTimeState(OVTimeStateRealTime);
  } else if (segment >= 0 && segment <= 2) {
    Date_str sky;
    getSkyDateStr(sky);
    // Today is the user's local day, from the midnight that began it.
    const double day = localDayStart(getJulianDate(sky) + sky.sec / 86400.0);
    // Midnight, segment 2, leaves this at 0 and so lands on the start of the day.
    double hours = 0;  // after that midnight
    if (segment == 0 || segment == 1) {
      // The Sun's rise and set of that day as its pane shows them: its
      // upper limb on the horizon, its place followed through the day.
      const DayRiseSet events = PlanetsAndMoonsTable::riseSetInDay(day, localDayEnd(day), currentObserver(), "sun", "");
      std::string riseText, setText;
      float rise = -1, set = -1;
      OVUtilsAngle::getRiseSetFormatted(day, events, riseText, setText, &rise, &set);
      setSunRiseSetTimes(rise, set);
      hours = segment == 0 ? events.rise : events.set;
      // The test is a negated range because NaN fails every comparison: written as hours < 0 ||
      // hours >= 48 it would let a missing event through to the clock.
      if (!(hours >= 0 && hours < 48)) {
        // Polar day or night, or a day that has only the other event
        // (the Sun sets after midnight and rises again before the next).
        const bool crosses = !std::isnan(events.rise) || !std::isnan(events.set);
        const bool stays = events.rise == kRiseAlwaysVisible || events.rise == kRiseNeverVisible;
        const char* text = stays || !crosses ? "The Sun does not rise or set here today."
                           : segment == 0    ? "The Sun does not rise here today."
                                             : "The Sun does not set here today.";
        OVError::alert(ov::localized(text), ov::localized("OK"));
        // The sky stays at now, where resetToNow put it, and no change is posted from here.
        return;
      }
    }
    // The sky keeps the event's second (the day's start, a Julian date, is
    // a whole second but for its rounding); the wheels show its minute.
    const double moment = std::round((day - kJulianDateOfUnixEpoch) * 86400.0 + hours * 3600.0);
    setSkyDate(ov::Date{moment}, OVTimeStateSetTime);
    m_CurrentPickerDate = W::localRecordOf(moment);
    m_CurrentPickerDate.sec = 0;
    setLabels(m_CurrentPickerDate);
    setDisplayToDateTime(m_CurrentPickerDate);
  } else {
    return;
  }
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsWhenWhereChanged,
                                               ov::Dict{{OVNotificationKey::whenWhereChanged, ov::Value(2)}});
}

void OVDateTimeViewController::setDisplayToDateTime(const Date_str& local) {
  // A year the wheel lacks changes nothing at all, so the kept date, the wheels and the labels
  // still agree with one another.
  if (!W::yearOnWheel(local)) return;
  // Set before the wheels turn, because colorForRow reads the month and year from it.
  m_CurrentPickerDate = local;
  setTimePicker(local);
  setDatePicker(local);
  setLabels(local);
}

void OVDateTimeViewController::setDatePicker(const Date_str& local) {
  // Only the three date rows are used here, so the AM/PM row is passed as a plain 0.
  const W::Rows rows = W::rowsFor(local, twentyFourHour(), 0);
  m_NewDatePicker->selectRow(rows[W::Month], 0, true);
  m_NewDatePicker->selectRow(rows[W::Day], 1, true);
  m_NewDatePicker->selectRow(rows[W::Year], 2, true);
  // Another month or year may change which days are drawn in the dimmed colour.
  m_NewDatePicker->setNeedsDisplay();
}

void OVDateTimeViewController::setTimePicker(const Date_str& local) {
  // The AM/PM row now selected is handed on, with a negative row, meaning no selection, raised to
  // 0.
  const W::Rows rows = W::rowsFor(local, twentyFourHour(), std::max(0, m_NewTimePicker->selectedRow(2)));
  m_NewTimePicker->selectRow(rows[W::Hour], 0, true);
  m_NewTimePicker->selectRow(rows[W::Minute], 1, true);
  m_NewTimePicker->selectRow(rows[W::AMPM], 2, true);
}

// Taken by value, so the seconds are dropped from this copy only; the labels then match the
// wheels, which stop at minutes.
void OVDateTimeViewController::setLabels(Date_str local) {
  local.sec = 0;
  if (!m_JDLabelValue) return;
  m_JDLabelValue->setText(W::julianDateLabel(local));
  m_DFSOYLabelValue->setText(W::dayOfYearLabel(local));
}

std::string OVDateTimeViewController::julianDateText() const {  // offered
  return m_JDLabelValue ? m_JDLabelValue->text() : "";
}
std::string OVDateTimeViewController::dayOfYearText() const {  // offered
  return m_DFSOYLabelValue ? m_DFSOYLabelValue->text() : "";
}

void OVDateTimeViewController::updateSystemWideDate() {
  // The local wheel time is turned into the clock's UT seconds, and the state records a set time
  // in place of real time.
  setSkyDate(ov::Date{W::momentOfLocal(m_CurrentPickerDate)}, OVTimeStateSetTime);
}

int OVDateTimeViewController::numberOfComponents(PickerView& p) {
  return &p == m_NewDatePicker.get() || &p == m_NewTimePicker.get() ? 3 : 0;
}

int OVDateTimeViewController::numberOfRows(PickerView& p, int component) {
  static constexpr int kDate[3] = {W::kMonthRows, W::kDayRows, W::kYearRows};
  static constexpr int kTime[3] = {W::kHourRows, W::kMinuteRows, W::kAMPMRows};
  if (component < 0 || component > 2) return 0;
  return &p == m_NewDatePicker.get() ? kDate[component] : kTime[component];
}

std::string OVDateTimeViewController::titleForRow(PickerView& p, int row, int component) {
  if (&p == m_NewDatePicker.get()) {
    // Months and days repeat down their wheels: month row 14 gives index 2, March, and day row 31
    // gives 1 again. The year wheel does not repeat and counts up from kBaseYear.
    if (component == 0) return m_Months[row % 12];
    if (component == 1) return std::to_string(row % 31 + 1);
    return std::to_string(row + W::kBaseYear);
  }
  if (component == 0) return W::hourTitle(row, twentyFourHour());
  if (component == 1) return W::minuteTitle(row);
  return ov::localized(row % 2 ? "PM" : "AM");
}

std::optional<Color> OVDateTimeViewController::colorForRow(PickerView& p, int row, int component) {
  if (&p != m_NewDatePicker.get() || component != 1) return std::nullopt;
  // The row's remainder counts from zero: in a 28-day February, 27 is the 28th and keeps the
  // default colour, while 28 to 30, the 29th to 31st, are dimmed.
  if (row % 31 < W::daysInMonth(m_CurrentPickerDate.year, m_CurrentPickerDate.month)) return std::nullopt;
  return prefsColor(29, Color::rgba(0.5f, 0.5f, 0.5f));
}

float OVDateTimeViewController::widthForComponent(PickerView& p, int component) {
  static constexpr float kDate[3] = {70, 45, 80};
  static constexpr float kTime[3] = {70, 45, 50};
  if (component < 0 || component > 2) return 0;
  // With a 24-hour clock the AM/PM column shrinks to nothing but stays a component, so the
  // component numbers hold in both modes.
  if (&p == m_NewTimePicker.get()) return component == 2 && twentyFourHour() ? 0 : kTime[component];
  return kDate[component];
}

void OVDateTimeViewController::didSelectRow(PickerView& p, int, int) {
  // All six rows are read whichever wheel moved, in the order of the W indices, so turned sees the
  // whole state.
  const W::Rows rows{m_NewDatePicker->selectedRow(0), m_NewDatePicker->selectedRow(1),
                     m_NewDatePicker->selectedRow(2), m_NewTimePicker->selectedRow(0),
                     m_NewTimePicker->selectedRow(1), std::max(0, m_NewTimePicker->selectedRow(2))};
  const bool dateWheel = &p == m_NewDatePicker.get();
  m_CurrentPickerDate = W::turned(m_CurrentPickerDate, rows, dateWheel, twentyFourHour());
  // A day the month lacks is not taken: the wheel goes back to the kept one.
  if (dateWheel && rows[W::Day] % 31 + 1 != m_CurrentPickerDate.day)
    m_NewDatePicker->selectRow(m_CurrentPickerDate.day - 1, 1, true);
  m_NewDatePicker->setNeedsDisplay();  // the days the month lacks
  updateSystemWideDate();
  setLabels(m_CurrentPickerDate);
  // Posted after the clock is set, so a listener that reads the sky date gets the new moment.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsWhenWhereChanged);
}
