#pragma once
// The object a locked view keeps aiming at, and where it is now: a star or
// deep-sky object keeps its catalogue coordinates (J2000), a meteor shower
// its radiant of date, a body of the solar system moves and is read from the
// planets-and-moons table (of date), and in spaceflight a body the scene
// knows is seen from the camera.
// The viewpoint manager owns one. Angles are radians. Main thread only.

#include <cstdint>
#include <string>

#include "catalogue/ObjectRecord.h"

class OVLockObject {
 public:
  // What was set last.
  static constexpr uint64_t kNothing = 0, kSolarSystemObject = 1, kDeepSpaceObject = 2;
  // Where a position came from.
  enum class Source {
    None,        // no position: the lock holds but nothing is aimed at
    Catalogue,   // catalogue coordinates, J2000
    OfDate,      // the planets-and-moons table, or a record of date (OVViewpointManager::isOfDate)
    Spaceflight  // the camera-relative direction of a scene body (see getCoordsOfSolarSystemObjectsInSpaceflightMode)
  };

  OVLockObject() = default;

  void setSolarSystemObjectLock(const std::string& name, int32_t objectID);
  void setDeepSpaceObjectLock(const std::string& name, int32_t unusedID);
  // Takes an object record; true when its position is known (its own
  // "raRads"/"decRads", or found by its identifier).
  bool setLockObject(const ObjectRecord& record);
  // Identifiers up to 1499: the current position. Larger ones, when both
  // inputs are 0: the catalogue row with that identifier, if any. Otherwise
  // the inputs stay.
  void getBestCoordinates(int32_t uuid, double& ra, double& dec);
  // The object's position now, and where it came from.
  Source getObjectPosition(double& ra, double& dec);
  void setObjectLookangle(double ra, double dec);
  const ObjectRecord& getObjectDictionary() const { return m_ObjectDictionary; }

  uint64_t getMovabilityType() const { return m_LockObjectMovabilityType; }
  const std::string& getObjectName() const { return m_ObjectName; }
  int32_t getObjectClass() const { return m_ObjectClass; }

 private:
  // Classes whose position moves with the date (bodies of the solar system).
  bool isMovingClass() const;

  uint64_t m_LockObjectMovabilityType = kNothing;
  std::string m_ObjectName;
  int32_t m_ObjectUUID = 0;
  int32_t m_ObjectClass = 0;
  ObjectRecord m_ObjectDictionary;
  double m_RA = 0, m_Dec = 0;
};
