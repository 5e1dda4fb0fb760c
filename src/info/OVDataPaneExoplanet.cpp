#include "info/OVDataPaneExoplanet.h"

#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

using OVInfoStyle::text;

namespace {
std::string textOr(const ObjectRecord& r, const char* key, const char* fallback = "") {
  return text(r, key).value_or(fallback);
}
}  // namespace

ObjectRecord exoplanetAimRecord(const ObjectRecord& record) {  // offered
  ObjectRecord r = record;
  const ov::Value* ra = ov::find(record, "ra");
  const ov::Value* dec = ov::find(record, "dec");
  const auto raDeg = ra && ra->isNumber() ? ra->doubleValue() : std::nullopt;
  const auto decDeg = dec && dec->isNumber() ? dec->doubleValue() : std::nullopt;
  r.erase("ra");
  r.erase("dec");
  if (raDeg && decDeg) setPositionRadians(r, *raDeg / kDegreesPerRadian, *decDeg / kDegreesPerRadian);
  r["datatype"] = static_cast<int>(OVDataTypeExoplanet);
  return r;
}

// ---- one planet ----

void OVExoplanetDataViewController::registerDict(const ObjectRecord& record) {  // offered
  m_Dict = record;
  view();
  tableView().reloadData();
}

void OVExoplanetDataViewController::viewWillAppear() { setTitle(ov::localized("Exoplanet")); }  // offered

void OVExoplanetDataViewController::center() {  // offered
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, exoplanetAimRecord(m_Dict));
}

OVBaseDataViewController::Content OVExoplanetDataViewController::rowContent(ov::kit::IndexPath p) const {  // offered
  static const std::pair<const char*, const char*> rows[] = {
      {"Planet/Radius ", "planet_radius_formatted"},
      {"Planet/Dist ", "planet_distance_formatted"},
      {"Planet/Year ", "planet_period_formatted"},
      {"Mass ", "mass_earth_formatted"},
      {"Orbital Eccentricity ", "orbital_eccen_formatted"},
      {"Orbital Inclination ", "orbital_inc_formatted"},
      {"Year Discovered ", "pl_disc"},
      {"Discovery Method ", "pl_discmethod"},
      {"Transit Depth ", "planet_transit_depth"},
      {"Transit Duration ", "planet_transit_duration_formatted"},
  };
  if (p.section != 0 || p.row < 0 || p.row >= 10) return {};
  return {rows[p.row].first, textOr(m_Dict, rows[p.row].second)};
}

std::shared_ptr<ov::kit::View> OVExoplanetDataViewController::viewForHeader(ov::kit::TableView&, int) {  // offered
  detailsHeader(textOr(m_Dict, "name"));
  return m_Header.view;
}

// ---- the system ----

OVExoplanetSystemDataViewController::OVExoplanetSystemDataViewController() {  // offered
  m_HelpStub = "planetary_data";
  setTitle(ov::localized("SETI Target"));
}

void OVExoplanetSystemDataViewController::registerData(const ov::Value& data) {  // offered
  m_Array.clear();
  if (const ov::Array* a = data.array()) {
    for (const ov::Value& v : *a)
      if (const ov::Dict* d = v.dict()) m_Array.push_back(*d);
    m_Dict = m_Array.empty() ? ObjectRecord{} : m_Array.front();
  } else if (const ov::Dict* d = data.dict()) {
    m_Dict = *d;
  } else {
    return;
  }
  view();
  tableView().reloadData();
}

void OVExoplanetSystemDataViewController::center() {  // offered
  m_ExoplanetDataViewController.reset();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, exoplanetAimRecord(m_Dict));
}

void OVExoplanetSystemDataViewController::selectAccessory(int row) {  // offered
  if (row < 0 || row >= static_cast<int>(m_Array.size())) return;
  if (!m_ExoplanetDataViewController) m_ExoplanetDataViewController = std::make_shared<OVExoplanetDataViewController>();
  m_ExoplanetDataViewController->viewWillAppear();
  m_ExoplanetDataViewController->registerDict(m_Array[row]);
  if (auto* nav = navigationController()) nav->pushViewController(m_ExoplanetDataViewController, true);
}

void OVExoplanetSystemDataViewController::accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  if (p.section == 1) selectAccessory(p.row);
}

int OVExoplanetSystemDataViewController::numberOfRows(ov::kit::TableView&, int s) {  // offered
  return s == 0 ? 6 : s == 1 ? static_cast<int>(m_Array.size()) : 0;
}

OVBaseDataViewController::Content OVExoplanetSystemDataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section == 1) {
    if (p.row < 0 || p.row >= static_cast<int>(m_Array.size())) return {};
    return {textOr(m_Array[p.row], "name"), textOr(m_Array[p.row], "planet_period_formatted")};
  }
  switch (p.row) {
    case 0: return {"Rise/Set ", textOr(m_Dict, "rise_set_formatted")};
    case 1: return {"Status ", textOr(m_Dict, "koi_disposition", "confirmed")};
    case 2: return {"RA/Dec ", textOr(m_Dict, "ra_dec_formatted")};
    case 3: return {"Distance ", textOr(m_Dict, "star_distance_formatted")};
    case 4: return {"Magnitude ", textOr(m_Dict, "star_mag_formatted")};
    case 5: return {"Radius ", textOr(m_Dict, "star_radius_formatted")};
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
    cell->detailTextLabel()->setTextColor(OVInfoStyle::ui(21, ov::kit::Color::white(0.7f)));
    cell->setAccessoryType(ov::kit::TableViewCellAccessory::DetailDisclosureButton);
  }
  const Content c = rowContent(p);
  cell->textLabel().setText(c.title);
  cell->detailTextLabel()->setText(c.value);
  return cell;
}

std::shared_ptr<ov::kit::View> OVExoplanetSystemDataViewController::viewForHeader(  // offered
    ov::kit::TableView&, int section) {
  if (section == 0) {
    detailsHeader(ov::localized("Host Star") + " " + textOr(m_Dict, "best_host_name"));
    return m_Header.view;
  }
  if (!m_PlanetHeader.view) m_PlanetHeader = OVInfoStyle::makeHeader(320);
  m_PlanetHeader.label->setText(ov::localized("Planetary System"));
  return m_PlanetHeader.view;
}
