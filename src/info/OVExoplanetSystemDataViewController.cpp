/*
 * Shows a host star and its planets in a two-section table. registerData keeps each planet both as
 * a raw record and in typed form and makes the first one the stored object. Section 0 reads that
 * object, section 1 reads the typed planets, and an accessory tap hands the raw record to a planet
 * pane that is reused until center drops it. The two lists must keep the same length and order,
 * because rows are counted from one and drawn from the other.
 */
#include "info/OVExoplanetSystemDataViewController.h"

#include "core/OVNotificationName.h"
#include "info/OVDataPaneExoplanet.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

using OVDataPaneExoplanet::exoplanet;
using OVDataPaneExoplanet::textOr;

OVExoplanetSystemDataViewController::OVExoplanetSystemDataViewController() {  // offered
  m_HelpStub = "planetary_data";
  setTitle(ov::localized("SETI Target"));
}

void OVExoplanetSystemDataViewController::registerData(const ov::Value& data) {  // offered
  m_Array.clear();
  m_Planets.clear();
  if (const ov::Array* a = data.array()) {
    for (const ov::Value& v : *a)
      if (const ov::Dict* d = v.dict()) {
        // Both lists grow in the same step, so one index names the same planet in each. Elements
        // that are not dictionaries are skipped and take no row.
        m_Array.push_back(*d);
        m_Planets.push_back(SkyObject::fromRecord(*d, OVDataTypeExoplanet));
      }
    // An empty array still stores an exoplanet object, made from an empty record, so section 0
    // does not go on showing the previous star.
    keep(m_Planets.empty() ? SkyObject::fromRecord({}, OVDataTypeExoplanet) : m_Planets.front());
  } else if (const ov::Dict* d = data.dict()) {
    // The lists were cleared above, so a single record gives the star's rows and no planet rows.
    keep(SkyObject::fromRecord(*d, OVDataTypeExoplanet));
  } else {
    return;
  }
  view();
  tableView().reloadData();
}

void OVExoplanetSystemDataViewController::center() {  // offered
  // Gives up only this reference; the next accessory tap makes a new pane.
  m_ExoplanetDataViewController.reset();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, exoplanetAimRecord(m_Object));
}

void OVExoplanetSystemDataViewController::selectAccessory(int row) {  // offered
  // Keeps a row outside the list from indexing past the records.
  if (row < 0 || row >= static_cast<int>(m_Array.size())) return;
  if (!m_ExoplanetDataViewController) m_ExoplanetDataViewController = std::make_shared<OVExoplanetDataViewController>();
  m_ExoplanetDataViewController->viewWillAppear();
  // The pane is filled before it is pushed. Without a navigation controller it is filled but not
  // shown.
  m_ExoplanetDataViewController->registerDict(m_Array[row]);
  if (auto* nav = navigationController()) nav->pushViewController(m_ExoplanetDataViewController, true);
}

void OVExoplanetSystemDataViewController::accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  if (p.section == 1) selectAccessory(p.row);
}

int OVExoplanetSystemDataViewController::numberOfRows(ov::kit::TableView&, int s) {  // offered
  // The six must match cases 0 to 5 in rowContent.
  return s == 0 ? 6 : s == 1 ? static_cast<int>(m_Array.size()) : 0;
}

OVBaseDataViewController::Content OVExoplanetSystemDataViewController::rowContent(
    ov::kit::IndexPath p) const {  // offered
  if (p.section == 1) {
    if (p.row < 0 || p.row >= static_cast<int>(m_Planets.size())) return {};
    const SkyObject& planet = m_Planets[static_cast<size_t>(p.row)];
    return {textOr(planet.names.name), textOr(exoplanet(planet).planetPeriod)};
  }
  const ExoplanetFacts& f = exoplanet(m_Object);
  switch (p.row) {
    case 0: return {"Rise/Set ", textOr(f.riseSet)};
    // A record without a status reads as "confirmed".
    case 1: return {"Status ", textOr(f.status, "confirmed")};
    case 2: return {"RA/Dec ", textOr(f.raDec)};
    case 3: return {"Distance ", textOr(f.starDistance)};
    case 4: return {"Magnitude ", textOr(f.starMagnitude)};
    case 5: return {"Radius ", textOr(f.starRadius)};
    default: return {};
  }
}

ov::kit::TableViewCell::Ptr OVExoplanetSystemDataViewController::cellForRow(ov::kit::TableView& table,  // offered
                                                                            ov::kit::IndexPath p) {
  if (p.section == 0) return OVBaseDataViewController::cellForRow(table, p);
  // Planet rows: their own cell class, so their own reuse identifier.
  auto cell = table.dequeueReusableCell(kPlanetCell);
  if (!cell) {
    cell = ov::kit::View::make<ov::kit::TableViewCell>(ov::kit::TableViewCellStyle::Subtitle, kPlanetCell);
    cell->setBackgroundColor(OVInfoStyle::ui(45, ov::kit::Color::rgba(0.06f, 0.07f, 0.12f)));
    cell->textLabel().setTextColor(OVInfoStyle::ui(20, ov::kit::Color::white(0.95f)));
    // The Subtitle style provides the detail label, which is why it is used without a null test.
    cell->detailTextLabel()->setTextColor(OVInfoStyle::ui(21, ov::kit::Color::white(0.7f)));
    cell->setAccessoryType(ov::kit::TableViewCellAccessory::DetailDisclosureButton);
  }
  const Content c = rowContent(p);
  // Set on every pass, since a recycled cell still carries another planet's texts.
  cell->textLabel().setText(c.title);
  cell->detailTextLabel()->setText(c.value);
  return cell;
}

std::shared_ptr<ov::kit::View> OVExoplanetSystemDataViewController::viewForHeader(  // offered
    ov::kit::TableView&, int section) {
  if (section == 0) {
    detailsHeader(ov::localized("Host Star") + " " + textOr(exoplanet(m_Object).hostName));
    return m_Header.view;
  }
  // This section needs a header view of its own: both headers can be on screen together, and a
  // view can sit in only one place.
  if (!m_PlanetHeader.view) m_PlanetHeader = OVInfoStyle::makeHeader(320);
  m_PlanetHeader.label->setText(ov::localized("Planetary System"));
  return m_PlanetHeader.view;
}
