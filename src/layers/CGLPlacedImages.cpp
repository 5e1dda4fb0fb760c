#include "layers/CGLPlacedImages.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

namespace {

constexpr const char* kCorners[4] = {"ll", "ul", "lr", "ur"};

float cornerValue(const ov::Dict& entry, std::string_view corner, const char* suffix) {
  char key[16];
  std::snprintf(key, sizeof key, "%.*s_%s", static_cast<int>(corner.size()), corner.data(), suffix);
  const ov::Value* v = ov::find(entry, key);
  return v ? v->toFloat(0) : 0.0f;
}

}  // namespace

// ------------------------------------------------------------------- common

void CGLPlacedImages::getCornerInRectCoords(const ov::Dict& entry, std::string_view corner, double& sx, double& sy,
                                            double& sz) {
  const float ra = cornerValue(entry, corner, "ra"), dec = cornerValue(entry, corner, "dec");
  sphericalToXYZ(sx, sy, sz, ra / kDegreesPerRadian, dec / kDegreesPerRadian, kImageRadius);
}

void CGLPlacedImages::setCornersToRectCoordsES2(CGLTexture3D& image, const ov::Dict& entry) {
  double corners[12];
  for (int i = 0; i < 4; ++i)
    getCornerInRectCoords(entry, kCorners[i], corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
  image.setCornerDataOnly(corners);
}

const CGLPlacedImages::Entry* CGLPlacedImages::getEntry(std::string_view key) const {  // offered
  auto it = m_Entries.find(key);
  return it == m_Entries.end() ? nullptr : &it->second;
}

CGLPlacedImages::Entry* CGLPlacedImages::getEntry(std::string_view key) {
  auto it = m_Entries.find(key);
  return it == m_Entries.end() ? nullptr : &it->second;
}

void CGLPlacedImages::loadTable(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name, "plist");
  if (path.empty()) return;
  if (std::optional<ov::Value> table = ov::PropertyList::readFile(path)) loadEntries(*table);
}

void CGLPlacedImages::loadEntries(const ov::Value& table) {
  if (!table.dict()) return;
  for (const auto& [key, value] : *table.dict())
    if (value.dict()) m_Entries[key].table = *value.dict();
}

CGLTexture3D* CGLPlacedImages::makeImage(Entry& entry, double maxIntensity) {
  const ov::Value* file = ov::find(entry.table, "file");
  entry.image = CGLTexture3D::initWithImageName(file ? file->toString() : std::string(), "defaultShader", 1.0);
  if (!entry.image) return nullptr;
  entry.image->show();
  entry.image->setColor(1, 1, 1, 1);
  entry.image->setMaxIntensity(maxIntensity);
  setCornersToRectCoordsES2(*entry.image, entry.table);
  // The plates are line art on a black, transparent ground: the ground costs no fragments.
  entry.image->drawOnlyWhereLit(kCoverCells);
  m_CurrentTexture = entry.image.get();
  return m_CurrentTexture;
}

void CGLPlacedImages::releaseImages() {
  for (auto& [key, entry] : m_Entries) {
    if (!entry.image) continue;
    if (m_CurrentTexture == entry.image.get()) m_CurrentTexture = nullptr;
    entry.image->deallocImage();
    entry.image.reset();
  }
}

size_t CGLPlacedImages::heldImageCount() const {  // offered
  size_t held = 0;
  for (const auto& [key, entry] : m_Entries) held += entry.image != nullptr;
  return held;
}

void CGLPlacedImages::drawImages(const Visual& visual, double mainIntensity) {
  for (auto& [key, entry] : m_Entries) {
    if (!isDrawable(entry.image.get())) continue;
    if (mainIntensity >= 0) entry.image->setMainIntensity(mainIntensity);
    entry.image->draw(visual.catalogueModelview, visual.projection, -1);
  }
}

// ------------------------------------------------------------------ artwork

CGLConstArtwork& CGLConstArtwork::getObject() { return ov::Singleton<CGLConstArtwork>::get(); }

void CGLConstArtwork::resetForTesting() { ov::Singleton<CGLConstArtwork>::reset(); }

CGLConstArtwork::CGLConstArtwork() { loadTable("constellationartwork"); }

CGLConstArtwork::CGLConstArtwork(const ov::Value& table) { loadEntries(table); }  // offered

CGLTexture3D* CGLConstArtwork::addObject(std::string_view key) {
  auto it = m_Entries.find(key);
  return it == m_Entries.end() ? nullptr : makeImage(it->second, 0.3);
}

void CGLConstArtwork::setImageIntensity(std::string_view key, double intensity) {
  auto it = m_Entries.find(key);
  if (it == m_Entries.end()) return;
  Entry& entry = it->second;
  if (intensity > 0) {
    if (!entry.image && !makeImage(entry, 0.3)) return;
    entry.image->setMainIntensity(intensity);
  } else if (entry.image) {
    if (m_CurrentTexture == entry.image.get()) m_CurrentTexture = nullptr;
    entry.image->deallocImage();
    entry.image.reset();
  }
}

const ov::Dict* CGLConstArtwork::getDictionary(std::string_view key) const {  // offered
  const Entry* entry = getEntry(key);
  return entry ? &entry->table : nullptr;
}

void CGLConstArtwork::draw(const Visual* visual) {
  CGLDebugGroup group("Drawing constellation art");
  drawImages(*visual, -1);
}

std::string CGLConstArtwork::dumpConstArtCorners() {  // offered
  std::string out;
  char line[256];
  auto put = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    out += line;
  };
  std::lock_guard<std::mutex> guard(m_Lock);
  const char* name = m_CurrentTextureName.c_str();
  put("Data for %s :\n", name);
  const ov::Dict empty;
  const ov::Dict* entry = getDictionary(m_CurrentTextureName);
  if (!entry) entry = &empty;
  static constexpr const char* kOrder[4] = {"ul", "ur", "lr", "ll"};
  for (const char* corner : kOrder)
    put("%s: ra=%d, dec=%d\n", corner, static_cast<int>(cornerValue(*entry, corner, "ra")),
        static_cast<int>(cornerValue(*entry, corner, "dec")));
  put("\n\t<key>%s</key>\n\t<dict>\n", name);
  for (const char* corner : kOrder) {
    put("\t\t<key>%s_ra</key>\n\t\t<integer>%d</integer>\n", corner,
        static_cast<int>(cornerValue(*entry, corner, "ra")));
    put("\t\t<key>%s_dec</key>\n\t\t<integer>%d</integer>\n", corner,
        static_cast<int>(cornerValue(*entry, corner, "dec")));
  }
  put("\t\t<key>file</key>\n\t\t<string>%s_template.png</string>\n\t</dict>\n\n", name);
  std::fputs(out.c_str(), stdout);
  return out;
}

// --------------------------------------------------------------- sky images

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
