#pragma once
// Every sky object travels between subsystems as an object record: a
// dictionary with fixed string keys ("uuid", "datatype", "bestname",
// "RA_Radians", ...). "raRads", "decRads", "RA_Radians" and "DEC_Radians" are
// always radians; "ra" and "dec" are degrees in a record straight from a
// catalogue query and radians in prepared records (deep-sky objects after
// OVDSOUtilities::massageData, planets-and-moons rows, star records, the
// Messier and Caldwell lists, and records after mergeWithAttributes).

#include <cstdint>

#include "platform/foundation/Value.h"

using ObjectRecord = ov::Dict;

// Identifier ranges (inclusive).
namespace OVObjectID {
inline constexpr int64_t kMoon = 101;
inline constexpr int64_t kPlanetsFirst = 100, kPlanetsLast = 9699;
inline constexpr int64_t kConstellationsFirst = 9700, kConstellationsLast = 9799;
inline constexpr int64_t kAsterismsFirst = 9800, kAsterismsLast = 9899;
inline constexpr int64_t kMeteorShowersFirst = 9900, kMeteorShowersLast = 9999;
inline constexpr int64_t kDSOFirst = 10000, kDSOLast = 99999;
inline constexpr int64_t kStarsFirst = 100000, kStarsLast = 19999999;
// Constellation and asterism identifiers are the "Constellations" row id plus this.
inline constexpr int64_t kConstellationIDOffset = 9700;
}  // namespace OVObjectID

// Data-type codes (the record key "datatype").
enum OVDataType : int {
  OVDataTypeDSO = 1,
  OVDataTypeStar = 3,
  OVDataTypePlanet = 4,  // the Sun, the Moon or a planet
  OVDataTypeGeneral = 5,
  OVDataTypeConstellation = 6,
  OVDataTypeAsterism = 7,
  OVDataTypeMeteorShower = 8,
  OVDataTypeWereAllGonnaDie = 9,
  OVDataTypeExoplanet = 10,
  OVDataTypeNamedStar = 13,
  OVDataTypeSolarSystemObject = 14,
  OVDataTypeBlackHole = 17,
  OVDataTypeMonolith = 18,
  OVDataTypeOther = 19,
  OVDataTypeMoonOfPlanet = 20,
};

// Writes a prepared record's position: "ra"/"raRads"/"RA_Radians" and
// "dec"/"decRads"/"DEC_Radians", all radians.
inline void setPositionRadians(ObjectRecord& record, double ra, double dec) {
  record["ra"] = ra;
  record["raRads"] = ra;
  record["RA_Radians"] = ra;
  record["dec"] = dec;
  record["decRads"] = dec;
  record["DEC_Radians"] = dec;
}
