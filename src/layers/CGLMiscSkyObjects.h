#pragma once

#include <string_view>

#include "layers/CGLPlacedImages.h"

// The other placed sky images, table "miscSkyImages" (none ship yet).
class CGLMiscSkyObjects : public CGLPlacedImages {
 public:
  static CGLMiscSkyObjects& getObject();
  static void resetForTesting();

  // Reads the bundle table "miscSkyImages" and makes every image.
  CGLMiscSkyObjects();
  // The same from a table already read (a dictionary of entries).
  explicit CGLMiscSkyObjects(const ov::Value& table);
  CGLTexture3D* addObject(std::string_view key);
  const ov::Dict* getObjectDictionary(std::string_view key) const;
  // At main intensity 1.0 with flag 55 (enhanced images), else 0.65.
  void draw(const Visual* visual);
};
