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

namespace {
std::string orNA(const std::string& t) { return t.empty() ? ov::localized("n/a") : t; }
std::string orNA(const SkyText& t) { return orNA(t.value_or("")); }
void postAim(const SkyObject& object) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, object.row);
}
// The picture page's and the bar's title: the combined name, else the name,
// else (the bodies' rows have neither) the display name, else the best name.
std::string pictureTitle(const SkyObject& o) {
  for (const SkyText* t : {&o.names.combo, &o.names.name, &o.names.display, &o.names.best})
    if (*t && !(*t)->empty()) return **t;
  return {};
}
}  // namespace

// ---- deep sky ----

void OVDSODataViewController::show(const SkyObject& object) {
  m_Catalog.clear();
  OVBaseDataViewController::show(object);
  // A picked object names the window's bar as a list-opened one does.
  setTitle(pictureTitle(m_Object));
}

void OVDSODataViewController::registerDictionary(const ObjectRecord& record, const std::string& catalogue) {
  keep(SkyObject::fromRecord(record, OVDataTypeDSO));
  m_Catalog = catalogue;
  view();
  m_DescView->scrollToTop();
  tableView().reloadData();
  // Shown only when the picture exists, whichever way the pane was filled.
  refreshRightButton();
  setTitle(pictureTitle(m_Object));
}

void OVDSODataViewController::rightButtonAction() {
  const std::string path = imagePath();
  if (!path.empty()) showImagePage(path, pictureTitle(m_Object));
}

void OVDSODataViewController::center() {
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  postAim(m_Object);
}

std::vector<OVBaseDataViewController::DetailRow> OVDSODataViewController::detailRows() const {
  const SkyObject& o = m_Object;
  const DeepSkyFacts& f = facts<DeepSkyFacts>();
  return {
      {"ID",
       [&o] {
         const std::string name = o.names.name.value_or("");
         const std::string proper = o.names.proper.value_or("");
         return proper.empty() ? name : name + " (" + proper + ")";
       }},
      {ov::localized("Constellation"), [&f] { return orNA(f.constellation); }},
      {ov::localized("RA/Dec"), [&o] { return OVInfoPosition::raDecText(o); }},
      {ov::localized("Rise/Set"), [&o] { return OVInfoPosition::riseSetText(OVInfoPosition::riseSet(o)); }},
      {ov::localized("Magnitude "), [&o] { return OVInfoTexts::dsoMagnitude(o, 2); }},
      {ov::localized("Distance"), [&o] { return OVInfoTexts::dsoDistance(o, 2); }},
      {ov::localized("Type"), [&f] { return orNA(f.displayType); }},
      {ov::localized("Class"), [&f] { return orNA(f.objectClass); }},
      {ov::localized("Size"), [&f] { return orNA(f.size); }},
      {ov::localized("NGC id"), [&f] { return OVInfoTexts::ngcText(f); }},
  };
}

std::shared_ptr<ov::kit::View> OVDSODataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}

// ---- planets ----

void OVPlanetDataViewController::show(const SkyObject& object) {
  keep(object);
  view();
  tableView().reloadData();
  m_DescView->scrollToTop();
  // Every body has "More"; without a picture the page shows none.
  m_RightButton->setHidden(false);
  setTitle(m_Object.names.display.value_or(""));
}

void OVPlanetDataViewController::rightButtonAction() { showImagePage(picturePath(), pictureTitle(m_Object)); }

std::string OVPlanetDataViewController::picturePath() const {
  // A bare file name in the documents folder (never a path out of it).
  const BodyFacts& f = facts<BodyFacts>();
  if (const SkyText& live = f.liveImage;
      live && !live->empty() && live->find('/') == std::string::npos && *live != "." && *live != "..") {
    const std::string path = ov::Paths::documentsDir() + "/" + *live;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return f.image.value_or("");
}

void OVPlanetDataViewController::center() { postAim(m_Object); }

void OVPlanetDataViewController::flyto() {  // offered
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::gotoTarget, m_Object.row);
}

std::vector<OVBaseDataViewController::DetailRow> OVPlanetDataViewController::detailRows() const {
  const int64_t uuid = m_Object.uuid;
  const bool sun = uuid == kSun, moon = uuid == kMoon;
  const bool metric = OVPrefs::getObject().isOn(OVPrefFlag::MetricUnits);
  const BodyFacts& f = facts<BodyFacts>();
  auto fact = [&f](SkyText BodyFacts::*text) { return [&f, text] { return orNA(f.*text); }; };
  using B = BodyFacts;
  return {
      {"Rise/Set", fact(&B::riseSet)},
      {"RA/Dec", fact(&B::raDec)},
      {"Dist. from Earth", [this, metric] { return earthDistance(metric); }},
      {"Light Time", fact(&B::lightTime)},
      sun    ? DetailRow{"Spectral class", fact(&B::spectralClass)}
      : moon ? DetailRow{"Albedo", fact(&B::albedo)}
             : DetailRow{"Dist. from Sun", [this, metric] { return sunDistance(metric); }},
      // The turn against the stars (the Moon's 27.3 days, not its 29.5-day month of phases).
      {sun ? "Rotational Period" : "Sidereal day", fact(&B::rotationPeriod)},
      sun    ? DetailRow{"Surface temp", [&f, metric] { return orNA(OVInfoTexts::bodyTemperature(f, metric)); }}
      : moon ? DetailRow{"Length of year", [] { return ov::localized("n/a"); }}
             : DetailRow{"Length of year", fact(&B::year)},
      {"Gravity", [&f, metric] { return orNA(OVInfoTexts::bodyGravity(f, metric)); }},
      {"Diameter", [&f, metric] { return orNA(OVInfoTexts::bodyDiameter(f, metric)); }},
      {"Mass", [&f, metric] { return orNA(OVInfoTexts::bodyMass(f, metric)); }},
      {"Orbital inclination", fact(&B::inclination)},
  };
}

std::string OVPlanetDataViewController::earthDistance(bool metric) const {
  const bool moon = m_Object.uuid == kMoon;
  const BodyFacts& f = facts<BodyFacts>();
  const SkyReading& km = moon ? f.kilometres : f.millionKilometres;
  const SkyReading& miles = moon ? f.miles : f.millionMiles;
  const SkyReading& wanted = metric ? km : miles;
  if (wanted.text && !wanted.text->empty()) return *wanted.text;
  // The table writes the planets' two distances on different refreshes: the
  // other unit's, converted, until the wanted one arrives.
  const SkyReading& other = metric ? miles : km;
  const std::string otherText = other.text.value_or("");
  const double number = other.number ? *other.number : std::atof(otherText.c_str());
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
  const BodyFacts* from = &facts<BodyFacts>();
  const int64_t uuid = m_Object.uuid;
  const std::string& parent = from->parent;
  std::optional<SkyObject> planet;
  if (parent != "sun" && parent != "<none>" && uuid > 0 && uuid % 100 != 99) {
    const ObjectRecord* row =
        PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(uuid / 100 * 100 + 99));
    if (row) planet = SkyObject::fromRecord(*row, OVDataTypePlanet);
    from = planet ? planet->as<BodyFacts>() : nullptr;
  }
  if (!from) return ov::localized("n/a");
  const std::string t = from->meanSunDistance.value_or("");
  const double au = std::atof(t.c_str());
  return au > 0 ? OVInfoTexts::sunDistance(au, metric) : ov::localized("n/a");
}

std::shared_ptr<ov::kit::View> OVPlanetDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), "Description");
}

// ---- stars ----

void OVStarPIDataViewController::show(const SkyObject& object) {
  keep(object);
  const OVInfoPosition::RiseSet rs = OVInfoPosition::riseSet(m_Object);
  m_Rise = rs.rise;
  m_Set = rs.set;
  reload();
  setTitle(m_Object.names.best.value_or(m_Object.names.name.value_or("")));
}

void OVStarPIDataViewController::center() { postAim(m_Object); }

const char* OVStarPIDataViewController::helpStub(int section) {
  static const char* const stubs[] = {"star_identifiers", "position_and_motion", "brightess_luminosity", "binary_data",
                                      "variable_data"};
  return section >= 0 && section < 5 ? stubs[section] : nullptr;
}

namespace {
// The identifier rows: only those the star has are shown.
constexpr SkyText StarFacts::*kIdentifiers[] = {&StarFacts::designation, &StarFacts::sao, &StarFacts::hd,
                                                &StarFacts::skymap};
}  // namespace

std::vector<int> OVStarPIDataViewController::identifierRows() const {
  std::vector<int> out;
  const StarFacts& f = facts<StarFacts>();
  for (int i = 0; i < 4; ++i)
    if (OVInfoTexts::hasIdentifier(f.*kIdentifiers[i])) out.push_back(i);
  return out;
}

int OVStarPIDataViewController::numberOfRows(ov::kit::TableView&, int s) {
  static const int rows[] = {4, 9, 4, 2, 5};
  if (s == 0) return static_cast<int>(identifierRows().size());
  return s >= 0 && s < 5 ? rows[s] : 0;
}

OVBaseDataViewController::Content OVStarPIDataViewController::rowContent(ov::kit::IndexPath p) const {
  const StarFacts& f = facts<StarFacts>();
  auto v = [&](SkyText StarFacts::*fact) { return fact ? (f.*fact).value_or("") : std::string(); };
  struct Row {
    const char* title;
    SkyText StarFacts::*fact;
  };
  using S = StarFacts;
  static const Row rows[5][9] = {
      {{"Bayer Designator", &S::designation},
       {"SAO Number", &S::sao},
       {"Henry Draper ID", &S::hd},
       {"Skymap ID", &S::skymap}},
      {{"Right Ascension", &S::raText},
       {"Declination", &S::decText},
       {"Rise", nullptr},
       {"Set", nullptr},
       {"P. Motion-RA", &S::raMotion},
       {"P. Motion-Decl.", &S::decMotion},
       {"Distance", &S::distanceText},
       {"Parallax", nullptr},
       {"Radial Velocity", &S::radialVelocity}},
      {{"Magnitude", &S::magnitude},
       {"B-V Mag. (colour)", &S::colourIndex},
       {"MK-Luminosity", &S::luminosityClass},
       {"Spectral Class", &S::spectralClass}},
      {{"Separation", &S::separation}, {"Mag. Diff", &S::magnitudeDifference}},
      {{"Variable Class", &S::variableClass},
       {"Min. Magnitude", &S::minMagnitude},
       {"Max. Magnitude", &S::maxMagnitude},
       {"Mag. Diff", &S::magnitudeRange},
       {"Period", &S::period}},
  };
  if (p.section == 0) {
    const std::vector<int> shown = identifierRows();
    if (p.row < 0 || p.row >= static_cast<int>(shown.size())) return {};
    p.row = shown[static_cast<size_t>(p.row)];
  }
  if (p.section < 0 || p.section >= 5 || p.row < 0 || p.row >= 9 || !rows[p.section][p.row].title) return {};
  const Row& r = rows[p.section][p.row];
  if (p.section == 2 && p.row == 3) return {r.title, OVInfoTexts::starClass(f)};
  if (p.section == 1 && p.row == 0) return {r.title, v(r.fact) + " (J2000)"};
  if (p.section == 1 && p.row == 2) return {r.title, m_Rise};
  if (p.section == 1 && p.row == 3) return {r.title, m_Set};
  if (p.section == 1 && p.row == 7) return {r.title, OVInfoTexts::parallaxText(m_Object)};
  if (p.section == 2 && p.row == 2) {
    const std::string lum = v(&S::luminosityClass);
    return {r.title, lum.rfind("   ", 0) == 0 ? ov::localized("n/a") : lum};
  }
  return {r.title, v(r.fact)};
}

std::string OVStarPIDataViewController::headerTitle(int section) const {
  switch (section) {
    case 0: {
      const std::string proper = m_Object.names.proper.value_or("");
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

void OVConstDataViewController::show(const SkyObject& object) {
  keep(object);
  view();
  tableView().reloadData();
  m_DescView->scrollToTop();
  const std::string image = facts<ConstellationFacts>().skyImage.value_or("");
  m_RightButton->setHidden(image.empty() || ov::Paths::resourcePath(image).empty());
  setTitle(m_Object.names.best.value_or(""));
}

void OVConstDataViewController::setName(const std::string& name, const std::string& meaning) {
  if (!name.empty()) m_NameLabelText = name;
  if (!meaning.empty()) m_MeaningLabelText = meaning;
}

void OVConstDataViewController::center() { postAim(m_Object); }

void OVConstDataViewController::rightButtonAction() {
  showImagePage(facts<ConstellationFacts>().skyImage.value_or(""), pictureTitle(m_Object));
}

std::vector<OVBaseDataViewController::DetailRow> OVConstDataViewController::detailRows() const {
  const SkyObject& o = m_Object;
  const ConstellationFacts& f = facts<ConstellationFacts>();
  return {
      {m_NameLabelText.empty() ? ov::localized("Name") : m_NameLabelText, [&o] { return o.names.best.value_or(""); }},
      {m_MeaningLabelText.empty() ? ov::localized("Meaning") : m_MeaningLabelText,
       [&f] { return f.meaning.value_or(""); }},
      {ov::localized("RA") + " (J2000)", [&f] { return f.raText.value_or(""); }},
      {ov::localized("Declination"), [&f] { return f.decText.value_or(""); }},
  };
}

std::shared_ptr<ov::kit::View> OVConstDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}
