#include "gfx/OVFontManager.h"

#include "core/OVFontSource.h"

#include <GLES3/gl3.h>

namespace {
std::unique_ptr<OVFontManager>& instance() {
  static std::unique_ptr<OVFontManager> shared;
  return shared;
}
}  // namespace

namespace {

// Hands the theme manager the fonts of the running font manager.
class ManagerFontSource final : public OVFontSource {
 public:
  std::shared_ptr<OVFont> getFont(const std::string& name) override {
    OVFontManager* manager = OVFontManager::getObject(false);
    return manager ? manager->getFont(name) : nullptr;
  }
};

}  // namespace

OVFontManager* OVFontManager::getObject(bool create) {
  auto& shared = instance();
  if (!shared && create) {
    shared.reset(new OVFontManager());
    OVFontSource::registerProvider(std::make_shared<ManagerFontSource>());
  }
  return shared.get();
}

void OVFontManager::resetForTesting() {
  instance().reset();
  OVFontSource::registerProvider(nullptr);
}

void OVFontManager::initFonts() {
  struct Entry {
    const char *key, *atlas, *control;
  };
  static const Entry fonts[] = {
      {"SmallRegular", "Helvetica.Neue.18.png", "Helvetica.Neue.18"},
      {"MediumSmallRegular", "Helvetica.Neue.24.png", "Helvetica.Neue.24"},
      {"MediumRegular", "Helvetica.32.png", "Helvetica.32"},
      {"ConstellationNames", "Helvetica.Neue.Light.48.png", "Helvetica.Neue.Light.48"},
      {"ArialGreekMed", "Arial-Greek.32.png", "Arial-Greek.32"},
  };
  m_FontDictionary.clear();
  for (const Entry& e : fonts) m_FontDictionary[e.key] = std::make_shared<OVFont>(e.atlas, e.control, GL_LINEAR);
  m_DefaultFont = m_FontDictionary["MediumRegular"];
}

std::shared_ptr<OVFont> OVFontManager::getFont(const std::string& key) const {
  auto it = m_FontDictionary.find(key);
  return it != m_FontDictionary.end() ? it->second : m_DefaultFont;
}
