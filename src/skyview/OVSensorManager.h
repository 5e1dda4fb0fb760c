#pragma once
// The front of the sensors for the rest of the program: turns the compass on
// and off when the status buttons, the start-up sync or an aiming request say
// so, starts position updates on request, and finds the name of the town
// nearest to the user's stored place.

#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"

class OVSensors;

class OVSensorManager {
 public:
  static OVSensorManager& getObject();
  static void resetForTesting();

  OVSensorManager();

  void handleNotifications(const ov::Notification& n);
  // Starts the compass, or says there is none.
  void turnOnCompass();
  // Stops the compass and posts "compassStateChanged".
  void turnOffCompass();
  // Asks for the town nearest to the current place (slot 3); asked again at
  // every "locationChanged". The geocoder answers later on the main loop.
  void getUsersGeolocation();
  // That town's name; none until the answer came, or when there is no town near.
  const std::optional<std::string>& getClosestMunicipality() const { return m_ClosestMunicipality; }

 private:
  OVSensors& m_Sensors;
  std::optional<std::string> m_ClosestMunicipality;
  float m_NamedLat = 0, m_NamedLon = 0;      // the place last asked about (radians)
  uint64_t m_Asked = 0;                      // asks so far; the latest one's answer counts
  std::shared_ptr<OVSensorManager*> m_Self;  // lets a late geocoder answer find the instance gone
  ov::ObserverToken m_Observer;
};
