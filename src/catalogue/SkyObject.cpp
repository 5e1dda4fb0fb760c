/*
 * Converts a record of loose keys into a typed SkyObject and back into a row for aiming.
 * fromRecord does the reading: it settles the frame of the place first, then the place, magnitude
 * and distance, then the facts of one kind, and keeps the whole record in the row field. Because
 * the row is kept, the object can later be read again as another kind. A pick writes its findings
 * into the row before the same reading, so both routes follow one set of rules.
 */
#include "catalogue/SkyObject.h"

#include <cstdlib>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "astro/Units.h"
#include "core/OVNotificationName.h"

namespace {

std::optional<double> number(const ObjectRecord& r, std::string_view key) { return ov::getDouble(r, key); }

bool has(const ObjectRecord& r, std::string_view key) { return ov::find(r, key) != nullptr; }

int64_t integer(const ObjectRecord& r, std::string_view key) { return ov::getInt(r, key).value_or(0); }

SkyReading reading(const ObjectRecord& r, std::string_view key) { return {skyTextOf(r, key), number(r, key)}; }

// The place as held: "raRads"/"decRads", then "RA_Radians"/"DEC_Radians"
// (always radians); a named star's "rastring" ("hours:minutes") with its
// "dec" in degrees; else "ra"/"dec" as the prepared records hold them
// (radians), or an exoplanet archive's record (degrees, numbers only).
std::optional<std::pair<double, double>> placeRadians(const ObjectRecord& r, bool archiveDegrees) {
  // A pair counts only when both halves are present, so a right ascension is not combined with a
  // declination from another pair of keys.
  for (auto [raKey, decKey] : {std::pair{"raRads", "decRads"}, std::pair{"RA_Radians", "DEC_Radians"}}) {
    const auto ra = number(r, raKey), dec = number(r, decKey);
    if (ra && dec) return std::pair{*ra, *dec};
  }
  if (const auto text = ov::getString(r, "rastring")) {
    const auto dec = number(r, "dec");
    // Once there is a "rastring", the plain "ra"/"dec" are not tried, as their unit would be read
    // differently.
    if (!dec) return std::nullopt;
    const size_t colon = text->find(':');
    const double hours = std::atof(text->substr(0, colon).c_str());
    // "6:45" gives (6 + 45/60) * 15 = 101.25 degrees, about 1.767 radians. Without a colon the
    // whole text is taken as hours.
    const double minutes = colon == std::string::npos ? 0.0 : std::atof(text->substr(colon + 1).c_str());
    return std::pair{(hours + minutes / 60.0) * 15.0 * kRadiansPerDegree, *dec * kRadiansPerDegree};
  }
  if (archiveDegrees) {
    const ov::Value* ra = ov::find(r, "ra");
    const ov::Value* dec = ov::find(r, "dec");
    // Texts are refused rather than converted, so only true numbers are taken as degrees.
    if (!ra || !dec || !ra->isNumber() || !dec->isNumber()) return std::nullopt;
    return std::pair{ra->toDouble() * kRadiansPerDegree, dec->toDouble() * kRadiansPerDegree};
  }
  const auto ra = number(r, "ra"), dec = number(r, "dec");
  if (!ra || !dec) return std::nullopt;
  return std::pair{*ra, *dec};
}

// Reads each text fact of F from its key.
template <class F, size_t N>
void readTexts(F& f, const ObjectRecord& r, const SkyTextKey<F> (&keys)[N]) {
  // Each table entry pairs a member pointer with a key, so a new text fact needs a field and a
  // table line but no code here. A missing key leaves the fact empty.
  for (const SkyTextKey<F>& k : keys) f.*k.fact = skyTextOf(r, k.key);
}

GeneralFacts generalFacts(const ObjectRecord& r) {
  GeneralFacts f;
  readTexts(f, r, kGeneralTextKeys);
  f.magnitude = reading(r, "magnitude");
  return f;
}

DeepSkyFacts deepSkyFacts(const ObjectRecord& r) {
  DeepSkyFacts f;
  readTexts(f, r, kDeepSkyTextKeys);
  f.ngc = ov::getInt(r, "ngc").value_or(0);
  // Catalogue rows carry only the class code.
  if (const auto type = ov::getString(r, "dsotype")) {
    // When "dsotype" is present it decides alone, and "subClass" is not consulted even if it says
    // "Gxy".
    f.galaxy = *type == "gala";
  } else {
    const auto code = ov::getString(r, "subClass");
    f.galaxy = code && *code == "Gxy";
  }
  return f;
}

StarFacts starFacts(const ObjectRecord& r) {
  StarFacts f;
  readTexts(f, r, kStarTextKeys);
  return f;
}

BodyFacts bodyFacts(const ObjectRecord& r) {
  BodyFacts f;
  readTexts(f, r, kBodyTextKeys);
  f.kilometres = reading(r, "dist_km");
  f.miles = reading(r, "dist_miles");
  f.millionKilometres = reading(r, "dist_mkm");
  f.millionMiles = reading(r, "dist_mmiles");
  f.parent = skyTextOf(r, "parent").value_or("sun");
  return f;
}

ConstellationFacts constellationFacts(const ObjectRecord& r) {
  ConstellationFacts f;
  readTexts(f, r, kConstellationTextKeys);
  return f;
}

ExoplanetFacts exoplanetFacts(const ObjectRecord& r) {
  ExoplanetFacts f;
  readTexts(f, r, kExoplanetTextKeys);
  return f;
}

// The alternative of SkyFacts a kind's facts are.
enum : size_t { kGeneral, kDeepSky, kStar, kBody, kConstellation, kExoplanet };
// The result is compared with facts.index() in SkyObject::as, so the enumerators must stand in the
// same order as the alternatives of SkyFacts.
size_t factsIndex(OVDataType kind) {
  switch (kind) {
    case OVDataTypeDSO: return kDeepSky;
    case OVDataTypeStar: return kStar;
    case OVDataTypePlanet:
    case OVDataTypeSolarSystemObject:
    case OVDataTypeMoonOfPlanet: return kBody;
    case OVDataTypeConstellation:
    case OVDataTypeAsterism: return kConstellation;
    case OVDataTypeExoplanet: return kExoplanet;
    default: return kGeneral;
  }
}
// Pins two positions of that order at compile time; the other alternatives must be kept in step by
// hand.
static_assert(std::is_same_v<std::variant_alternative_t<kExoplanet, SkyFacts>, ExoplanetFacts>);
static_assert(std::is_same_v<std::variant_alternative_t<kDeepSky, SkyFacts>, DeepSkyFacts>);

}  // namespace

SkyText skyTextOf(const ObjectRecord& record, std::string_view key) {
  const ov::Value* v = ov::find(record, key);
  if (!v || !(v->isString() || v->isNumber())) return std::nullopt;
  return v->toString();
}

// One mark is enough: the flag, an identifier in the planet or meteor-shower range, or a datatype.
// A false flag does not overrule the others, and a record without a datatype can still be
// recognised by its identifier.
bool SkyObject::isOfDate(const ObjectRecord& record) {
  if (const ov::Value* v = ov::find(record, OVNotificationKey::ofDate); v && v->toBool()) return true;
  if (const ov::Value* v = ov::find(record, OVNotificationKey::uuid)) {
    const int64_t uuid = v->toInt();
    if (uuid >= OVObjectID::kPlanetsFirst && uuid <= OVObjectID::kPlanetsLast) return true;
    if (uuid >= OVObjectID::kMeteorShowersFirst && uuid <= OVObjectID::kMeteorShowersLast) return true;
  }
  if (const ov::Value* v = ov::find(record, "datatype")) {
    switch (v->toInt()) {
      case OVDataTypePlanet:
      case OVDataTypeMeteorShower:
      case OVDataTypeWereAllGonnaDie:
      case OVDataTypeSolarSystemObject:
      case OVDataTypeMoonOfPlanet: return true;
      default: break;
    }
  }
  return false;
}

SkyObject SkyObject::fromRecord(const ObjectRecord& record, std::optional<OVDataType> as) {
  SkyObject o;
  o.uuid = uuidIn(record).value_or(0);
  if (const auto kind = ov::getInt(record, "datatype")) o.kind = static_cast<OVDataType>(*kind);
  o.listType = ov::getInt(record, "type");
  const ov::Value* type = ov::find(record, "type");
  // A "type" held as text is no layer class, so the datatype stands in for it.
  if (!type || !type->isNumber()) type = ov::find(record, "datatype");
  if (type) o.layerClass = type->toInt();
  o.names.best = skyTextOf(record, "bestname");
  o.names.display = skyTextOf(record, "displayname");
  o.names.name = skyTextOf(record, "name");
  o.names.combo = skyTextOf(record, "comboname");
  o.names.proper = skyTextOf(record, "propername");
  if (const auto search = ov::getString(record, "searchname")) o.names.search = *search;
  o.names.callout = skyTextOf(record, "really_shortdesc");
  o.pickX = number(record, "pickSX").value_or(0);
  o.pickY = number(record, "pickSY").value_or(0);
  o.placeIsOfDate = isOfDate(record);
  // The requested kind steers the unit of the place, the unit of the distance and the choice of
  // facts; o.kind stays what the record says.
  const OVDataType factsKind = as.value_or(o.kind);
  if (const auto place = placeRadians(record, factsKind == OVDataTypeExoplanet)) {
    // Relies on placeIsOfDate being set above. Only one of the two frames is filled, and neither
    // when no place was found.
    if (o.placeIsOfDate)
      o.ofDate = OfDateRaDec{place->first, place->second};
    else
      o.j2000 = J2000RaDec{place->first, place->second};
  }
  // Catalogue lists carry the magnitude as "visualMag".
  if (const auto mag = number(record, "mag"))
    o.magnitude = mag;
  else
    o.magnitude = number(record, "visualMag");
  // The same stored 2500 means 2500 thousand light years for a deep-sky object but 2500 light
  // years for anything else.
  if (const auto d = number(record, "distance"))
    o.distance =
        SkyDistance{*d, factsKind == OVDataTypeDSO ? SkyDistance::Unit::KiloLightYears : SkyDistance::Unit::LightYears};
  o.description = skyTextOf(record, "longdesc");
  o.shortDescription = skyTextOf(record, "shortdesc");
  o.typeText = skyTextOf(record, "displaytype");
  o.favorite = favoriteIn(record);
  for (auto [flag, key] : {std::pair{&o.viewed, "viewed"}, std::pair{&o.locked, "locked"}})
    if (const ov::Value* v = ov::find(record, key)) *flag = v->toBool();
  // Left empty when the key is absent, which differs from a stored false.
  if (const ov::Value* v = ov::find(record, "moon")) o.moonRow = v->toBool();
  o.preparedPlace = J2000RaDec{number(record, "raRads").value_or(0), number(record, "decRads").value_or(0)};
  o.picture = skyTextOf(record, "mediumGeneralImage");
  // Membership goes by the key's presence alone, so a row storing 0 counts as listed while its
  // number below reads 0.
  o.inMessier = has(record, "messierID");
  o.inCaldwell = has(record, "caldwellID");
  o.inNGC = has(record, "ngcID");
  o.numbers = {integer(record, "messierID"), integer(record, "caldwellID"), integer(record, "ngcID")};
  o.thumbnail = skyTextOf(record, "thumbnail");
  switch (factsIndex(factsKind)) {
    case kDeepSky: o.facts = deepSkyFacts(record); break;
    case kStar: o.facts = starFacts(record); break;
    case kBody: o.facts = bodyFacts(record); break;
    case kConstellation: o.facts = constellationFacts(record); break;
    case kExoplanet: o.facts = exoplanetFacts(record); break;
    default: o.facts = generalFacts(record); break;
  }
  // A full copy, since as() and mergeRow read the object again from it.
  o.row = record;
  return o;
}

std::optional<int64_t> SkyObject::uuidIn(const ObjectRecord& record) { return ov::getInt(record, "uuid"); }

bool SkyObject::favoriteIn(const ObjectRecord& record) { return ov::getInt(record, "favorite").value_or(0) != 0; }

// The keys are written before the reading because placeRadians tries "raRads"/"decRads" first, so
// the place found by the pick wins over whatever the row held.
SkyObject SkyObject::picked(ObjectRecord row, J2000RaDec place, double pickX, double pickY) {
  row["raRads"] = place.ra;
  row["decRads"] = place.dec;
  row["pickSX"] = pickX;
  row["pickSY"] = pickY;
  return fromRecord(row);
}

// Works on a copy. The old "ra"/"dec" are erased first because they may be in degrees; without a
// J2000 place they stay absent, while the row's other position keys remain.
ObjectRecord SkyObject::aimRecord(OVDataType aimKind) const {  // offered
  ObjectRecord r = row;
  r.erase("ra");
  r.erase("dec");
  if (j2000) setPositionRadians(r, j2000->ra, j2000->dec);
  r["datatype"] = static_cast<int>(aimKind);
  return r;
}

// Kinds that share a struct need no new reading: a planet asked for as a moon comes back
// unchanged. Otherwise everything is read again from the row, so a typed field changed since then
// without its row key returns to the row's value.
SkyObject SkyObject::as(OVDataType kind) const {
  return facts.index() == factsIndex(kind) ? *this : fromRecord(row, kind);
}
