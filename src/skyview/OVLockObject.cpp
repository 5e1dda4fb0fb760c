#include "skyview/OVLockObject.h"

#include <cctype>

#include "astro/OVSolarSystemQueries.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "skyview/OVViewpointManager.h"

namespace {

// The catalogue rows that can carry an identifier above the bodies', with
// their position (the name column is not read here).
constexpr char kCoordinatesByUUID[] =
    "SELECT RA_Radians, DEC_Radians, bestname, uuid FROM Constellations WHERE uuid = ?1 "
    "UNION SELECT RA_Radians, DEC_Radians, bestname, uuid FROM DSO WHERE uuid = ?1 "
    "UNION SELECT RA_Radians, DEC_Radians, bestname, uuid FROM SimpleStarlikeObjects WHERE uuid = ?1 "
    "UNION SELECT RA_Radians, DEC_Radians, sao AS bestname, uuid FROM ICStars WHERE uuid = ?1";

constexpr int32_t kLastCurrentPositionID = 1499;

double number(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : 0.0;
}

std::string text(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toString() : std::string();
}

}  // namespace

void OVLockObject::setSolarSystemObjectLock(const std::string& name, int32_t objectID) {
  m_LockObjectMovabilityType = kSolarSystemObject;
  m_ObjectUUID = objectID;
  m_ObjectClass = OVDataTypePlanet;
  std::string capitalised = name;
  if (!capitalised.empty())
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  m_ObjectDictionary["searchname"] = name;
  m_ObjectDictionary["bestname"] = capitalised;
  m_ObjectDictionary["datatype"] = OVDataTypePlanet;
  m_ObjectDictionary["uuid"] = objectID;
}

void OVLockObject::setDeepSpaceObjectLock(const std::string& name, int32_t) {  // offered
  m_LockObjectMovabilityType = kDeepSpaceObject;
  m_ObjectName = name;
}

bool OVLockObject::setLockObject(const ObjectRecord& record) {
  m_ObjectName = text(record, "bestname");
  m_RA = number(record, "raRads");
  m_Dec = number(record, "decRads");
  m_ObjectClass = static_cast<int32_t>(number(record, "datatype"));
  m_ObjectDictionary = record;
  if (m_RA == 0 && m_Dec == 0) {
    double ra = 0, dec = 0;
    getBestCoordinates(static_cast<int32_t>(number(record, "uuid")), ra, dec);
    m_RA = ra;
    m_Dec = dec;
  }
  return m_RA != 0 || m_Dec != 0;
}

void OVLockObject::getBestCoordinates(int32_t uuid, double& ra, double& dec) {
  if (uuid <= kLastCurrentPositionID) {
    getObjectPosition(ra, dec);
    return;
  }
  if (ra != 0 || dec != 0) return;
  OVDatabaseManager* db = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  if (!db) return;
  auto rows = db->loadDataFromDB(kCoordinatesByUUID, {uuid});
  if (!rows || rows->empty()) return;
  ra = number(rows->front(), "raRads");
  dec = number(rows->front(), "decRads");
}

bool OVLockObject::isMovingClass() const {
  return m_ObjectClass == OVDataTypePlanet || m_ObjectClass == OVDataTypeWereAllGonnaDie ||
         m_ObjectClass == OVDataTypeSolarSystemObject || m_ObjectClass == OVDataTypeMoonOfPlanet;
}

OVLockObject::Source OVLockObject::getObjectPosition(double& ra, double& dec) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  const std::string name = text(m_ObjectDictionary, "searchname");
  Source source = Source::None;
  // Only a body the scene knows is seen from the camera; a star or a
  // deep-sky object keeps its place on the sky in spaceflight too.
  if (manager.isSpaceflight(-1) && isMovingClass() && OVSolarSystemQueries::get().getObjectByName(name)) {
    double a = 0, d = 0;
    manager.getCoordsOfSolarSystemObjectsInSpaceflightMode(name, a, d);
    m_RA = a;
    m_Dec = -d;
    source = Source::Spaceflight;
  } else if (isMovingClass()) {
    const ObjectRecord* row =
        PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(number(m_ObjectDictionary, "uuid")));
    m_RA = row ? number(*row, "raRads") : 0;
    m_Dec = row ? number(*row, "decRads") : 0;
    if (row && ov::find(*row, "raRads")) source = Source::OfDate;
  } else if (m_RA != 0 || m_Dec != 0) {
    // The record's own place, in the frame every aim takes it in: a meteor
    // shower's radiant is drawn of date, a catalogue place is J2000.
    source = OVViewpointManager::isOfDate(m_ObjectDictionary) ? Source::OfDate : Source::Catalogue;
  }
  ra = m_RA;
  dec = m_Dec;
  return source;
}

void OVLockObject::setObjectLookangle(double ra, double dec) {  // offered
  m_RA = ra;
  m_Dec = dec;
}
