#include "gfx/OVFontManager.h"

#include "core/OVFontSource.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"

#include <GLES3/gl3.h>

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
  using Instance = ov::Singleton<OVFontManager>;
  if (!create) return Instance::existing();
  return &Instance::get([] { return new OVFontManager(); },
                        [](OVFontManager&) { OVFontSource::registerProvider(std::make_shared<ManagerFontSource>()); });
}

void OVFontManager::resetForTesting() {
  ov::Singleton<OVFontManager>::reset();
  OVFontSource::registerProvider(nullptr);
}

namespace {

struct FontEntry {
  const char *key, *atlas, *control;
};
constexpr FontEntry kFonts[] = {
    {"SmallRegular", "Helvetica.Neue.18.png", "Helvetica.Neue.18"},
    {"MediumSmallRegular", "Helvetica.Neue.24.png", "Helvetica.Neue.24"},
    {"MediumRegular", "Helvetica.32.png", "Helvetica.32"},
    {"ConstellationNames", "Helvetica.Neue.Light.48.png", "Helvetica.Neue.Light.48"},
    {"ArialGreekMed", "Arial-Greek.32.png", "Arial-Greek.32"},
};

}  // namespace

void OVFontManager::initFonts() {
  // Each font is built (its atlas decoded and uploaded) the first time it is
  // asked for: the first frames use two of the five. A missing file still
  // stops the program at start.
  for (const FontEntry& e : kFonts) {
    if (ov::Paths::fileOrResourcePath(e.atlas).empty()) ov::builtInResourceFailed(e.atlas, "the font atlas is missing");
    if (ov::Paths::fileOrResourcePath(e.control, "fnt").empty())
      ov::builtInResourceFailed(std::string(e.control) + ".fnt", "the font control file is missing");
  }
  m_FontDictionary.clear();
  m_DefaultFont = nullptr;
  m_DefaultFont = getFont("MediumRegular");
}

std::shared_ptr<OVFont> OVFontManager::getFont(const std::string& key) const {
  auto it = m_FontDictionary.find(key);
  if (it != m_FontDictionary.end()) return it->second;
  for (const FontEntry& e : kFonts)
    if (key == e.key) return m_FontDictionary[e.key] = std::make_shared<OVFont>(e.atlas, e.control, GL_LINEAR);
  return m_DefaultFont;
}

size_t OVFontManager::builtFontCount() const { return m_FontDictionary.size(); }  // offered
