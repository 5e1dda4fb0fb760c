#include "info/OVWhatsUpPlanetIcons.h"

#include "core/OVPrefs.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

OVWhatsUpPlanetIcons& OVWhatsUpPlanetIcons::getObject() { return ov::Singleton<OVWhatsUpPlanetIcons>::get(); }

void OVWhatsUpPlanetIcons::resetForTesting() { ov::Singleton<OVWhatsUpPlanetIcons>::reset(); }

OVWhatsUpPlanetIcons::OVWhatsUpPlanetIcons() {
  const std::string path = ov::Paths::resourcePath("whatsupplanets", "plist");
  const std::optional<ov::Value> table = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (const ov::Array* records = table ? table->array() : nullptr) {
    for (const ov::Value& v : *records) {
      const ov::Dict* d = v.dict();
      if (!d) continue;
      OVWhatsUpBody body;
      body.name = ov::getString(*d, "name").value_or("");
      body.searchname = ov::getString(*d, "searchname").value_or("");
      body.imagefile = ov::getString(*d, "imagefile").value_or("");
      body.miniwhatsupscale = ov::getString(*d, "miniwhatsupscale").value_or("");
      if (!body.imagefile.empty()) body.image = ov::kit::Bitmap::named(body.imagefile);
      m_Bodies.push_back(std::move(body));
    }
  }
  const bool red = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  m_Glare1 = ov::kit::Bitmap::named(red ? "solar-glare1.red.png" : "solar-glare1.png");
  m_Glare2 = ov::kit::Bitmap::named(red ? "solar-glare2.red.png" : "solar-glare3.png");
  m_Glow = ov::kit::Bitmap::named(red ? "sunglow.red.png" : "sunglow1.png");
}

ov::kit::Bitmap::Ptr OVWhatsUpPlanetIcons::getImage(const std::string& name) const {  // offered
  for (const OVWhatsUpBody& b : m_Bodies) {
    if (b.name == name) return b.image;
  }
  return nullptr;
}

ov::kit::Bitmap::Ptr OVWhatsUpPlanetIcons::getDecorator(const std::string& key) const {
  if (key == "glare1") return m_Glare1;
  if (key == "glare2") return m_Glare2;
  if (key == "glow") return m_Glow;
  return nullptr;
}
