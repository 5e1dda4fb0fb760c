// offered file: the mini window offers its constellation labels but shows none, so nothing makes them.
#include "info/Constellations.h"

#include "info/OVMiniWhatsUpModels.h"
#include "info/OVWhatsUpObjectsBridge.h"

using OVMiniWhatsUpModels::nextID;

Constellations::Constellations() {
  OVWhatsUpObjectsBridge& bridge = OVWhatsUpObjectsBridge::getObject();
  if (OVWhatsUpConstellations* table = bridge.getConstellations()) {
    for (const OVWhatsUpConstellation& c : table->entries()) {
      ConstellationObject o;
      o.name = c.name;
      bridge.getEquLocation(c.nameRADate, c.nameDecDate, o.az, o.el);
      o.id = nextID();
      m_Constellations.push_back(std::move(o));
    }
  }
  announceChange();
}
