#pragma once
// The text quads of the reference layers (equator, ecliptic, the grids): a
// label is a quad on the sphere of radius kLabelRadius in the layer's frame,
// showing one strip of a texture sheet. Corners and texture coordinates
// follow one order: (L + W/2, B - H/2), (L + W/2, B + H/2), (L - W/2, B - H/2),
// (L - W/2, B + H/2) with (Ul, Vb), (Ul, Vt), (Ur, Vb), (Ur, Vt), so the text
// reads upright from the sphere's centre; south-up turns it half a turn.
// Main thread only, with the GL context current.

#include <cstdint>
#include <memory>
#include <string>

#include "astro/MATRIXD.h"
#include "core/OVColor.h"
#include "gfx/CGLTexture3D.h"

// One label: its centre in the layer's frame (degrees) and its quad.
struct CGLLabelRecord {
  double eLongCenter = 0;
  double eLatCenter = 0;
  std::unique_ptr<CGLTexture3D> texture;
};

// A label sheet loaded from the bundle; the texture goes with it.
class CGLLabelSheet {
 public:
  // A sheet missing from the bundle (or undecodable) is a broken install:
  // the program stops, naming the set-up operation and "path".
  CGLLabelSheet(const std::string& file, const char* operation);
  ~CGLLabelSheet();
  CGLLabelSheet(const CGLLabelSheet&) = delete;
  CGLLabelSheet& operator=(const CGLLabelSheet&) = delete;
  uint32_t name() const { return m_Name; }
  int width() const { return m_Width; }
  int height() const { return m_Height; }

 private:
  uint32_t m_Name = 0;
  int m_Width = 0, m_Height = 0;
};

// A name image, loaded when present; without one its labels draw empty.
class CGLNameImage {
 public:
  explicit CGLNameImage(const std::string& file);
  ~CGLNameImage();
  CGLNameImage(const CGLNameImage&) = delete;
  CGLNameImage& operator=(const CGLNameImage&) = delete;
  int32_t name() const { return static_cast<int32_t>(m_Name); }

 private:
  uint32_t m_Name = 0;
};

namespace CGLReferenceLabels {

constexpr double kLabelRadius = 23936;

// Row fractions of the sheets: hours and azimuths, months, declinations.
constexpr double kHourStrip = 0.041076;
constexpr double kMonthStrip = 0.0815;
constexpr double kDeclinationStrip = 0.0909;

// The four corners (12 doubles) of a label centred at (longitude,
// latitude), width x height, all in degrees.
void generateLabelCorners(double corners[12], double latitude, double longitude, double width, double height);
// The texture coordinates (8 doubles) of a region, in corner order.
void generateUV(double uv[8], double minU, double maxU, double minV, double maxV);
// The region of strip k of a sheet of strips `fraction` high, turned half a
// turn when south-up (left and right, top and bottom swapped).
void stripUV(double uv[8], int k, double fraction, bool southUp);
// The whole sheet as the region.
void wholeUV(double uv[8], bool southUp);

// The size (degrees) of a declination or elevation label at d degrees: the
// base size, widened and flattened towards the poles (4 x 2 becomes 16 x 1.5
// at +-75 degrees).
void declinationLabelSize(double d, double baseWidth, double baseHeight, double& width, double& height);

// A theme colour of the current theme (its table alpha kept).
OVColor themeColour(int id);
// (s x red, s x green, s x blue, s): a tint whose colour and alpha follow one
// strength.
void scaledColour(const OVColor& colour, float s, float out[4]);

// True for an observer south of the equator (the current location) while
// chart mode (flag 97) is off: the labels are then turned for them.
bool isSouthUp();

// A quad over a sheet texture (or an empty one for -1).
std::unique_ptr<CGLTexture3D> makeQuad(int32_t textureName);
// Writes a label's corners and region into its quad.
void layOut(CGLLabelRecord& label, double width, double height, const double uv[8]);
// Draws a label: shown, in the colour (r, g, b, a), the intensity as its
// maximum intensity, with its own texture.
void drawLabel(CGLLabelRecord& label, const MATRIXD& modelview, const MATRIXD& projection, const float colour[4],
               double intensity);

}  // namespace CGLReferenceLabels
