/*
 * Queries an exoplanet archive for a list of target names and keeps the answer as records with
 * ready-made display texts. fetchData turns the names into a query condition and starts the load;
 * the answer reaches connectionDidFinishLoading, where parseTable reads the XML table. On the main
 * thread postParseProcessing then adds the formatted entries, the columns and rows are replaced
 * together under m_Lock, and a notification is posted. The getters take the same lock and return
 * copies, so their results outlive the next replacement.
 */
#include "online/OVExoplanets.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/XmlEvents.h"

namespace {

// Never destroyed at exit; tests reset it.
using ExoplanetsInstance = ov::Singleton<OVExoplanets, ov::AtExit::Keep>;

// Bounds on what one answer can make the parser store: longer cells and further columns or rows
// are skipped, while the rest of the table is still read.
constexpr size_t kMaxCellLength = 256;
constexpr size_t kMaxColumns = 256;
constexpr size_t kMaxRows = 10000;

// Names are placed between single quotes in the query condition, so a name with a quote, a bracket
// or another character outside this list is refused; it could otherwise end the quoted text early.
// The callers skip a refused name and go on with the others.
bool safeTarget(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '.' || c == '+' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Pieces between any of the separators ("K752" at "K" is "", "752"); empty
// pieces are kept unless `dropEmpty`.
std::vector<std::string> split(const std::string& text, const std::string& separators, bool dropEmpty = false) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!dropEmpty || !piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!dropEmpty || !piece.empty()) pieces.push_back(piece);
  return pieces;
}

// The leading integer of a text ("0752" → 752); nothing without digits.
std::optional<long> leadingInt(const std::string& text) {
  // Stops after 12 digits, which keeps the value far from overflowing a 64-bit long.
  size_t i = 0;
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 12) value = value * 10 + (text[i++] - '0');
  if (i == 0) return std::nullopt;
  return value;
}

// `fmt` must hold exactly one conversion for a double. A result over 63 characters is cut by
// snprintf.
std::string format(const char* fmt, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, fmt, value);
  return buffer;
}

const std::string* text(const ov::Dict& record, const char* key) {
  const ov::Value* v = ov::find(record, key);
  return v ? v->string() : nullptr;
}

// A missing key and a text that is not a number both give nothing, so callers can fall back to
// another column.
std::optional<double> number(const ov::Dict& record, const char* key) {
  const std::string* t = text(record, key);
  return t ? ov::parseXmlNumber(*t) : std::nullopt;
}

std::string stripBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Collects the FIELD names in order, then files each TD text of a TR under the name at the same
// position. The FIELD elements have to come before the rows, because a cell whose position has no
// name yet is dropped.
class TableParser final : public ov::XmlEventHandler {
 public:
  explicit TableParser(OVExoplanets::Table& table) : m_Table(table) {}
  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    m_Current = name;
    if (name == "FIELD") {
      const auto field = attributes.get("name");
      // A FIELD without a name still takes a place as an empty string, so the columns after it
      // keep their positions; its cells are skipped in text().
      if (m_Table.fields.size() < kMaxColumns) m_Table.fields.emplace_back(field ? *field : std::string_view());
    } else if (name == "TR") {
      if (m_Table.rows.size() >= kMaxRows) {
        // Without this, the cells of a row over the limit would be written into the last stored
        // row.
        m_Row = nullptr;
        return;
      }
      m_Table.rows.emplace_back();
      // Taken after each emplace_back, since growth of the vector may move the rows.
      m_Row = &m_Table.rows.back();
      m_Cell = 0;
    }
  }
  void text(std::string_view, std::string_view value) override {
    if (m_Current != "TD" || !m_Row || m_Cell >= m_Table.fields.size() || value.size() > kMaxCellLength) return;
    const std::string& column = m_Table.fields[m_Cell];
    if (!column.empty()) (*m_Row)[column] = std::string(value);
  }
  void endElement(std::string_view name) override {
    // Counted at the end tag and not in text(), so an empty cell still moves on to the next
    // column.
    if (name == "TD") ++m_Cell;
    // Text between two elements, such as a line break after a TD, then belongs to no cell and
    // cannot overwrite one.
    m_Current.clear();
  }

 private:
  OVExoplanets::Table& m_Table;
  std::string m_Current;
  ov::Dict* m_Row = nullptr;
  size_t m_Cell = 0;
};

}  // namespace

OVExoplanets& OVExoplanets::getObject() { return ExoplanetsInstance::get(); }

void OVExoplanets::resetForTesting() { ExoplanetsInstance::reset(); }

OVExoplanets::OVExoplanets() : OVUrlServices("Exoplanet archive", kServerKey) {}

OVExoplanets::~OVExoplanets() { service().quit(); }

// Builds the condition for the candidate table, with one term per usable name joined by OR.
// "K752.01" splits into "", "752", "01" and becomes kepoi_name='K00752.01'; "K752" has no third
// piece and gets ".01". "Kepler-22" is skipped, since "epler-22" starts with no digit. An empty
// result means that no name was usable.
std::string OVExoplanets::generateCandidateString(const std::vector<std::string>& names) {
  std::string condition;
  for (const std::string& name : names) {
    if (!safeTarget(name) || name[0] != 'K') continue;  // only Kepler objects name a candidate
    const std::vector<std::string> pieces = split(name, " K.");
    if (pieces.size() < 2) continue;
    const std::optional<long> number = leadingInt(pieces[1]);
    // The archive name pads the number to five digits, so a larger one would not fit the pattern.
    if (!number || *number > 99999) continue;
    char candidate[64];
    if (pieces.size() == 3) {
      std::snprintf(candidate, sizeof candidate, "K%05ld.%s", *number, pieces[2].substr(0, 8).c_str());
    } else {
      std::snprintf(candidate, sizeof candidate, "K%05ld.01", *number);
    }
    if (!condition.empty()) condition += " OR ";
    condition += "kepoi_name='" + std::string(candidate) + "'";
  }
  return condition;
}

// Picks one host-name term per target: an HD number wins over a HIP number, and the first word
// serves when neither is there. "HD 209458 b" and "HD209458 b" both give pl_hostname='HD 209458',
// and "WASP-12 b" gives pl_hostname='WASP-12'. If several HD words occur, the last one counts.
std::string OVExoplanets::findBestName(const std::string& name) {
  const std::vector<std::string> words = split(name, " ", true);
  if (words.empty()) return {};
  std::string hd, hip;
  bool loneHD = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.rfind("HD", 0) == 0) {
      if (w == "HD") {
        if (i + 1 < words.size())
          hd = "pl_hostname='HD " + words[i + 1] + "'";
        else
          loneHD = true;  // a last word "HD" names no star
      } else {
        hd = "pl_hostname='HD " + w.substr(2) + "'";
      }
    } else if (w.rfind("HIP", 0) == 0) {
      hip = "pl_hostname='HIP " + w.substr(3) + "'";
    }
  }
  if (!hd.empty()) return hd;
  if (!hip.empty()) return hip;
  if (loneHD) return {};
  return "pl_hostname='" + words[0] + "'";
}

// Names that are refused or give no term are left out, so the result can be empty, which fetchData
// takes as nothing to ask.
std::string OVExoplanets::generateNameString(const std::vector<std::string>& names) {
  std::string condition;
  for (const std::string& name : names) {
    if (!safeTarget(name)) continue;
    const std::string term = findBestName(name);
    if (term.empty()) continue;
    if (!condition.empty()) condition += " OR ";
    condition += term;
  }
  return condition;
}

// Type 1 asks the candidate table and type 2 the confirmed planets. Returns the address asked for,
// or an empty string when the type is unknown, no name is usable or no server is set; no request
// is made then.
std::string OVExoplanets::fetchData(const std::vector<std::string>& names, int type) {
  if (type != 1 && type != 2) return {};
  const std::string condition = type == 1 ? generateCandidateString(names) : generateNameString(names);
  if (condition.empty()) return {};
  const std::string base = baseAddress();
  if (base.empty()) return {};
  // The condition holds blanks, quotes and "=", so it is encoded as one component and stays within
  // the "where" parameter.
  const std::string path = std::string("cgi-bin/nstedAPI/nph-nstedAPI?table=") + (type == 1 ? "koi" : "exoplanets") +
                           "&select=" + (type == 1 ? kCandidateColumns : kConfirmedColumns) +
                           "&order=dec&format=xml&where=" + ov::encodeQueryComponent(condition);
  const std::string url = ov::joinUrl(base, path);
  fetchXMLDataAsync(url, kTimeoutSeconds, type == 1 ? "KOI Data" : "Confirmed Data");
  return url;
}

std::optional<OVExoplanets::Table> OVExoplanets::parseTable(const void* data, size_t size) {
  Table table;
  TableParser parser(table);
  const ov::XmlWalkResult walk = ov::walkXml(data, size, parser);
  if (!walk.ok) {
    OV_LOG_INFO("the exoplanet archive's answer does not parse: %s", walk.error.c_str());
    return std::nullopt;
  }
  return table;
}

void OVExoplanets::connectionDidFinishLoading(const ov::UrlResult& result) {
  if (!result.ok) return;  // the records stay as they were
  std::optional<Table> table = parseTable(result.body.data(), result.body.size());
  if (!table) {
    connnectionFailureErrorMessage(nullptr);
    return;
  }
  auto parsed = std::make_shared<Table>(std::move(*table));
  ov::dispatchMain([this, parsed] {
    // Runs before the lock is taken, so readers on other threads wait only for the two moves below
    // and never see a record without its display texts.
    postParseProcessing(parsed->rows);
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_ExpFieldArray = std::move(parsed->fields);
      m_ExoPlanetArray = std::move(parsed->rows);
    }
    // Posted after the lock is released: an observer that calls a getter right away would
    // otherwise wait on a mutex its own thread holds.
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::exoplaneteDataReady);
  });
}

void OVExoplanets::remapFields(ov::Dict& record, int which) {
  if (which != 1) return;
  const std::pair<const char*, const char*> copies[] = {{"koi_prad", "pl_rade"},
                                                        {"koi_period", "pl_orbper"},
                                                        {"koi_sma", "pl_orbsmax"},
                                                        {"koi_srad", "st_rad"},
                                                        {"koi_depth", "pl_trandep"}};
  for (auto [to, from] : copies) {
    if (const std::string* t = text(record, from)) record[to] = *t;
  }
  // The candidate column is in hours and this one in days: 0.125 days is stored as "3.00".
  if (const auto days = number(record, "pl_trandur")) record["koi_duration"] = format("%.2f", *days * 24);
}

// Adds the display entries to each record in place; a value that is missing becomes the localized
// "n/a". It must run only once on a record: "name" is rewritten with the planet letter, so a
// second pass would turn "HD 209458 b" into "HD 209458 b b".
void OVExoplanets::postParseProcessing(std::vector<ov::Dict>& records) {
  const std::string na = ov::localized("n/a");
  for (ov::Dict& r : records) {
    std::string host;
    // The first of these columns that is present wins, even if its text is blank after trimming.
    for (const char* key : {"pl_hostname", "kepoi_name", "hd_name", "hip_name"}) {
      if (const std::string* t = text(r, key)) {
        host = std::string(ov::trimXmlSpace(*t));
        break;
      }
    }
    r["best_host_name"] = host;
    const std::string* letter = text(r, "pl_letter");
    std::string name;
    if (const std::string* n = text(r, "name")) {
      name = *n;
    } else if (!host.empty()) {
      name = host;
    }
    // The host "HD 209458" with the letter "b" gives "HD 209458 b"; without a letter the name
    // stands alone.
    const std::string display =
        name.empty() ? ov::localized("Exoplanet error") : (letter ? name + " " + *letter : name);
    r["name"] = display;
    r["displayname"] = display;
    const bool candidate = text(r, "kepoi_name") != nullptr;
    // Has to come before the formatting below, which looks up the koi_ columns first.
    if (!text(r, "pl_hostname") && !candidate) remapFields(r, 1);

    // Rise, set and place from the archive's degrees.
    const auto raDeg = number(r, "ra");
    const auto decDeg = number(r, "dec");
    if (raDeg && decDeg) {
      const double ra = *raDeg / kDegreesPerRadian, dec = *decDeg / kDegreesPerRadian;
      Date_str date;
      getSkyDateStr(date);
      std::string rise, set;
      // The times are computed for the day and observer current at this moment and stored as text,
      // so they do not follow a later change of date or place.
      OVUtilsAngle::getRiseSetFormatted(localDayStart(getJulianDate(date)), currentObserver(), ra, dec, rise, set,
                                        nullptr, nullptr);
      r["rise_set_formatted"] = OVUtilsAngle::riseSetText(rise, set);
      r["ra_dec_formatted"] = OVUtilsAngle::RARADSToString(static_cast<float>(ra), true) + "/" +
                              OVUtilsAngle::radsToDDMMSS(static_cast<float>(dec));
    } else {
      r["rise_set_formatted"] = na;
      r["ra_dec_formatted"] = na;
    }
    // A record that brings no disposition of its own is shown as confirmed.
    if (!text(r, "koi_disposition")) r["koi_disposition"] = "CONFIRMED";

    // Shows the archive's text unchanged before the unit, without checking that it is a number.
    auto withUnit = [&](const char* key, const char* unit) -> std::string {
      const std::string* t = text(r, key);
      return t ? *t + " " + ov::localized(unit) : na;
    };
    // The first key that holds a readable number is used; a missing or unreadable one passes on to
    // the next key.
    auto formatted = [&](std::initializer_list<const char*> keys, const char* fmt, bool zeroIsNA = false,
                         double divide = 1) -> std::string {
      for (const char* key : keys) {
        if (const auto v = number(r, key)) {
          if (zeroIsNA && *v == 0) return na;
          return format(fmt, *v / divide);
        }
      }
      return na;
    };
    r["star_radius_formatted"] = withUnit("koi_srad", "sun");
    r["planet_radius_formatted"] = text(r, "koi_prad") ? withUnit("koi_prad", "earth") : withUnit("pl_rade", "earth");
    r["planet_distance_formatted"] = formatted({"koi_sma", "pl_orbsmax"}, "%.3f AU");
    r["planet_period_formatted"] = formatted({"koi_period", "pl_orbper"}, "%.2f days");
    {
      std::string duration = na;
      // A readable koi_duration settles the matter even when it is 0: the result is then "n/a" and
      // pl_trandur is not consulted. The depth below follows the same pattern.
      if (const auto hours = number(r, "koi_duration")) {
        if (*hours != 0) duration = format("%.2f ", *hours) + ov::localized("hours");
      } else if (const auto days = number(r, "pl_trandur")) {
        if (*days != 0) duration = format("%.2f ", *days) + ov::localized("days");
      }
      r["planet_transit_duration_formatted"] = duration;
    }
    {
      // Candidates give the depth in parts per million, confirmed planets in percent.
      std::string depth = na;
      if (const auto ppm = number(r, "koi_depth")) {
        // One percent is 10000 parts per million, so 150 becomes "0.015%".
        if (*ppm != 0) depth = format("%.3f%%", *ppm / 10000);
      } else if (const auto percent = number(r, "pl_trandep")) {
        if (*percent != 0) depth = format("%.3f%%", *percent);
      }
      r["planet_transit_depth"] = depth;
    }
    r["star_mass_formatted"] = formatted({"koi_smass"}, "%.2f");
    r["star_mag_formatted"] = formatted({"st_vj"}, "%.2f");
    if (const auto parsecs = number(r, "st_dist")) {
      // A light year is about 0.3066 parsecs, so the division turns parsecs into light years: 10
      // parsecs give "32.62".
      r["star_distance_formatted"] = format("%.2f", *parsecs / 0.30659458) + " (" + ov::localized("light years") + ")";
    } else {
      r["star_distance_formatted"] = na;
    }
    if (const std::string* method = text(r, "pl_discmethod")) {
      // Only these three codes are replaced; another method text stays as the archive sent it.
      if (*method == "rv")
        r["pl_discmethod"] = ov::localized("Radial velocity");
      else if (*method == "tran")
        r["pl_discmethod"] = ov::localized("Transit");
      else if (*method == "ima")
        r["pl_discmethod"] = ov::localized("Imaging");
    } else {
      r["pl_discmethod"] = na;
    }
    r["mass_earth_formatted"] = formatted({"pl_masse"}, "%.2f earth");
    if (const auto year = number(r, "pl_disc")) {
      // Cut before printing because "%.0f" rounds: 2009.7 would otherwise show as 2010.
      r["pl_disc"] = format("%.0f", std::trunc(*year));
    } else {
      r["pl_disc"] = na;
    }
    r["orbital_eccen_formatted"] = formatted({"koi_eccen", "pl_orbeccen"}, "%.2f");
    r["orbital_inc_formatted"] = formatted({"koi_incl", "pl_orbincl"}, "%.2f°");
  }
}

// A host that begins with "K" is matched by number: "K752.01" yields 752, which is found in
// "K00752.01", so the padding zeros don't matter. Other hosts match when the blank-free name
// contains them, as "HD209458b" contains "HD209458". Records without a host name are passed over,
// because an empty text would be found in every name.
std::vector<ov::Dict> OVExoplanets::getExoplanetRecordsForName(const std::string& name) const {  // offered
  std::vector<ov::Dict> matches;
  const std::string target = stripBlanks(name);
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const ov::Dict& r : m_ExoPlanetArray) {
    const std::string* hostText = text(r, "best_host_name");
    const std::string host = hostText ? stripBlanks(*hostText) : std::string();
    if (host.empty()) continue;
    bool match = false;
    if (host[0] == 'K') {
      const std::vector<std::string> pieces = split(name, "K .");
      if (pieces.size() > 1) {
        if (const auto n = leadingInt(pieces[1])) match = host.find(std::to_string(*n)) != std::string::npos;
      }
    } else {
      match = target.find(host) != std::string::npos;
    }
    if (match) matches.push_back(r);
  }
  return matches;
}

// The index counts the rows of the last answer from 0; one out of range gives nothing, as does a
// call before the first answer.
std::optional<ov::Dict> OVExoplanets::getExoplanetRecordForID(int index) const {  // offered
  std::lock_guard<std::mutex> lock(m_Lock);
  if (index < 0 || static_cast<size_t>(index) >= m_ExoPlanetArray.size()) return std::nullopt;
  return m_ExoPlanetArray[static_cast<size_t>(index)];
}

// Column names in the order of the last answer; a column sent without a name appears as an empty
// string.
std::vector<std::string> OVExoplanets::fieldNames() const {  // offered
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_ExpFieldArray;
}
