/*
 * Fills the data pane of a Solar System body. show() keeps the object and reloads the table, whose
 * rows come from detailRows as labels paired with functions that produce the text. Most rows read
 * a fact directly, while the two distances are worked out here because the wanted value may be
 * absent or belong to the parent planet. A missing value ends as "not available" text instead of
 * an empty row.
 */
#include "info/OVPlanetDataViewController.h"

#include <cstdio>
#include <cstdlib>

#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "info/OVDataPaneObjects.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"

using OVDataPaneObjects::orNA;
using OVDataPaneObjects::pictureTitle;
using OVDataPaneObjects::postAim;

void OVPlanetDataViewController::show(const SkyObject& object) {
  // The object is kept before the view is made or reloaded, since title, rows and picture all read
  // m_Object.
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
    // Opening the file tests that it exists and can be read. If not, or if the name was refused
    // above, as "a/b.jpg" would be, the body's ordinary image is used.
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
  // Read once per call and copied into the functions, so a change of units shows only after the
  // rows are built again.
  const bool metric = OVPrefs::getObject().isOn(OVPrefFlag::MetricUnits);
  const BodyFacts& f = facts<BodyFacts>();
  // Takes a pointer to a member of BodyFacts and returns a function that reads it when called.
  // These functions refer to the facts of the current object, so the rows must not be used after
  // the object is replaced.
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
  // The Moon's distance is kept in plain kilometres or miles, that of the other bodies in
  // millions.
  const SkyReading& km = moon ? f.kilometres : f.millionKilometres;
  const SkyReading& miles = moon ? f.miles : f.millionMiles;
  const SkyReading& wanted = metric ? km : miles;
  if (wanted.text && !wanted.text->empty()) return *wanted.text;
  // The table writes the planets' two distances on different refreshes: the
  // other unit's, converted, until the wanted one arrives.
  const SkyReading& other = metric ? miles : km;
  const std::string otherText = other.text.value_or("");
  // Prefers the parsed number, else reads the start of the text; text that doesn't begin with a
  // number gives 0 and so ends as "n/a".
  const double number = other.number ? *other.number : std::atof(otherText.c_str());
  if (otherText.empty() || !(number > 0)) return ov::localized("n/a");
  constexpr double kKmPerMile = 1.609344;
  // With metric units wanted and only 93.0 million miles present, 93.0 * 1.609344 is 149.67, shown
  // as "149.7 m-km".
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
  // Declared outside the block because from may point into it until the end of the method.
  std::optional<SkyObject> planet;
  if (parent != "sun" && parent != "<none>" && uuid > 0 && uuid % 100 != 99) {
    const ObjectRecord* row =
        PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(uuid / 100 * 100 + 99));
    if (row) planet = SkyObject::fromRecord(*row, OVDataTypePlanet);
    // If the planet's row is missing, from becomes null and the result is "n/a", not a distance
    // taken from the moon's own facts.
    from = planet ? planet->as<BodyFacts>() : nullptr;
  }
  if (!from) return ov::localized("n/a");
  const std::string t = from->meanSunDistance.value_or("");
  // Missing or non-numeric text reads as 0 and gives "n/a" as well.
  const double au = std::atof(t.c_str());
  return au > 0 ? OVInfoTexts::sunDistance(au, metric) : ov::localized("n/a");
}

std::shared_ptr<ov::kit::View> OVPlanetDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), "Description");
}
