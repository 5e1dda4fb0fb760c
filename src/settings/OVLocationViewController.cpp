/*
 * Keeps the panels, the wheels and the preference store in step for two position sources. loadView
 * builds the screen and setActiveDomain fills it from the store; after that, a checked panel goes
 * through domainSelected to useCoordinates, which switches the source, saves and announces it. A
 * turned wheel goes through didSelectRow to saveCoordinates, and on to useCoordinates only when
 * the fixed source is in use. Stored positions are in radians and the wheels work in degrees, so
 * values are converted at each crossing.
 */
#include "settings/OVLocationViewController.h"

#include <cstdio>

#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/CheckBox.h"
#include "platform/kit/Label.h"
#include "platform/kit/StackView.h"
#include "settings/OVChooserStyle.h"
#include "settings/OVLocationWheels.h"
#include "ui/STSegmentedControl.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;
namespace W = OVLocationWheels;

namespace {

constexpr int kGPSCode = 1;  // the GPS panel; its position is the sensors' fix (slot 96)
// Doubles as the store slot: saveCoordinates passes the panel's code to setLatLong, so wheel edits
// land in the away place.
constexpr int kFixedCode = OVLocationAway;

// What a position change needs to outlive a crash: both stores written.
void saveNow() {
  OVPrefs::getObject().savePrefs();
  ov::UserDefaults::standard().synchronize();
}

// The stored place the Fixed source stands for: the away place once the
// user set one (flag 110: the wheels or the city chooser), else the home
// place a first start stores from the time zone.
int fixedSlot() { return OVPrefs::getObject().isOn(OVPrefFlag::FixedLocation) ? OVLocationAway : OVLocationHome; }

void fixedPlace(float& lat, float& lon) { OVPrefs::getObject().getLatLong(fixedSlot(), lat, lon, nullptr); }

}  // namespace

std::shared_ptr<OVLocationViewController> OVLocationViewController::getObject() {
  return ov::Singleton<OVLocationViewController>::getShared();
}

void OVLocationViewController::resetForTesting() { ov::Singleton<OVLocationViewController>::reset(); }

OVLocationViewController::OVLocationViewController() { setTitle(ov::localized("Location")); }

void OVLocationViewController::loadView() {
  // The callback is in place before the stack view exists, which is why viewWillLayoutSubviews
  // checks m_StackView first.
  m_View = OVChooserStyle::layoutView(Rect{0, 0, 320, 480}, [this] { viewWillLayoutSubviews(); });
  m_View->setBackgroundColor(prefsColor(34, Color::black()));
  m_StackView = std::make_shared<StackView>(Rect{0, 0, 320, 480}, StackView::Axis::Vertical);
  m_StackView->setAutoresizingMask(FlexibleSize);
  m_StackView->setSpacing(8);
  m_View->addSubview(m_StackView);
  // The sources and the wheels: one above the other, or side by side in a wide view.
  m_SourceColumn = std::make_shared<StackView>(Rect{0, 0, 320, 200}, StackView::Axis::Vertical);
  m_SourceColumn->setSpacing(8);
  m_WheelColumn = std::make_shared<StackView>(Rect{0, 0, 320, 260}, StackView::Axis::Vertical);
  m_WheelColumn->setSpacing(8);

  auto usingRow = std::make_shared<View>(Rect{0, 0, 320, 30});
  m_UsingTitle = std::make_shared<Label>(Rect{8, 3, 90, 24});
  m_UsingTitle->setText(ov::localized("Using"));
  m_UsingTitle->setTextColor(prefsColor(14, Color::white(1)));
  m_UsingText = std::make_shared<Label>(Rect{100, 3, 200, 24});
  m_UsingText->setTextColor(prefsColor(3, Color::white(1)));
  usingRow->addSubview(m_UsingTitle);
  usingRow->addSubview(m_UsingText);
  m_SourceColumn->addArrangedSubview(usingRow);

  m_LatLongSegControl = STSegmentedControl::newSegmentedControl(
      [this](Control& c) {
        selectPicker(static_cast<int>(static_cast<STSegmentedControl&>(c).selectedSegmentIndex()));
      },
      Rect{8, 0, 304, STSegmentedControl::kHeight}, -1, {ov::localized("Latitude"), ov::localized("Longitude")});
  m_WheelColumn->addArrangedSubview(m_LatLongSegControl);
  // The order matters: createDomains ends in setActiveDomain, which writes the wheels and
  // m_UsingText, so both must exist by then.
  createPicker();
  createDomains();
  m_StackView->addArrangedSubview(m_SourceColumn);
  m_StackView->addArrangedSubview(m_WheelColumn);
  viewWillLayoutSubviews();
}

void OVLocationViewController::createPicker() {
  m_LatPickerView = OVChooserStyle::addWheels(*m_WheelColumn, kRowHeight);
  m_LongPickerView = OVChooserStyle::addWheels(*m_WheelColumn, kRowHeight);
  m_LatPickerView->setDelegate(this);
  m_LongPickerView->setDelegate(this);
  m_LongPickerView->setHidden(true);
  // Null stands for the opening state, in which the latitude wheels show though no segment has
  // been picked; selectPicker relies on this.
  m_CurrentPicker = nullptr;
}

void OVLocationViewController::createDomains() {
  m_GPSDomain = std::make_shared<OVLocationDomainPanelViewController>();
  m_FixedDomain = std::make_shared<OVLocationDomainPanelViewController>();
  m_GPSDomain->setDomain(ov::localized("GPS"), kGPSCode);
  m_FixedDomain->setDomain(ov::localized("Fixed"), kFixedCode);
  for (auto* panel : {m_GPSDomain.get(), m_FixedDomain.get()}) {
    panel->setDelegate(this);
    m_SourceColumn->addArrangedSubview(panel->view());
  }
  setActiveDomain();
}

void OVLocationViewController::setActiveDomain() {
  // Showing the screen changes nothing: the panel of the source in use is
  // checked and the wheels show the fixed place (whichever source is in use).
  float lat = 0, lon = 0;
  fixedPlace(lat, lon);
  // The store holds radians: 0.5 becomes about 28.65 degrees before the rows are worked out.
  setPickerValues(lat * kDegreesPerRadian, lon * kDegreesPerRadian);
  markActive(OVPrefs::getObject().isOn(OVPrefFlag::UseDevicePosition) ? *m_GPSDomain : *m_FixedDomain);
  refreshLabels();
}

void OVLocationViewController::markActive(OVLocationDomainPanelViewController& panel) {
  // A bare pointer is enough, since the screen's own shared pointers keep both panels alive.
  m_CurrentDomain = &panel;
  // Both boxes are cleared before the chosen one is set, so exactly one ends up checked, even
  // after a tap that cleared the box of the source in use.
  m_GPSDomain->setActiveState(false);
  m_FixedDomain->setActiveState(false);
  panel.setActiveState(true);
  m_WhichDomain = panel.getDomainName();
}

void OVLocationViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  // Loads the view if needed; setActiveDomain dereferences the panels and wheels that loadView
  // makes.
  view();
  // The source may have changed elsewhere (the city chooser) since the last showing.
  setActiveDomain();
}

void OVLocationViewController::viewWillLayoutSubviews() {
  if (!m_StackView) return;
  // A 320 by 480 view stacks the columns and a 480 by 320 one sets them side by side; a square
  // view counts as wide, and a tablet stacks at any size.
  const bool vertical = getLayoutClass(true) == OVDeviceClassTablet || m_View->width() < m_View->height();
  OVChooserStyle::arrangeColumns(*m_StackView, {m_SourceColumn.get(), m_WheelColumn.get()}, vertical);
}

bool OVLocationViewController::isLaidOutVertically() const {  // offered
  return m_StackView && m_StackView->axis() == StackView::Axis::Vertical;
}

void OVLocationViewController::viewWillDisappear(bool) {
  // Runs at every departure, whether or not anything was changed; the stores are written before
  // observers are told.
  saveNow();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::locationChanged);
}

void OVLocationViewController::selectPicker(int segment) {
  PickerView* next = segment == 0 ? m_LatPickerView.get() : segment == 1 ? m_LongPickerView.get() : nullptr;
  // With no picker recorded, the latitude wheels may be the ones showing, so they are the ones
  // hidden. First tap on Longitude: m_CurrentPicker is null, latitude hides, longitude shows.
  // Picking the segment already showing hides and shows the same wheels, and a segment other than
  // 0 or 1 leaves both hidden.
  if (m_CurrentPicker)
    m_CurrentPicker->setHidden(true);
  else
    m_LatPickerView->setHidden(true);
  if (next) next->setHidden(false);
  m_CurrentPicker = next;
  m_WheelColumn->arrange();
}

void OVLocationViewController::domainSelected(OVLocationDomainPanelViewController& panel) {
  markActive(panel);
  useCoordinates(panel);
}

void OVLocationViewController::useCoordinates(OVLocationDomainPanelViewController& panel) {
  // The user chose this source: it becomes the one in use. The places
  // themselves and the city that names the fixed one stay as stored, so
  // checking GPS and then Fixed again comes back to the same place.
  OVPrefs& prefs = OVPrefs::getObject();
  float lat = 0, lon = 0;
  // Choosing the fixed source also resets the wheels to the stored place; choosing GPS leaves them
  // alone, since they show the fixed place whichever source is in use.
  if (panel.getDomainCode() == kFixedCode) {
    fixedPlace(lat, lon);
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    setPickerValues(lat * kDegreesPerRadian, lon * kDegreesPerRadian);
  } else {
    prefs.getLatLong(OVLocationDevice, lat, lon, nullptr);
    prefs.turnOn(OVPrefFlag::UseDevicePosition);
  }
  panel.setCoordinateText(OVUtilsAngle::latLongString(lat, lon));
  // The flag is set and both stores are written before the post, so an observer that reads the
  // preferences finds the new source.
  saveNow();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::locationChanged);
  m_WhichDomain = panel.getDomainName();
  refreshLabels();
}

void OVLocationViewController::saveCoordinates(OVLocationDomainPanelViewController& panel) {
  double lat = 0, lon = 0;
  // Both sets of wheels are read, the hidden one too, so turning latitude also stores the
  // longitude that its wheels hold.
  getCurrentPickerValues(lat, lon);
  OVPrefs::getObject().setLatLong(panel.getDomainCode(), static_cast<float>(lat / kDegreesPerRadian),
                                  static_cast<float>(lon / kDegreesPerRadian), std::nullopt);
  saveNow();
}

void OVLocationViewController::getCurrentPickerValues(double& lat, double& longt) const {
  auto rows = [](const PickerView& p) {
    return OVLocationWheelRows{p.selectedRow(0), p.selectedRow(1), p.selectedRow(2)};
  };
  lat = W::valueOf(rows(*m_LatPickerView), false);
  longt = W::valueOf(rows(*m_LongPickerView), true);
}

void OVLocationViewController::setPickerValues(double lat, double longt) {
  auto select = [](PickerView& p, const OVLocationWheelRows& r) {
    p.selectRow(r.degrees, 0, false);
    p.selectRow(r.minutes, 1, false);
    p.selectRow(r.hemisphere, 2, false);
  };
  select(*m_LatPickerView, W::rowsFor(lat, false));
  select(*m_LongPickerView, W::rowsFor(longt, true));
}

std::string OVLocationViewController::usingText() const { return m_UsingText ? m_UsingText->text() : ""; }  // offered

void OVLocationViewController::refreshLabels() {
  OVPrefs& prefs = OVPrefs::getObject();
  m_UsingText->setText(prefs.isOn(OVPrefFlag::UseDevicePosition) ? ov::localized("GPS") : ov::localized("Fixed"));
  float lat = 0, lon = 0;
  prefs.getLatLong(OVLocationDevice, lat, lon, nullptr);
  m_GPSDomain->setCoordinateText(OVUtilsAngle::latLongString(lat, lon));
  fixedPlace(lat, lon);
  m_FixedDomain->setCoordinateText(OVUtilsAngle::latLongString(lat, lon));
}

int OVLocationViewController::numberOfComponents(PickerView& p) {
  return &p == m_LatPickerView.get() || &p == m_LongPickerView.get() ? 3 : 0;
}

int OVLocationViewController::numberOfRows(PickerView& p, int component) {
  switch (component) {
    case 0: return isLongitude(p) ? W::kLongitudeDegreeRows : W::kLatitudeDegreeRows;
    case 1: return W::kMinuteRows;
    case 2: return 2;
    default: return 0;
  }
}

std::string OVLocationViewController::titleForRow(PickerView& p, int row, int component) {
  // Latitude row 227 reads 227 % 91 = 45 and minute row 125 reads 125 % 60 = 05; the reduction
  // must match valueOf, or the stored angle would differ from the one shown.
  if (component == 0) return std::to_string(row % W::degreeValues(isLongitude(p))) + "\u02DA";
  if (component == 1) {
    char text[8];
    std::snprintf(text, sizeof text, "%.2d", row % 60);
    return text;
  }
  static const char* const kLat[2] = {"north", "south"};
  static const char* const kLong[2] = {"east", "west"};
  return ov::localized((isLongitude(p) ? kLong : kLat)[row % 2]);
}

float OVLocationViewController::widthForComponent(PickerView&, int component) {
  static constexpr float kWidths[3] = {70, 55, 80};
  return component >= 0 && component < 3 ? kWidths[component] : 0;
}

void OVLocationViewController::didSelectRow(PickerView&, int, int) {
  // The edit always goes to the fixed place. With GPS in use it ends there and the position in use
  // stays as it is; otherwise useCoordinates announces the new place and sets the wheels from the
  // store, which also returns them to their middle cycles, away from the ends.
  saveCoordinates(*m_FixedDomain);
  if (!OVPrefs::getObject().isOn(OVPrefFlag::UseDevicePosition)) useCoordinates(*m_FixedDomain);
}
