/*
 * Loads label textures and turns a label's centre, size and texture region into a quad on the
 * sphere. A layer makes a quad with makeQuad, picks a region with stripUV or wholeUV, writes both
 * corners and region with layOut, and then calls drawLabel. The corner and region generators are
 * separate but rely on the same vertex order, so a change to one needs the same change in the
 * other.
 */
#include "layers/CGLReferenceLabels.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/TextureLoader.h"

CGLLabelSheet::CGLLabelSheet(const std::string& file, const char* operation) {
  const std::string path = ov::Paths::resourcePath(file);
  if (path.empty()) ov::builtInResourceFailed(file, std::string(operation) + ": path");
  // The sheets are grey labels on clear: luminance and alpha are enough.
  auto info = ov::TextureLoader::compactTextureWithContentsOfFile(path);
  // The code below uses info without another test, so it depends on this call not returning.
  if (!info) ov::builtInResourceFailed(path, std::string(operation) + ": the sheet cannot be decoded");
  m_Name = info->name;
  m_Width = info->width;
  m_Height = info->height;
}

CGLLabelSheet::~CGLLabelSheet() {
  if (m_Name) glDeleteTextures(1, &m_Name);
}

CGLNameImage::CGLNameImage(const std::string& file) {
  const std::string path = ov::Paths::resourcePath(file);
  if (path.empty()) return;
  // A file that is absent or cannot be decoded leaves the name at 0, which makeQuad accepts as an
  // empty quad.
  if (auto info = ov::TextureLoader::compactTextureWithContentsOfFile(path)) m_Name = info->name;
}

CGLNameImage::~CGLNameImage() {
  if (m_Name) glDeleteTextures(1, &m_Name);
}

namespace CGLReferenceLabels {

// Latitude comes before longitude. Longitude 10 and width 4 give 12, 12, 8, 8. The width is an
// angle of longitude, so at latitude 60 it spans half the arc it does at the equator.
void generateLabelCorners(double corners[12], double latitude, double longitude, double width, double height) {
  const double lon[4] = {longitude + width / 2, longitude + width / 2, longitude - width / 2, longitude - width / 2};
  const double lat[4] = {latitude - height / 2, latitude + height / 2, latitude - height / 2, latitude + height / 2};
  for (int i = 0; i < 4; ++i)
    sphericalToXYZ(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2], lon[i] * kRadiansPerDegree,
                   lat[i] * kRadiansPerDegree, kLabelRadius);
}

void generateUV(double uv[8], double minU, double maxU, double minV, double maxV) {
  const double values[8] = {minU, maxV, minU, minV, maxU, maxV, maxU, minV};
  for (int i = 0; i < 8; ++i) uv[i] = values[i];
}

// Strips count from 0 at v = 0: strip 2 of height 0.25 covers 0.5 to 0.75. South-up swaps both
// axes, which is a half turn; swapping only one would mirror the text.
void stripUV(double uv[8], int k, double fraction, bool southUp) {
  const double top = k * fraction, bottom = (k + 1) * fraction;
  if (southUp)
    generateUV(uv, 1, 0, bottom, top);
  else
    generateUV(uv, 0, 1, top, bottom);
}

void wholeUV(double uv[8], bool southUp) {
  if (southUp)
    generateUV(uv, 1, 0, 1, 0);
  else
    generateUV(uv, 0, 1, 0, 1);
}

// The steps at 60, 45 and 30 are exact matches: 4 x 2 becomes 8 x 1.7 at 60, while 50 matches none
// and keeps the base size. The sign of d does not matter.
void declinationLabelSize(double d, double baseWidth, double baseHeight, double& width, double& height) {
  const double a = std::abs(d);
  double w = 1, h = 1;
  if (a > 60)
    w = 4, h = 0.75;
  else if (a == 60)
    w = 2, h = 0.85;
  else if (a == 45)
    w = 1.4, h = 0.95;
  else if (a == 30)
    w = 1.25;
  width = baseWidth * w;
  height = baseHeight * h;
}

OVColor themeColour(int id) {
  OVColor c;
  OVThemeManager::getObject().getColor(id, c);
  return c;
}

// The colour's own alpha plays no part: red 0.8 at strength 0.5 gives 0.4 with alpha 0.5.
void scaledColour(const OVColor& colour, float s, float out[4]) {
  out[0] = s * colour.red;
  out[1] = s * colour.green;
  out[2] = s * colour.blue;
  out[3] = s;
}

bool isSouthUp() {
  float latitude = 0, longitude = 0;
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.getLatLong(OVLocationCurrent, latitude, longitude, nullptr);
  // Latitude 0 counts as north.
  return latitude < 0 && !prefs.isOnIgnoringClear(OVPrefFlag::ChartMode);
}

std::unique_ptr<CGLTexture3D> makeQuad(int32_t textureName) {
  // A quad without a texture of its own must not fall back to the picture
  // shown for missing images: it stays empty (texture 0).
  auto quad = CGLTexture3D::initWithImageID(textureName < 0 ? 0 : textureName, "defaultShader", 0);
  OV_ASSERT(quad);
  return quad;
}

// The label must already have its quad. Calling this again moves the label or changes its strip
// without making a new one.
void layOut(CGLLabelRecord& label, double width, double height, const double uv[8]) {
  double corners[12];
  generateLabelCorners(corners, label.eLatCenter, label.eLongCenter, width, height);
  label.texture->setCornerDataOnly(corners, uv);
}

void drawLabel(CGLLabelRecord& label, const MATRIXD& modelview, const MATRIXD& projection, const float colour[4],
               double intensity) {
  // Visibility, colour and intensity are set before every draw, so nothing carries over from the
  // previous one.
  CGLTexture3D& quad = *label.texture;
  quad.show();
  quad.setColor(colour[0], colour[1], colour[2], colour[3]);
  quad.setMaxIntensity(intensity);
  quad.draw(modelview, projection, -1);
}

}  // namespace CGLReferenceLabels
