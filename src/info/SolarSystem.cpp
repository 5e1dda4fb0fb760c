#include "info/SolarSystem.h"

#include <cmath>
#include <cstdlib>

#include "info/OVMiniWhatsUpModels.h"
#include "info/OVWhatsUpObjectsBridge.h"

using OVMiniWhatsUpModels::nextID;

SolarSystem::SolarSystem() {
  const std::vector<OVWhatsUpBody>& records = OVWhatsUpObjectsBridge::getObject().getSolarSystemObjects();
  m_Keys.reserve(records.size());
  m_Objects.reserve(records.size());
  for (const OVWhatsUpBody& r : records) {
    solarSystemObject o;
    o.name = r.name;
    o.image = r.image;
    o.scale = std::strtof(r.miniwhatsupscale.c_str(), nullptr);
    o.id = nextID();
    m_Keys.push_back(r.searchname);
    m_Objects.push_back(std::move(o));
  }
  refresh();
}

void SolarSystem::refresh() {
  const OVWhatsUpObjectsBridge& bridge = OVWhatsUpObjectsBridge::getObject();
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    double az = 0, el = -M_PI / 2;  // a body the engine does not know stays out of the window
    bridge.getSolarSystemEquLocation(m_Keys[i], az, el);
    m_Objects[i].az = az;
    m_Objects[i].el = el;
  }
  announceChange();
}
