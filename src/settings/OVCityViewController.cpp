/*
 * Sorts the place indices into seven sections and shows them in a table that narrows as the user
 * types. The constructor builds m_All once; setFilterText folds the text and refills m_Shown by
 * way of m_Scratch, and the table callbacks take their rows from m_Shown. A tapped row is kept as
 * a place index while a question is asked, and only the answer Yes stores that place, saves it and
 * announces the change. The place list is held by reference, so it must outlive the controller.
 */
#include "settings/OVCityViewController.h"

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Label.h"
#include "platform/sensors/TownList.h"
#include "settings/OVChooserStyle.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;

namespace {

// This is also Antarctica's number in PlaceRegion; the section is free because the constructor
// moves Antarctica's places to the Pacific.
constexpr int kObservatorySection = 6;
// The first six follow the numbers of PlaceRegion, because a region's number is used directly as
// its section index.
const char* const kHeaders[OVCityViewController::kSections] = {
    "Africa", "Asia", "Europe", "North America", "Pacific", "South America", "Major Observatories"};

}  // namespace

OVCityViewController::OVCityViewController() : OVCityViewController(ov::TownList::builtIn()) {}

OVCityViewController::OVCityViewController(const ov::TownList& places) : m_Places(places) {
  setTitle(ov::localized("City"));
  // Observatories in their own section; Antarctica's few places (if any) with the Pacific's.
  for (uint32_t i = 0; i < places.size(); ++i) {
    int section = static_cast<int>(places.region(i));
    // The observatory test comes first, so an observatory in Antarctica is listed with the
    // observatories and not with the Pacific.
    if (places.isObservatory(i))
      section = kObservatorySection;
    else if (places.region(i) == ov::PlaceRegion::Antarctica)
      section = static_cast<int>(ov::PlaceRegion::Pacific);
    m_All[section].push_back(i);
  }
  for (auto& section : m_All) {
    // Equal search keys fall back to the place index, which fixes their order although std::sort
    // is not stable.
    std::sort(section.begin(), section.end(), [&](uint32_t a, uint32_t b) {
      const auto ka = places.searchKey(a), kb = places.searchKey(b);
      return ka != kb ? ka < kb : a < b;
    });
  }
  m_Shown = m_All;
  // A filter result is never longer than its whole section, so both vectors get that capacity;
  // setFilterText swaps them, and either may be the next to be filled.
  for (size_t s = 0; s < m_Scratch.size(); ++s) {
    m_Scratch[s].reserve(m_All[s].size());
    m_Shown[s].reserve(m_All[s].size());
  }
}

void OVCityViewController::loadView() {
  m_View = std::make_shared<View>(Rect{0, 0, 320, 480});
  m_View->setBackgroundColor(prefsColor(5, Color::black()));
  m_SearchField = std::make_shared<TextField>(Rect{8, 6, 304, kFieldHeight - 12});
  m_SearchField->setPlaceholder(ov::localized("Search"));
  m_SearchField->setShowsClearButton(true);
  m_SearchField->setBackgroundColor(Color::white(1));
  m_SearchField->setAutoresizingMask(FlexibleWidth);
  m_SearchField->addTarget(ControlEvent::ValueChanged,
                           [this](Control& c) { setFilterText(static_cast<TextField&>(c).text()); });
  m_TableView = std::make_shared<TableView>(Rect{0, kFieldHeight, 320, 480 - kFieldHeight});
  m_TableView->setAutoresizingMask(FlexibleSize);
  m_TableView->setSeparatorColor(Color::clear());
  m_TableView->setBackgroundColor(prefsColor(5, Color::black()));
  m_TableView->setHeaderTextColor(prefsColor(3, Color::white(1)));
  m_TableView->setHeaderBackgroundColor(prefsColor(1, Color::white(0.2f)));
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  m_View->addSubview(m_SearchField);
  m_View->addSubview(m_TableView);
  // Every place shows before anything is typed.
  m_TableView->reloadData();
  refreshTitle();
}

void OVCityViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  refreshTitle();
}

void OVCityViewController::refreshTitle() {
  float lat = 0, lon = 0;
  std::string city;
  OVPrefs::getObject().getLatLong(OVLocationAway, lat, lon, &city);
  setTitle(city.empty() ? ov::localized("City") : city);
}

void OVCityViewController::setFilterText(const std::string& text) {
  m_Query = text;
  // A copy is needed because foldQuery overwrites m_Folded.
  const std::string before = m_Folded;
  m_Places.foldQuery(text, m_Folded);
  // Text that folds to the same query, such as one differing only in case, keeps the rows and the
  // scroll position.
  if (m_Folded == before) return;
  // A query that only grows keeps a subset of the last results: search those.
  const bool narrows = m_Folded.compare(0, before.size(), before) == 0;
  for (int s = 0; s < kSections; ++s) {
    // The result needs a vector of its own: filter clears its output first, and m_Shown may be the
    // input.
    m_Places.filter(m_Folded, narrows ? &m_Shown[s] : &m_All[s], m_Scratch[s]);
    m_Shown[s].swap(m_Scratch[s]);
  }
  if (m_TableView) {
    m_TableView->setContentOffset({0, 0});
    m_TableView->reloadData();
  }
}

int OVCityViewController::numberOfRows(TableView&, int section) {
  return section >= 0 && section < kSections ? static_cast<int>(m_Shown[section].size()) : 0;
}

TableViewCell::Ptr OVCityViewController::cellForRow(TableView& table, IndexPath path) {
  TableViewCell::Ptr cell = table.dequeueReusableCell("Cell");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
  cell->textLabel().setText(std::string(m_Places.displayName(placeAt(path))));
  cell->textLabel().setTextColor(prefsColor(18, Color::white(1)));
  cell->setSelectionShown(false);
  cell->setBackgroundColor(prefsColor(33, Color::clear()));
  return cell;
}

std::string OVCityViewController::titleForHeader(TableView&, int section) {
  if (section < 0 || section >= kSections || m_Shown[section].empty()) return {};
  return ov::localized(kHeaders[section]);
}

void OVCityViewController::didSelectRow(TableView&, IndexPath path) {
  // The place index is kept rather than the row, since a row stands for another place once the
  // filter changes.
  m_SelectedCity = static_cast<int>(placeAt(path));
  m_SearchField->resignFirstResponder();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::dismissPopover);
  const std::string message = ov::localized("Do you want to change your location to") + " " +
                              std::string(m_Places.displayName(m_SelectedCity)) + "?";
  // The answer can arrive after the controller is gone; the weak pointer detects that without
  // keeping the controller alive.
  std::weak_ptr<ViewController> self = weak_from_this();
  OVError::alertTwoButtons(this, getAppName(), message, ov::localized("Yes"), ov::localized("No"),
                           [this, self](const std::string& pressed) {
                             if (self.expired()) return;
                             // The buttons are told apart by their localized text, so these
                             // lookups must match the ones given to the alert.
                             if (pressed == ov::localized("Yes"))
                               alertView(1);
                             else if (pressed == ov::localized("No"))
                               alertView(0);
                           });
}

void OVCityViewController::alertView(int button) {
  // A selection of -1 means that no row has been chosen yet.
  if (button != 1 || m_SelectedCity < 0) return;
  const ov::Town place = m_Places.town(static_cast<size_t>(m_SelectedCity));
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  // The file's longitudes are east positive already, as the store keeps them.
  prefs.setLatLong(OVLocationAway, static_cast<float>(place.latitude / kDegreesPerRadian),
                   static_cast<float>(place.longitude / kDegreesPerRadian), place.displayName);
  prefs.savePrefs();
  ov::UserDefaults::standard().synchronize();
  // Posted once the position is stored, so an observer that reads the store finds the new place.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::locationChanged);
  refreshTitle();
}
