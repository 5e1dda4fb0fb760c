#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "layers/CGLPlacedImages.h"

// The figure plates of the constellations, table "constellationartwork".
class CGLConstArtwork : public CGLPlacedImages {
 public:
  static CGLConstArtwork& getObject();
  static void resetForTesting();

  // Reads the bundle table "constellationartwork"; makes no image yet.
  CGLConstArtwork();
  // The same from a table already read.
  explicit CGLConstArtwork(const ov::Value& table);
  // Makes the plate of an artwork key (nullptr for a key without an entry).
  CGLTexture3D* addObject(std::string_view key);
  // > 0: makes the plate when it has none and sets its main intensity;
  // <= 0: lets the plate go. A key without an entry is ignored.
  void setImageIntensity(std::string_view key, double intensity);
  const ov::Dict* getDictionary(std::string_view key) const;
  void draw(const Visual* visual);
  // Prints the entry of the current texture name as corners and as
  // property-list text (a developer's aid for aligning plates).
  std::string dumpConstArtCorners();
  void setCurrentTextureName(std::string name) { m_CurrentTextureName = std::move(name); }

 private:
  std::string m_CurrentTextureName = "columba";
  std::mutex m_Lock;
};
