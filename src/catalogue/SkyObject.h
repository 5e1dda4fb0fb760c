#pragma once
// The typed object record: what a pick, a list or a favourite hands to the
// information screens (the panes, the data fan, the summary). Its kind,
// names, place, magnitude and distance are typed fields with their units in
// their types; the facts only one kind has sit in that kind's struct of the
// variant `facts`. The readers never look a key up: every key the screens
// show is read here, once, by SkyObject::fromRecord.
//
// The stored formats stay as they are (database rows, property lists,
// favourites files, the records the layers and notifications pass): a record
// becomes a SkyObject where it reaches the screens, through fromRecord, the
// one place that knows which of a record's keys hold what and in which unit
// ("ra"/"dec" are degrees in a row straight from a catalogue query and in an
// exoplanet archive record, radians in prepared records; see ObjectRecord.h).
//
// Texts: a catalogue value shown as it is stored is a `SkyText`: nothing when
// the record lacks it, else the stored string, or a number's shortest
// decimal form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue/ObjectRecord.h"
#include "core/RaDec.h"

// A value as the record stores it, shown as it is: absent, or its text.
using SkyText = std::optional<std::string>;

// The record's value for `key` as a text: strings as they are, numbers in
// their shortest form (booleans as numbers); nothing when the key is absent
// or holds anything else.
SkyText skyTextOf(const ObjectRecord& record, std::string_view key);

// A distance with its unit.
struct SkyDistance {
  enum class Unit {
    LightYears,      // stars ("distance")
    KiloLightYears,  // deep-sky objects ("distance", thousands of light years)
  };
  double value = 0;  // 0 or less: unknown
  Unit unit = Unit::LightYears;
};

// A stored number that is also shown as its text (the bodies' distances).
struct SkyReading {
  SkyText text;
  std::optional<double> number;
};

// A text fact of a kind's struct F and the record key SkyObject::fromRecord
// reads it from: each struct's table follows it.
template <class F>
struct SkyTextKey {
  SkyText F::*fact;
  const char* key;
};

// The general kinds: meteor showers, named stars, general and other objects.
struct GeneralFacts {
  SkyText constellation;
  SkyReading magnitude;      // "magnitude" as stored
  SkyText zenithHourlyRate;  // a number (an hour) or a text ("variable")
  SkyText peakDate, source;
  SkyText location;  // a named star's "Location"
};

// The record key each text fact of GeneralFacts is read from.
// clang-format off
inline constexpr SkyTextKey<GeneralFacts> kGeneralTextKeys[] = {
    {&GeneralFacts::constellation,    "constellation"},
    {&GeneralFacts::zenithHourlyRate, "zenithHourlyRates"},
    {&GeneralFacts::peakDate,         "peakDate"},
    {&GeneralFacts::source,           "source"},
    {&GeneralFacts::location,         "Location"},
};
// clang-format on

struct DeepSkyFacts {
  SkyText constellation;
  SkyText displayType;  // "Spiral galaxy"
  SkyText objectClass;  // "Sb"
  SkyText size;         // "10.0x3.0"
  SkyText classCode;    // "Gxy", the icon's key
  SkyText ngcID;        // "NGC224"
  int64_t ngc = 0;      // the NGC number, 0 when none
  bool galaxy = false;  // "dsotype" "gala", else class code "Gxy"
};

// The record key each text fact of DeepSkyFacts is read from.
// clang-format off
inline constexpr SkyTextKey<DeepSkyFacts> kDeepSkyTextKeys[] = {
    {&DeepSkyFacts::constellation, "constellation"},
    {&DeepSkyFacts::displayType,   "displaytype"},
    {&DeepSkyFacts::objectClass,   "objClass"},
    {&DeepSkyFacts::size,          "sizeMxM"},
    {&DeepSkyFacts::classCode,     "subClass"},
    {&DeepSkyFacts::ngcID,         "ngcID"},
};
// clang-format on

struct StarFacts {
  // Identifiers: Bayer designation, SAO, Henry Draper, Skymap.
  SkyText designation, sao, hd, skymap;
  SkyText raText, decText;  // "ra_hhmmss", "dec_ddmmss" (J2000)
  SkyText raMotion, decMotion, distanceText, radialVelocity;
  SkyText magnitude, colourIndex, luminosityClass, spectralClass;
  SkyText separation, magnitudeDifference;  // a double star
  SkyText variableClass, minMagnitude, maxMagnitude, magnitudeRange, period;
};

// The record key each text fact of StarFacts is read from.
// clang-format off
inline constexpr SkyTextKey<StarFacts> kStarTextKeys[] = {
    {&StarFacts::designation,         "name"},
    {&StarFacts::sao,                 "sao_num"},
    {&StarFacts::hd,                  "hd_num"},
    {&StarFacts::skymap,              "smap_num"},
    {&StarFacts::raText,              "ra_hhmmss"},
    {&StarFacts::decText,             "dec_ddmmss"},
    {&StarFacts::raMotion,            "ra_pmotion_ann"},
    {&StarFacts::decMotion,           "dec_pmotion_ann"},
    {&StarFacts::distanceText,        "distance_ann"},
    {&StarFacts::radialVelocity,      "rad_vel_ann"},
    {&StarFacts::magnitude,           "mag"},
    {&StarFacts::colourIndex,         "b_minus_v"},
    {&StarFacts::luminosityClass,     "lum_class"},
    {&StarFacts::spectralClass,       "spec_class"},
    {&StarFacts::separation,          "separation"},
    {&StarFacts::magnitudeDifference, "delta_mags"},
    {&StarFacts::variableClass,       "var_code"},
    {&StarFacts::minMagnitude,        "min_mag"},
    {&StarFacts::maxMagnitude,        "max_mag"},
    {&StarFacts::magnitudeRange,      "mag_range"},
    {&StarFacts::period,              "period_ann"},
};
// clang-format on

// The Sun, the Moon, the planets and their moons: texts of the bodies' table.
struct BodyFacts {
  SkyText riseSet;                                           // "rise_set_formatted", the table's own
  SkyText raDec;                                             // "ra_dec_string", of date
  SkyText azimuthElevation, distanceToEarth, distanceToSun;  // a comet's or an asteroid's
  SkyReading kilometres, miles;                              // the Moon's distance from the Earth
  SkyReading millionKilometres, millionMiles;                // a planet's
  SkyText lightTime, spectralClass, albedo, rotationPeriod, surfaceTemperature, year;
  SkyText gravity;         // times the Earth's (g), rounded
  SkyText surfaceGravity;  // m/s², the published figure the other units are worked from
  SkyText diameter;        // miles
  SkyText mass;            // Earth masses
  SkyText inclination;
  SkyText meanSunDistance;     // astronomical units
  std::string parent = "sun";  // "sun", "<none>" or the planet a moon goes round
  SkyText liveImage, image;    // a downloaded picture's file name; the bundled picture
};

// The record key each text fact of BodyFacts is read from.
// clang-format off
inline constexpr SkyTextKey<BodyFacts> kBodyTextKeys[] = {
    {&BodyFacts::riseSet,            "rise_set_formatted"},
    {&BodyFacts::raDec,              "ra_dec_string"},
    {&BodyFacts::azimuthElevation,   "az_el_string"},
    {&BodyFacts::distanceToEarth,    "distance_to_earth"},
    {&BodyFacts::distanceToSun,      "distance_to_sun"},
    {&BodyFacts::lightTime,          "lighttime"},
    {&BodyFacts::spectralClass,      "spectral_class"},
    {&BodyFacts::albedo,             "albedo"},
    {&BodyFacts::rotationPeriod,     "rotational_period"},
    {&BodyFacts::surfaceTemperature, "surface_temp"},
    {&BodyFacts::year,               "year"},
    {&BodyFacts::gravity,            "gravity_earth_rel"},
    {&BodyFacts::surfaceGravity,     "gravity_ms2"},
    {&BodyFacts::diameter,           "diameter_miles"},
    {&BodyFacts::mass,               "mass_earth_rel"},
    {&BodyFacts::inclination,        "inclination"},
    {&BodyFacts::meanSunDistance,    "distance_ave_au"},
    {&BodyFacts::liveImage,          "live_image"},
    {&BodyFacts::image,              "image"},
};
// clang-format on

struct ConstellationFacts {
  SkyText meaning;          // "shortdesc"
  SkyText raText, decText;  // "ra_hhmmss", "dec_ddmmss" (J2000)
  SkyText raDec;            // "ra_dec_string"
  SkyText skyImage;         // "skyImageFile", a resource path
};

// The record key each text fact of ConstellationFacts is read from.
// clang-format off
inline constexpr SkyTextKey<ConstellationFacts> kConstellationTextKeys[] = {
    {&ConstellationFacts::meaning,  "shortdesc"},
    {&ConstellationFacts::raText,   "ra_hhmmss"},
    {&ConstellationFacts::decText,  "dec_ddmmss"},
    {&ConstellationFacts::raDec,    "ra_dec_string"},
    {&ConstellationFacts::skyImage, "skyImageFile"},
};
// clang-format on

// A planet of another star, with its host: the exoplanet archive's texts.
struct ExoplanetFacts {
  SkyText planetRadius, planetDistance, planetPeriod, mass, eccentricity, inclination;
  SkyText discoveryYear, discoveryMethod, transitDepth, transitDuration;
  SkyText riseSet, raDec;  // the archive's own texts
  SkyText status;          // "koi_disposition"; "confirmed" where absent
  SkyText hostName, starDistance, starMagnitude, starRadius;
};

// The record key each text fact of ExoplanetFacts is read from.
// clang-format off
inline constexpr SkyTextKey<ExoplanetFacts> kExoplanetTextKeys[] = {
    {&ExoplanetFacts::planetRadius,    "planet_radius_formatted"},
    {&ExoplanetFacts::planetDistance,  "planet_distance_formatted"},
    {&ExoplanetFacts::planetPeriod,    "planet_period_formatted"},
    {&ExoplanetFacts::mass,            "mass_earth_formatted"},
    {&ExoplanetFacts::eccentricity,    "orbital_eccen_formatted"},
    {&ExoplanetFacts::inclination,     "orbital_inc_formatted"},
    {&ExoplanetFacts::discoveryYear,   "pl_disc"},
    {&ExoplanetFacts::discoveryMethod, "pl_discmethod"},
    {&ExoplanetFacts::transitDepth,    "planet_transit_depth"},
    {&ExoplanetFacts::transitDuration, "planet_transit_duration_formatted"},
    {&ExoplanetFacts::riseSet,         "rise_set_formatted"},
    {&ExoplanetFacts::raDec,           "ra_dec_formatted"},
    {&ExoplanetFacts::status,          "koi_disposition"},
    {&ExoplanetFacts::hostName,        "best_host_name"},
    {&ExoplanetFacts::starDistance,    "star_distance_formatted"},
    {&ExoplanetFacts::starMagnitude,   "star_mag_formatted"},
    {&ExoplanetFacts::starRadius,      "star_radius_formatted"},
};
// clang-format on

using SkyFacts = std::variant<GeneralFacts, DeepSkyFacts, StarFacts, BodyFacts, ConstellationFacts, ExoplanetFacts>;

struct SkyObject {
  int64_t uuid = 0;   // 0 where the record names none (see uuidIn)
  OVDataType kind{};  // "datatype"; 0 where the record names none
  // The kind code a list, a guide or a summary gives the object ("type"):
  // nothing where the record has none.
  std::optional<int64_t> listType;
  // The class of the layer that shows the object: "type" when a number, else
  // "datatype"; nothing when the record names neither.
  std::optional<int64_t> layerClass;

  struct Names {
    SkyText best, display, name, combo, proper;
    SkyText search;   // a body's engine name ("mars")
    SkyText callout;  // the fine cursor's label ("really_shortdesc")
  } names;

  // The place as the record holds it: J2000 for catalogue kinds, of date for
  // the bodies, meteor radiants and records marked "ofDate"; at most one is set.
  std::optional<J2000RaDec> j2000;
  std::optional<OfDateRaDec> ofDate;
  bool placeIsOfDate = false;  // the frame the record's place is in (or would be)
  // The place in radians as held, whichever its frame (0, 0 without one).
  double heldRa() const { return j2000 ? j2000->ra : ofDate ? ofDate->ra : 0; }
  double heldDec() const { return j2000 ? j2000->dec : ofDate ? ofDate->dec : 0; }

  // Where a pick found it drawn ("pickSX"/"pickSY"): points from the sky
  // view's left and bottom edges; 0 where the record says nothing.
  double pickX = 0, pickY = 0;

  std::optional<double> magnitude;      // "mag", else "visualMag" (catalogue lists)
  std::optional<SkyDistance> distance;  // deep-sky objects and stars
  SkyText description;                  // "longdesc"
  SkyText shortDescription;             // "shortdesc"
  SkyText typeText;                     // "displaytype": the kind as a list names it ("Spiral galaxy")
  bool favorite = false;                // the user's mark
  bool viewed = false;                  // the user has looked at it
  bool locked = false;                  // the sky follows it ("locked")
  // "moon": the planet list shows it indented under its planet; nothing
  // where the record does not say (the list then marks it from its parent).
  std::optional<bool> moonRow;

  // "raRads"/"decRads" alone, each 0 where absent: the place a prepared row
  // or a pick wrote (no fallback to the other keys; a star's catalogue row
  // has neither). The favourites column colours its names by it.
  J2000RaDec preparedPlace;

  // The catalogue picture: a file name under the folder of the first
  // catalogue the object is listed in (Messier, Caldwell, then the NGC).
  SkyText picture;
  bool inMessier = false, inCaldwell = false, inNGC = false;
  // The numbers it has in those catalogues: 0 where it has none, also where
  // the row stores 0 (the catalogue's "caldwellID" of an object not listed).
  struct CatalogueNumbers {
    int64_t messier = 0, caldwell = 0, ngc = 0;
  } numbers;
  // The small picture a favourites tile shows ("thumbnail"), a file name.
  SkyText thumbnail;

  SkyFacts facts;
  template <class F>
  const F* as() const {
    return std::get_if<F>(&facts);
  }
  // The facts of kind F, or empty ones when the object carries another kind's.
  template <class F>
  const F& factsOr() const {
    static const F none{};
    const F* f = as<F>();
    return f ? *f : none;
  }

  // The record as it was handed over, for the actions that pass it on as it
  // is (aim, fly to, lock, favourite, the full pane): never read for what it shows.
  ObjectRecord row;

  // The record's typed form. The facts are those of `as` when given (a pane
  // of one kind shows any record handed to it as that kind), else of the
  // record's "datatype".
  static SkyObject fromRecord(const ObjectRecord& record, std::optional<OVDataType> as = std::nullopt);
  // A pick source's answer: its record, read as fromRecord reads it, with the
  // J2000 place the source found (radians) and where it is drawn (points from
  // the sky view's left and bottom edges). Both go into the row too, for the
  // screens that hand the row on ("raRads"/"decRads", "pickSX"/"pickSY").
  static SkyObject picked(ObjectRecord row, J2000RaDec place, double pickX, double pickY);
  // The row with the user's marks merged in by `merge` (the attribute rows),
  // read again.
  template <class Merge>
  void mergeRow(Merge&& merge) {
    ObjectRecord merged = row;
    merge(merged);
    *this = fromRecord(merged);
  }
  // The same object with the facts of `kind` (read again from the row when
  // it carries another kind's).
  SkyObject as(OVDataType kind) const;
  // The row to aim with: its J2000 place under the six position keys
  // (radians, "ra"/"dec" of other units gone), marked as `kind`.
  ObjectRecord aimRecord(OVDataType kind) const;
  // Whether a record's place is of date rather than J2000 (the rule the aims follow).
  static bool isOfDate(const ObjectRecord& record);
  // The record's identifier ("uuid") alone, nothing where it names none: for
  // the lists that key or index every row (no full reading, no copy).
  static std::optional<int64_t> uuidIn(const ObjectRecord& record);
  // The user's favourite mark alone (a number, non-zero), for the lists that
  // sift every row by it.
  static bool favoriteIn(const ObjectRecord& record);
};
