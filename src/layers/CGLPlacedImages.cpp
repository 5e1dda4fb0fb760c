/*
 * Keeps table entries by key, each with an image that can be made, placed, drawn and released
 * while its table data stays. Loading stores dictionaries only; makeImage builds the picture
 * later, and after releaseImages it can be built again from the same entry. The corner helpers
 * lead from a table key to an angle, to a point on the sphere, to the image's corner array. The
 * current texture is a borrowed pointer into an entry, not a second owner.
 */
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

// The position here is the position in the image's corner array. The texture coordinates are left
// as they are, so another order would flip or twist the picture.
constexpr const char* kCorners[4] = {"ll", "ul", "lr", "ur"};

}  // namespace

float CGLPlacedImages::cornerValue(const ov::Dict& entry, std::string_view corner, const char* suffix) {
  // Corner "ul" and suffix "dec" give "ul_dec". The buffer holds 15 characters and snprintf cuts a
  // longer key; the explicit length is needed because a string_view need not end in a null.
  char key[16];
  std::snprintf(key, sizeof key, "%.*s_%s", static_cast<int>(corner.size()), corner.data(), suffix);
  const ov::Value* v = ov::find(entry, key);
  return v ? v->toFloat(0) : 0.0f;
}

void CGLPlacedImages::getCornerInRectCoords(const ov::Dict& entry, std::string_view corner, double& sx, double& sy,
                                            double& sz) {
  const float ra = cornerValue(entry, corner, "ra"), dec = cornerValue(entry, corner, "dec");
  // Right ascension is in degrees in these tables, so there is no factor of 15.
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

// The pointer stays valid while other entries are added, as a map does not move its elements.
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
  // A key that is already present gets the new table but keeps its existing image, with the
  // corners it was given before.
  for (const auto& [key, value] : *table.dict())
    if (value.dict()) m_Entries[key].table = *value.dict();
}

CGLTexture3D* CGLPlacedImages::makeImage(Entry& entry, double maxIntensity) {
  const ov::Value* file = ov::find(entry.table, "file");
  entry.image = CGLTexture3D::initWithImageName(file ? file->toString() : std::string(), "defaultShader", 1.0);
  // On failure the entry holds no image, and drawImages passes over it.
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
    // Compared while the image still exists; otherwise getCurrentTexture would go on returning a
    // pointer to a destroyed image.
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
    // A negative value leaves each image with the intensity it already has.
    if (mainIntensity >= 0) entry.image->setMainIntensity(mainIntensity);
    entry.image->draw(visual.catalogueModelview, visual.projection, -1);
  }
}
