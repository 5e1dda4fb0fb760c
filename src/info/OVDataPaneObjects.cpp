#include "info/OVDataPaneObjects.h"

#include <cstdio>
#include <cstdlib>

#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "ui/OVScreenSlots.h"

using OVInfoStyle::text;
using OVInfoStyle::textOrNA;

namespace {
std::string orNA(const std::string& t) { return t.empty() ? ov::localized("n/a") : t; }
void postAim(const ObjectRecord& record) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, record);
}
// The picture page's and the bar's title: "comboname", else "name", else
// (the bodies' rows have neither) "displayname", else "bestname".
std::string pictureTitle(const ObjectRecord& r) {
  for (const char* key : {"comboname", "name", "displayname", "bestname"})
    if (auto t = text(r, key); t && !t->empty()) return *t;
  return {};
}
}  // namespace

// ---- deep sky ----

void OVDSODataViewController::registerDictionary(const ObjectRecord& record) {
  m_Catalog.clear();
  OVBaseDataViewController::registerDictionary(record);
  // A picked object names the window's bar as a list-opened one does.
  setTitle(pictureTitle(m_Dict));
}

void OVDSODataViewController::registerDictionary(const ObjectRecord& record, const std::string& catalogue) {
  m_Dict = record;
  m_Catalog = catalogue;
  view();
  m_DescView->scrollToTop();
  tableView().reloadData();
  // Shown only when the picture exists, whichever way the pane was filled.
  refreshRightButton();
  setTitle(pictureTitle(m_Dict));
}

void OVDSODataViewController::rightButtonAction() {
  const std::string path = imagePath();
  if (!path.empty()) showImagePage(path, pictureTitle(m_Dict));
}

void OVDSODataViewController::center() {
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  postAim(m_Dict);
}

OVBaseDataViewController::Content OVDSODataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section != 0) return {};
  switch (p.row) {
    case 0: {
      const std::string name = text(m_Dict, "name").value_or("");
      const std::string proper = text(m_Dict, "propername").value_or("");
      return {"ID", proper.empty() ? name : name + " (" + proper + ")"};
    }
    case 1: return {ov::localized("Constellation"), textOrNA(m_Dict, "constellation")};
    case 2: return {ov::localized("RA/Dec"), OVInfoPosition::raDecText(m_Dict)};
    case 3: return {ov::localized("Rise/Set"), OVInfoPosition::riseSetText(OVInfoPosition::riseSet(m_Dict))};
    case 4: return {ov::localized("Magnitude "), OVInfoTexts::dsoMagnitude(m_Dict, 2)};
    case 5: return {ov::localized("Distance"), OVInfoTexts::dsoDistance(m_Dict, 2)};
    case 6: return {ov::localized("Type"), textOrNA(m_Dict, "displaytype")};
    case 7: return {ov::localized("Class"), textOrNA(m_Dict, "objClass")};
    case 8: return {ov::localized("Size"), textOrNA(m_Dict, "sizeMxM")};
    case 9: return {ov::localized("NGC id"), OVInfoTexts::ngcText(m_Dict)};
    default: return {};
  }
}

std::shared_ptr<ov::kit::View> OVDSODataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}

// ---- planets ----

void OVPlanetDataViewController::registerDictionary(const ObjectRecord& record) {
  m_Dict = record;
  view();
  tableView().reloadData();
  m_DescView->scrollToTop();
  // Every body has "More"; without a picture the page shows none.
  m_RightButton->setHidden(false);
  setTitle(text(m_Dict, "displayname").value_or(""));
}

void OVPlanetDataViewController::rightButtonAction() { showImagePage(picturePath(), pictureTitle(m_Dict)); }

std::string OVPlanetDataViewController::picturePath() const {
  // A bare file name in the documents folder (never a path out of it).
  if (auto live = text(m_Dict, "live_image");
      live && !live->empty() && live->find('/') == std::string::npos && *live != "." && *live != "..") {
    const std::string path = ov::Paths::documentsDir() + "/" + *live;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return text(m_Dict, "image").value_or("");
}

void OVPlanetDataViewController::center() { postAim(m_Dict); }

void OVPlanetDataViewController::flyto() {  // offered
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::gotoTarget, m_Dict);
}

OVBaseDataViewController::Content OVPlanetDataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section != 0) return {};
  const int64_t uuid = ov::getInt(m_Dict, "uuid").value_or(0);
  const bool sun = uuid == kSun, moon = uuid == kMoon;
  const bool metric = OVPrefs::getObject().isOn(OVPrefFlag::MetricUnits);
  switch (p.row) {
    case 0: return {"Rise/Set", textOrNA(m_Dict, "rise_set_formatted")};
    case 1: return {"RA/Dec", textOrNA(m_Dict, "ra_dec_string")};
    case 2: return {"Dist. from Earth", earthDistance(metric)};
    case 3: return {"Light Time", textOrNA(m_Dict, "lighttime")};
    case 4:
      if (sun) return {"Spectral class", textOrNA(m_Dict, "spectral_class")};
      if (moon) return {"Albedo", textOrNA(m_Dict, "albedo")};
      return {"Dist. from Sun", sunDistance(metric)};
    case 5:
      // The turn against the stars (the Moon's 27.3 days, not its 29.5-day month of phases).
      if (sun) return {"Rotational Period", textOrNA(m_Dict, "rotational_period")};
      return {"Sidereal day", textOrNA(m_Dict, "rotational_period")};
    case 6:
      if (sun) return {"Surface temp", orNA(OVInfoTexts::bodyTemperature(m_Dict, metric))};
      if (moon) return {"Length of year", ov::localized("n/a")};
      return {"Length of year", textOrNA(m_Dict, "year")};
    case 7: return {"Gravity", orNA(OVInfoTexts::bodyGravity(m_Dict, metric))};
    case 8: return {"Diameter", orNA(OVInfoTexts::bodyDiameter(m_Dict, metric))};
    case 9: return {"Mass", orNA(OVInfoTexts::bodyMass(m_Dict, metric))};
    case 10: return {"Orbital inclination", textOrNA(m_Dict, "inclination")};
    default: return {};
  }
}

std::string OVPlanetDataViewController::earthDistance(bool metric) const {
  const int64_t uuid = ov::getInt(m_Dict, "uuid").value_or(0);
  const bool moon = uuid == kMoon;
  const char* wanted = moon ? (metric ? "dist_km" : "dist_miles") : (metric ? "dist_mkm" : "dist_mmiles");
  if (auto t = text(m_Dict, wanted); t && !t->empty()) return *t;
  // The table writes the planets' two distances on different refreshes: the
  // other unit's, converted, until the wanted one arrives.
  const char* other = moon ? (metric ? "dist_miles" : "dist_km") : (metric ? "dist_mmiles" : "dist_mkm");
  const auto value = ov::getDouble(m_Dict, other);
  const std::string otherText = text(m_Dict, other).value_or("");
  const double number = value ? *value : std::atof(otherText.c_str());
  if (otherText.empty() || !(number > 0)) return ov::localized("n/a");
  constexpr double kKmPerMile = 1.609344;
  const double converted = metric ? number * kKmPerMile : number / kKmPerMile;
  char buf[64];
  std::snprintf(buf, sizeof buf, moon ? (metric ? "%.1f km" : "%.1f miles") : (metric ? "%.1f m-km" : "%.1f m-miles"),
                converted);
  return buf;
}

std::string OVPlanetDataViewController::sunDistance(bool metric) const {
  // A moon of another planet is as far from the Sun as its planet (N01.. circle N99).
  const ObjectRecord* from = &m_Dict;
  const int64_t uuid = ov::getInt(m_Dict, "uuid").value_or(0);
  const std::string parent = text(m_Dict, "parent").value_or("sun");
  if (parent != "sun" && parent != "<none>" && uuid > 0 && uuid % 100 != 99)
    from = PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(uuid / 100 * 100 + 99));
  if (!from) return ov::localized("n/a");
  const std::string t = text(*from, "distance_ave_au").value_or("");
  const double au = std::atof(t.c_str());
  return au > 0 ? OVInfoTexts::sunDistance(au, metric) : ov::localized("n/a");
}

std::shared_ptr<ov::kit::View> OVPlanetDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), "Description");
}

// ---- stars ----

void OVStarPIDataViewController::registerDictionary(const ObjectRecord& record) {
  m_Dict = record;
  const OVInfoPosition::RiseSet rs = OVInfoPosition::riseSet(m_Dict);
  m_Rise = rs.rise;
  m_Set = rs.set;
  OVBaseDataViewController::registerDictionary(m_Dict);
  setTitle(text(m_Dict, "bestname").value_or(text(m_Dict, "name").value_or("")));
}

void OVStarPIDataViewController::center() { postAim(m_Dict); }

const char* OVStarPIDataViewController::helpStub(int section) {
  static const char* const stubs[] = {"star_identifiers", "position_and_motion", "brightess_luminosity", "binary_data",
                                      "variable_data"};
  return section >= 0 && section < 5 ? stubs[section] : nullptr;
}

namespace {
// The identifier rows' keys: only those the star has are shown.
constexpr const char* kIdentifierKeys[] = {"name", "sao_num", "hd_num", "smap_num"};
}  // namespace

std::vector<int> OVStarPIDataViewController::identifierRows() const {
  std::vector<int> out;
  for (int i = 0; i < 4; ++i)
    if (OVInfoTexts::hasIdentifier(m_Dict, kIdentifierKeys[i])) out.push_back(i);
  return out;
}

int OVStarPIDataViewController::numberOfRows(ov::kit::TableView&, int s) {
  static const int rows[] = {4, 9, 4, 2, 5};
  if (s == 0) return static_cast<int>(identifierRows().size());
  return s >= 0 && s < 5 ? rows[s] : 0;
}

OVBaseDataViewController::Content OVStarPIDataViewController::rowContent(ov::kit::IndexPath p) const {
  auto v = [&](const char* key) { return text(m_Dict, key).value_or(""); };
  struct Row {
    const char* title;
    const char* key;
  };
  static const Row rows[5][9] = {
      {{"Bayer Designator", "name"},
       {"SAO Number", "sao_num"},
       {"Henry Draper ID", "hd_num"},
       {"Skymap ID", "smap_num"}},
      {{"Right Ascension", "ra_hhmmss"},
       {"Declination", "dec_ddmmss"},
       {"Rise", nullptr},
       {"Set", nullptr},
       {"P. Motion-RA", "ra_pmotion_ann"},
       {"P. Motion-Decl.", "dec_pmotion_ann"},
       {"Distance", "distance_ann"},
       {"Parallax", nullptr},
       {"Radial Velocity", "rad_vel_ann"}},
      {{"Magnitude", "mag"},
       {"B-V Mag. (colour)", "b_minus_v"},
       {"MK-Luminosity", "lum_class"},
       {"Spectral Class", "spec_class"}},
      {{"Separation", "separation"}, {"Mag. Diff", "delta_mags"}},
      {{"Variable Class", "var_code"},
       {"Min. Magnitude", "min_mag"},
       {"Max. Magnitude", "max_mag"},
       {"Mag. Diff", "mag_range"},
       {"Period", "period_ann"}},
  };
  if (p.section == 0) {
    const std::vector<int> shown = identifierRows();
    if (p.row < 0 || p.row >= static_cast<int>(shown.size())) return {};
    p.row = shown[static_cast<size_t>(p.row)];
  }
  if (p.section < 0 || p.section >= 5 || p.row < 0 || p.row >= 9 || !rows[p.section][p.row].title) return {};
  const Row& r = rows[p.section][p.row];
  if (p.section == 2 && p.row == 3) return {r.title, OVInfoTexts::starClass(m_Dict)};
  if (p.section == 1 && p.row == 0) return {r.title, v(r.key) + " (J2000)"};
  if (p.section == 1 && p.row == 2) return {r.title, m_Rise};
  if (p.section == 1 && p.row == 3) return {r.title, m_Set};
  if (p.section == 1 && p.row == 7) return {r.title, OVInfoTexts::parallaxText(m_Dict)};
  if (p.section == 2 && p.row == 2) {
    const std::string lum = v("lum_class");
    return {r.title, lum.rfind("   ", 0) == 0 ? ov::localized("n/a") : lum};
  }
  return {r.title, v(r.key)};
}

std::string OVStarPIDataViewController::headerTitle(int section) const {
  switch (section) {
    case 0: {
      const std::string proper = text(m_Dict, "propername").value_or("");
      return proper.empty() ? "Identifiers" : proper;
    }
    case 1: return "Position and Motion";
    case 2: return "Brightness and Luminosity";
    case 3: return "Binary Data";
    case 4: return "Variable Data";
    default: return {};
  }
}

std::shared_ptr<ov::kit::View> OVStarPIDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  if (section < 0 || section >= 5) return nullptr;
  if (m_Headers.empty()) {
    for (int s = 0; s < 5; ++s) {
      OVInfoStyle::Header h = OVInfoStyle::makeHeader(320);
      // The help button of the topic opens its built-in page.
      auto help = OVInfoStyle::makeHeaderButton("?", {290, 0, 30, 25});
      help->addTarget(ov::kit::ControlEvent::TouchUpInside, [this, s](ov::kit::Control&) {
        OVScreenSlots::showHelpPage(this, helpStub(s), ov::localized("Details"));
      });
      h.view->addSubview(help);
      if (s == 2) {
        // The spectral classes have their own page.
        auto classHelp = OVInfoStyle::makeHeaderButton(ov::localized("Class"), {234, 0, 52, 25});
        classHelp->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
          OVScreenSlots::showHelpPage(this, "class", ov::localized("Details"));
        });
        h.view->addSubview(classHelp);
      }
      m_Headers.push_back(h);
    }
    m_Headers[0].view->addSubview(m_GoButton);
    m_GoButton->setFrame({240, 0, 44, 25});
  }
  m_Headers[section].label->setText(headerTitle(section));
  return m_Headers[section].view;
}

// ---- constellations and asterisms ----

void OVConstDataViewController::registerDictionary(const ObjectRecord& record) {
  m_Dict = record;
  view();
  tableView().reloadData();
  m_DescView->scrollToTop();
  m_RightButton->setHidden(text(m_Dict, "skyImageFile").value_or("").empty() ||
                           ov::Paths::resourcePath(text(m_Dict, "skyImageFile").value_or("")).empty());
  setTitle(text(m_Dict, "bestname").value_or(""));
}

void OVConstDataViewController::setName(const std::string& name, const std::string& meaning) {
  if (!name.empty()) m_NameLabelText = name;
  if (!meaning.empty()) m_MeaningLabelText = meaning;
}

void OVConstDataViewController::center() { postAim(m_Dict); }

void OVConstDataViewController::rightButtonAction() {
  showImagePage(text(m_Dict, "skyImageFile").value_or(""), pictureTitle(m_Dict));
}

OVBaseDataViewController::Content OVConstDataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section != 0) return {};
  auto v = [&](const char* key) { return text(m_Dict, key).value_or(""); };
  switch (p.row) {
    case 0: return {m_NameLabelText.empty() ? ov::localized("Name") : m_NameLabelText, v("bestname")};
    case 1: return {m_MeaningLabelText.empty() ? ov::localized("Meaning") : m_MeaningLabelText, v("shortdesc")};
    case 2: return {ov::localized("RA") + " (J2000)", v("ra_hhmmss")};
    case 3: return {ov::localized("Declination"), v("dec_ddmmss")};
    default: return {};
  }
}

std::shared_ptr<ov::kit::View> OVConstDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}
