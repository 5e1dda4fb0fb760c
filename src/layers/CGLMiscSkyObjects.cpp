#include "layers/CGLMiscSkyObjects.h"

#include <GLES3/gl3.h>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

CGLMiscSkyObjects& CGLMiscSkyObjects::getObject() { return ov::Singleton<CGLMiscSkyObjects>::get(); }

void CGLMiscSkyObjects::resetForTesting() { ov::Singleton<CGLMiscSkyObjects>::reset(); }

CGLMiscSkyObjects::CGLMiscSkyObjects() {
  loadTable("miscSkyImages");
  for (auto& [key, entry] : m_Entries) addObject(key);
}

CGLMiscSkyObjects::CGLMiscSkyObjects(const ov::Value& table) {  // offered
  loadEntries(table);
  for (auto& [key, entry] : m_Entries) addObject(key);
}

CGLTexture3D* CGLMiscSkyObjects::addObject(std::string_view key) {
  auto it = m_Entries.find(key);
  if (it == m_Entries.end()) return nullptr;
  const ov::Value* max = ov::find(it->second.table, "maxintensity");
  const float maxIntensity = max ? max->toFloat(0) : 0.0f;
  CGLTexture3D* image = makeImage(it->second, maxIntensity == 0 ? 0.75 : maxIntensity);
  // A sky image is a picture laid over the sky; a figure plate keeps the
  // texture's own blending, which only adds light: over the source's alpha
  // the dim colour of a faint plate replaced the sky under its soft lines.
  if (image) image->setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  return image;
}

const ov::Dict* CGLMiscSkyObjects::getObjectDictionary(std::string_view key) const {  // offered
  const Entry* entry = getEntry(key);
  return entry ? &entry->table : nullptr;
}

void CGLMiscSkyObjects::draw(const Visual* visual) {
  CGLDebugGroup group("Drawing sky images");
  drawImages(*visual, OVPrefs::getObject().isOn(OVPrefFlag::EnhancedDeepSkyImages) ? 1.0 : 0.65);
}
