#include "catalogue/SkyObject.h"

#include <cstdlib>
#include <utility>

#include "astro/Units.h"
#include "core/OVNotificationName.h"

namespace {

std::optional<double> number(const ObjectRecord& r, std::string_view key) { return ov::getDouble(r, key); }

bool has(const ObjectRecord& r, std::string_view key) { return ov::find(r, key) != nullptr; }

SkyReading reading(const ObjectRecord& r, std::string_view key) { return {skyTextOf(r, key), number(r, key)}; }

// The place as held: "raRads"/"decRads", then "RA_Radians"/"DEC_Radians"
// (always radians); a named star's "rastring" ("hours:minutes") with its
// "dec" in degrees; else "ra"/"dec" as the prepared records hold them (radians).
std::optional<std::pair<double, double>> placeRadians(const ObjectRecord& r) {
  for (auto [raKey, decKey] : {std::pair{"raRads", "decRads"}, std::pair{"RA_Radians", "DEC_Radians"}}) {
    const auto ra = number(r, raKey), dec = number(r, decKey);
    if (ra && dec) return std::pair{*ra, *dec};
  }
  if (const auto text = ov::getString(r, "rastring")) {
    const auto dec = number(r, "dec");
    if (!dec) return std::nullopt;
    const size_t colon = text->find(':');
    const double hours = std::atof(text->substr(0, colon).c_str());
    const double minutes = colon == std::string::npos ? 0.0 : std::atof(text->substr(colon + 1).c_str());
    return std::pair{(hours + minutes / 60.0) * 15.0 * kRadiansPerDegree, *dec * kRadiansPerDegree};
  }
  const auto ra = number(r, "ra"), dec = number(r, "dec");
  if (!ra || !dec) return std::nullopt;
  return std::pair{*ra, *dec};
}

GeneralFacts generalFacts(const ObjectRecord& r) {
  GeneralFacts f;
  f.constellation = skyTextOf(r, "constellation");
  f.magnitude = reading(r, "magnitude");
  f.zenithHourlyRate = skyTextOf(r, "zenithHourlyRates");
  f.peakDate = skyTextOf(r, "peakDate");
  f.source = skyTextOf(r, "source");
  f.location = skyTextOf(r, "Location");
  return f;
}

DeepSkyFacts deepSkyFacts(const ObjectRecord& r) {
  DeepSkyFacts f;
  f.constellation = skyTextOf(r, "constellation");
  f.displayType = skyTextOf(r, "displaytype");
  f.objectClass = skyTextOf(r, "objClass");
  f.size = skyTextOf(r, "sizeMxM");
  f.classCode = skyTextOf(r, "subClass");
  f.ngcID = skyTextOf(r, "ngcID");
  f.ngc = ov::getInt(r, "ngc").value_or(0);
  // Catalogue rows carry only the class code.
  if (const auto type = ov::getString(r, "dsotype")) {
    f.galaxy = *type == "gala";
  } else {
    const auto code = ov::getString(r, "subClass");
    f.galaxy = code && *code == "Gxy";
  }
  return f;
}

StarFacts starFacts(const ObjectRecord& r) {
  StarFacts f;
  f.designation = skyTextOf(r, "name");
  f.sao = skyTextOf(r, "sao_num");
  f.hd = skyTextOf(r, "hd_num");
  f.skymap = skyTextOf(r, "smap_num");
  f.raText = skyTextOf(r, "ra_hhmmss");
  f.decText = skyTextOf(r, "dec_ddmmss");
  f.raMotion = skyTextOf(r, "ra_pmotion_ann");
  f.decMotion = skyTextOf(r, "dec_pmotion_ann");
  f.distanceText = skyTextOf(r, "distance_ann");
  f.radialVelocity = skyTextOf(r, "rad_vel_ann");
  f.magnitude = skyTextOf(r, "mag");
  f.colourIndex = skyTextOf(r, "b_minus_v");
  f.luminosityClass = skyTextOf(r, "lum_class");
  f.spectralClass = skyTextOf(r, "spec_class");
  f.separation = skyTextOf(r, "separation");
  f.magnitudeDifference = skyTextOf(r, "delta_mags");
  f.variableClass = skyTextOf(r, "var_code");
  f.minMagnitude = skyTextOf(r, "min_mag");
  f.maxMagnitude = skyTextOf(r, "max_mag");
  f.magnitudeRange = skyTextOf(r, "mag_range");
  f.period = skyTextOf(r, "period_ann");
  return f;
}

BodyFacts bodyFacts(const ObjectRecord& r) {
  BodyFacts f;
  f.riseSet = skyTextOf(r, "rise_set_formatted");
  f.raDec = skyTextOf(r, "ra_dec_string");
  f.azimuthElevation = skyTextOf(r, "az_el_string");
  f.distanceToEarth = skyTextOf(r, "distance_to_earth");
  f.distanceToSun = skyTextOf(r, "distance_to_sun");
  f.kilometres = reading(r, "dist_km");
  f.miles = reading(r, "dist_miles");
  f.millionKilometres = reading(r, "dist_mkm");
  f.millionMiles = reading(r, "dist_mmiles");
  f.lightTime = skyTextOf(r, "lighttime");
  f.spectralClass = skyTextOf(r, "spectral_class");
  f.albedo = skyTextOf(r, "albedo");
  f.rotationPeriod = skyTextOf(r, "rotational_period");
  f.surfaceTemperature = skyTextOf(r, "surface_temp");
  f.year = skyTextOf(r, "year");
  f.gravity = skyTextOf(r, "gravity_earth_rel");
  f.diameter = skyTextOf(r, "diameter_miles");
  f.mass = skyTextOf(r, "mass_earth_rel");
  f.inclination = skyTextOf(r, "inclination");
  f.meanSunDistance = skyTextOf(r, "distance_ave_au");
  f.parent = skyTextOf(r, "parent").value_or("sun");
  f.liveImage = skyTextOf(r, "live_image");
  f.image = skyTextOf(r, "image");
  return f;
}

ConstellationFacts constellationFacts(const ObjectRecord& r) {
  ConstellationFacts f;
  f.meaning = skyTextOf(r, "shortdesc");
  f.raText = skyTextOf(r, "ra_hhmmss");
  f.decText = skyTextOf(r, "dec_ddmmss");
  f.raDec = skyTextOf(r, "ra_dec_string");
  f.skyImage = skyTextOf(r, "skyImageFile");
  return f;
}

ExoplanetFacts exoplanetFacts(const ObjectRecord& r) {
  ExoplanetFacts f;
  f.planetRadius = skyTextOf(r, "planet_radius_formatted");
  f.planetDistance = skyTextOf(r, "planet_distance_formatted");
  f.planetPeriod = skyTextOf(r, "planet_period_formatted");
  f.mass = skyTextOf(r, "mass_earth_formatted");
  f.eccentricity = skyTextOf(r, "orbital_eccen_formatted");
  f.inclination = skyTextOf(r, "orbital_inc_formatted");
  f.discoveryYear = skyTextOf(r, "pl_disc");
  f.discoveryMethod = skyTextOf(r, "pl_discmethod");
  f.transitDepth = skyTextOf(r, "planet_transit_depth");
  f.transitDuration = skyTextOf(r, "planet_transit_duration_formatted");
  f.riseSet = skyTextOf(r, "rise_set_formatted");
  f.raDec = skyTextOf(r, "ra_dec_formatted");
  f.status = skyTextOf(r, "koi_disposition");
  f.hostName = skyTextOf(r, "best_host_name");
  f.starDistance = skyTextOf(r, "star_distance_formatted");
  f.starMagnitude = skyTextOf(r, "star_mag_formatted");
  f.starRadius = skyTextOf(r, "star_radius_formatted");
  return f;
}

}  // namespace

SkyText skyTextOf(const ObjectRecord& record, std::string_view key) {
  const ov::Value* v = ov::find(record, key);
  if (!v || !(v->isString() || v->isNumber())) return std::nullopt;
  return v->toString();
}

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
  o.uuid = ov::getInt(record, "uuid").value_or(0);
  if (const auto kind = ov::getInt(record, "datatype")) o.kind = static_cast<OVDataType>(*kind);
  const ov::Value* type = ov::find(record, "type");
  if (!type || !type->isNumber()) type = ov::find(record, "datatype");
  if (type) o.layerClass = type->toInt();
  o.names.best = skyTextOf(record, "bestname");
  o.names.display = skyTextOf(record, "displayname");
  o.names.name = skyTextOf(record, "name");
  o.names.combo = skyTextOf(record, "comboname");
  o.names.proper = skyTextOf(record, "propername");
  o.placeIsOfDate = isOfDate(record);
  if (const auto place = placeRadians(record)) {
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
  const OVDataType factsKind = as.value_or(o.kind);
  if (const auto d = number(record, "distance"))
    o.distance =
        SkyDistance{*d, factsKind == OVDataTypeDSO ? SkyDistance::Unit::KiloLightYears : SkyDistance::Unit::LightYears};
  o.description = skyTextOf(record, "longdesc");
  o.picture = skyTextOf(record, "mediumGeneralImage");
  o.inMessier = has(record, "messierID");
  o.inCaldwell = has(record, "caldwellID");
  o.inNGC = has(record, "ngcID");
  switch (factsKind) {
    case OVDataTypeDSO: o.facts = deepSkyFacts(record); break;
    case OVDataTypeStar: o.facts = starFacts(record); break;
    case OVDataTypePlanet:
    case OVDataTypeSolarSystemObject:
    case OVDataTypeMoonOfPlanet: o.facts = bodyFacts(record); break;
    case OVDataTypeConstellation:
    case OVDataTypeAsterism: o.facts = constellationFacts(record); break;
    case OVDataTypeExoplanet: o.facts = exoplanetFacts(record); break;
    default: o.facts = generalFacts(record); break;
  }
  o.row = record;
  return o;
}
