/*
 * Gives the base quad two factories and adds no state or drawing of its own: one passes an image
 * name with texture ID 0, the other an empty name with the caller's texture ID.
 */
#pragma once
// The textured quad the sky layers place their sky images with.

#include "gfx/CGLDisplayable.h"

class CGLTexture3D : public CGLDisplayable {
 public:
  static std::unique_ptr<CGLTexture3D> initWithImageName(const std::string& imageName, const std::string& keyName,
                                                         double colorLevel) {
    return makeDisplayable<CGLTexture3D>(imageName, 0, keyName, colorLevel);
  }
  static std::unique_ptr<CGLTexture3D> initWithImageID(int32_t textureID, const std::string& keyName,
                                                       double colorLevel) {
    return makeDisplayable<CGLTexture3D>("", textureID, keyName, colorLevel);
  }
};
