#include "platform/gl/TextureLoader.h"

#include <GLES3/gl3.h>

#include "platform/media/Image.h"

namespace ov {

std::optional<TextureInfo> TextureLoader::textureWithContentsOfFile(const std::string& path) {
  auto image = Image::load(path);
  if (!image) return std::nullopt;
  return textureWithImage(*image);
}

std::optional<TextureInfo> TextureLoader::textureWithImage(const Image& picture) {
  const Image* image = &picture;
  if (image->width <= 0 || image->height <= 0) return std::nullopt;
  TextureInfo info;
  info.width = image->width;
  info.height = image->height;
  GLint previous = 0, unpack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  info.name = createLinearTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return info;
}

uint32_t TextureLoader::createLinearTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

}  // namespace ov
