/*
 * Builds polylines and name pictures from a property-list table and draws them in the adapter's
 * current frame with the obliquity turned in. Both constructors end in load, which makes the
 * textures and line objects once; draw then reads the stored entries, takes the matrices from the
 * adapter afresh and records where each name landed. The lines use the turned model-view directly,
 * while each name anchor is first projected to the screen through CGLOverlayFrame and its picture
 * drawn there as a flat rectangle. Entries and recorded name places run in parallel and share one
 * index.
 */
#include "layers/CGLOutlineNew.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLOpenGLAdapters.h"
#include "gfx/MATRIX.h"
#include "gfx/Texture2D.h"
#include "layers/CGLOutlineMarker.h"
#include "layers/CGLViewFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/Font.h"

namespace {

// The tilt the adapter's obliquity turn stands for (23.441883 degrees).
constexpr double kObliquity = 23.441883 / kDegreesPerRadian;

MATRIXD toDouble(const MATRIX& m) {
  MATRIXD d;
  for (int i = 0; i < 16; ++i) d.f[i] = m.f[i];
  return d;
}

// Reads the adapter at each call, so the result follows whatever is loaded at that moment. Called
// while project has its turned matrix loaded, it would add the tilt a second time.
MATRIXD overlayModelview() {
  MATRIXD tilt, out;
  matrixRotateXD(tilt, kObliquity);
  matrixMultiplyD(out, toDouble(CGLOpenGLAdapters::getObject().currentModelview()), tilt);
  return out;
}

}  // namespace

namespace CGLOverlayFrame {

// The caller provides room for 16 doubles, which are filled in MATRIXD's own element order.
void modelview(double out[16]) {  // offered
  const MATRIXD m = overlayModelview();
  std::copy(m.f, m.f + 16, out);
}

void project(double x, double y, double z, float& screenX, float& screenY, float& clipW) {
  // As the adapter would with the obliquity pushed on its stack: the turned
  // model-view made current for the projection, then the old one again.
  CGLOpenGLAdapters& adapter = CGLOpenGLAdapters::getObject();
  // Copies taken before the load, which replaces both matrices together: the projection is passed
  // back unchanged each time, and the saved model-view is what the last step restores.
  const MATRIX saved = adapter.currentModelview(), projection = adapter.currentProjection();
  MATRIX turned;
  matrixFromD(turned, overlayModelview());
  adapter.loadCurrentMatrices(turned, projection);
  // projectWithCurrentMatrices mirrors y: hand it the mirrored point so the
  // point drawn and the point projected are one.
  projectWithCurrentMatrices(static_cast<float>(x), static_cast<float>(-y), static_cast<float>(z), screenX, screenY,
                             clipW);
  // Without this the next call would start from the turned matrix, and the second name of a draw
  // would be tilted by 46.88 degrees instead of 23.44.
  adapter.loadCurrentMatrices(saved, projection);
}

}  // namespace CGLOverlayFrame

CGLOutlineNew::CGLOutlineNew(const std::string& tableName, float red, float green, float blue, float alpha)
    : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {
  const std::string path = ov::Paths::fileOrResourcePath(tableName, "plist");
  std::optional<ov::Value> table;
  // An empty path leaves the table without a value, which load treats like a table that is not an
  // array: no entries.
  if (!path.empty()) table = ov::PropertyList::readFile(path);
  load(table);
}

CGLOutlineNew::CGLOutlineNew(const std::optional<ov::Value>& table, float red, float green, float blue, float alpha)
    : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {
  load(table);
}

CGLOutlineNew::~CGLOutlineNew() = default;

// Takes effect at the next draw, since no colour is baked into the entries. A negative red makes
// draw use each entry's own four values, and the other three arguments then have no effect.
void CGLOutlineNew::setColorRed(float red, float green, float blue, float alpha) {
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
  m_Alpha = alpha;
}

// A field of 60 degrees gives 0.75 and exactly 90 gives 0.5; at 100 the quotient 0.45 is replaced
// by 0.65. Fields up to 45, zero included, return before the division.
double CGLOutlineNew::labelScale(double fovDegrees) {
  if (fovDegrees <= 45) return 1;
  // Shrinking with the field to half size at 90 degrees; wider than that
  // the names would be too small to read and are drawn at 0.65.
  const double scale = 45 / fovDegrees;
  return scale < 0.5 ? 0.65 : scale;
}

// Rows that are not dictionaries are skipped, so an index into the entries can differ from the row
// in the table.
void CGLOutlineNew::load(const std::optional<ov::Value>& table) {
  const ov::Array* entries = table ? table->array() : nullptr;
  if (!entries) return;
  const float fontSize = isIPad() ? 22.4f : 14.0f;
  const ov::kit::Font font = ov::kit::Font::named(kFontName, fontSize);
  // The same face and size as the font used for measuring, so the measured box fits the text that
  // is drawn into it.
  const ov::FontSpec spec{kFontName, fontSize};
  for (const ov::Value& value : *entries) {
    const ov::Dict* dict = value.dict();
    if (!dict) continue;
    Entry e;
    e.name = ov::getString(*dict, "name").value_or("");
    e.labelXOffset = static_cast<int>(ov::getInt(*dict, "label_xoffset").value_or(0));
    if (const ov::Value* c = ov::find(*dict, "color_main"); c && c->array()) {
      // A short array keeps the default 1 for what it lacks: [0.5, 0.2] becomes (0.5, 0.2, 1, 1).
      // Values past the fourth are ignored.
      for (size_t i = 0; i < 4 && i < c->array()->size(); ++i) e.colorMain[i] = (*c->array())[i].toFloat(1);
    }
    if (!e.name.empty()) {
      const ov::kit::Size size = ov::kit::measureText(e.name, font, 0, 1, false);
      e.nameTexture =
          Texture2D::initWithString(e.name, CGLSize{std::ceil(size.width), std::ceil(size.height)}, 0, &spec);
      double x = 0, y = 0, z = 0;
      // Hours times 15 are degrees, then radians: 6 h becomes 90 degrees, or pi/2. A missing
      // coordinate counts as 0, so a name without a position still gets an anchor.
      sphericalToXYZ(x, y, z, ov::getDouble(*dict, "name_ra").value_or(0) * 15 / kDegreesPerRadian,
                     ov::getDouble(*dict, "name_dec").value_or(0) / kDegreesPerRadian, kNameRadius);
      e.nameAnchor[0] = static_cast<float>(x);
      e.nameAnchor[1] = static_cast<float>(y);
      e.nameAnchor[2] = static_cast<float>(z);
      e.hasNameAnchor = true;
    }
    if (const ov::Value* coords = ov::find(*dict, "coordinates"); coords && coords->array()) {
      for (const ov::Value& point : *coords->array()) {
        const ov::Dict* p = point.dict();
        if (!p) continue;
        double x = 0, y = 0, z = 0;
        sphericalToXYZ(x, y, z, ov::getDouble(*p, "ra").value_or(0) * 15 / kDegreesPerRadian,
                       ov::getDouble(*p, "dec").value_or(0) / kDegreesPerRadian, kOutlineRadius);
        e.points.insert(e.points.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
      }
    }
    // Six floats are two points, the fewest that make a line. With less, lines stays null and draw
    // shows only the name.
    if (e.points.size() >= 6) {
      e.lines = std::make_unique<CGLOutlineMarker>();
      e.lines->initializeShader(e.points.data(), static_cast<int>(e.points.size() / 3));
    }
    m_Entries.push_back(std::move(e));
  }
  // Sized once the entries are complete, because draw writes to it by entry index without a bounds
  // check.
  m_LastNamePlaces.assign(m_Entries.size(), {-1.0f, -1.0f});
}

void CGLOutlineNew::draw() {
  CGLDebugGroup group("Drawing outlines");
  const float a = getOutlineAlpha();
  const double width = getOutlineLineWidth();
  const MATRIXD modelview = overlayModelview();
  const MATRIXD projection = toDouble(CGLOpenGLAdapters::getObject().currentProjection());
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    const Entry& e = m_Entries[i];
    const bool own = m_Red < 0;
    const float r = own ? e.colorMain[0] : m_Red, g = own ? e.colorMain[1] : m_Green, b = own ? e.colorMain[2] : m_Blue,
                alpha = own ? e.colorMain[3] : m_Alpha;
    if (e.lines) {
      e.lines->bindForLines(modelview, projection);
      // Set for every line, since the names drawn between lines go through Texture2D's preamble
      // and postamble. This blend multiplies the colour by its alpha, so r, g and b are passed
      // unscaled here, while the label gets them already multiplied by a.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      e.lines->setTint(r, g, b, a * alpha);
      e.lines->drawLineStrip(width);
    }
    // Cleared before the early exits below, so a name that has moved behind the viewer does not
    // keep its place from the previous draw.
    m_LastNamePlaces[i] = {-1.0f, -1.0f};
    if (!e.hasNameAnchor) continue;
    float sx = 0, sy = 0, w = 0;
    CGLOverlayFrame::project(e.nameAnchor[0], e.nameAnchor[1], e.nameAnchor[2], sx, sy, w);
    // Written as a negation so that a w that is not a number is rejected too.
    if (!(w > 0)) continue;
    drawLabel(e, sx, sy, e.labelXOffset, a * r, a * g, a * b, a * alpha);
    m_LastNamePlaces[i] = {sx + static_cast<float>(e.labelXOffset), sy};
  }
  glBindVertexArray(0);
}

void CGLOutlineNew::drawLabel(const Entry& entry, float sx, float sy, int offset, float red, float green, float blue,
                              float) {
  if (!entry.nameTexture) return;
  const double scale = labelScale(CGLViewFacts::fieldOfView() * kDegreesPerRadian);
  const CGLSize size = entry.nameTexture->size();
  Texture2D::preamble();
  // Alpha 0: the name is added to the sky below it.
  entry.nameTexture->setColor(red, green, blue, 0);
  // Only the picture's size follows the field of view; an offset of 20 points stays 20 points at
  // every scale.
  entry.nameTexture->drawInRect(CGLRect{sx + static_cast<double>(offset), sy, size.width * scale, size.height * scale},
                                10000);
  Texture2D::postamble();
}
