#pragma once
// Labelled outlines on the sky (the telescope-array feed outlines a survey
// region): one polyline per entry of a property-list table on the sphere of
// radius 22936, with an optional name drawn as a text picture beside the
// entry's anchor. Drawn in the frame CGLSkyImage describes (the adapter's
// current matrices, the obliquity turned in).
//
// Table entries: "name" (empty for none), "name_ra" (hours), "name_dec"
// (degrees), "coordinates" (array of {"ra" hours, "dec" degrees}),
// "label_xoffset" (points), "color_main" ([r, g, b, a], used when the
// layer's red is negative). Main thread only, inside the frame's drawing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class CGLOutlineMarker;
class Texture2D;

class CGLOutlineNew {
 public:
  static constexpr double kOutlineRadius = 22936;
  static constexpr double kNameRadius = 23936;
  static constexpr const char* kFontName = "GillSans";

  struct Entry {
    std::string name;
    std::shared_ptr<Texture2D> nameTexture;  // none without a name
    bool hasNameAnchor = false;
    float nameAnchor[3] = {0, 0, 0};
    std::vector<float> points;  // x, y, z a point
    std::unique_ptr<CGLOutlineMarker> lines;
    int labelXOffset = 0;
    float colorMain[4] = {1, 1, 1, 1};
  };

  // Reads the table (a bundle name or a path); a missing table gives no
  // outlines. The GL objects are made here: the context must be current.
  CGLOutlineNew(const std::string& tableName, float red, float green, float blue, float alpha);
  // The same over a table already read (tests).
  CGLOutlineNew(const std::optional<ov::Value>& table, float red, float green, float blue, float alpha);
  ~CGLOutlineNew();
  CGLOutlineNew(const CGLOutlineNew&) = delete;
  CGLOutlineNew& operator=(const CGLOutlineNew&) = delete;

  void draw();
  void setColorRed(float red, float green, float blue, float alpha);
  const std::vector<Entry>& entries() const { return m_Entries; }

  // The name's size factor at a field of view (degrees).
  static double labelScale(double fovDegrees);
  // Where the last draw put each name (points from the lower left; x < 0 when not drawn).
  const std::vector<std::pair<float, float>>& lastNamePlaces() const { return m_LastNamePlaces; }

 private:
  void load(const std::optional<ov::Value>& table);
  void drawLabel(const Entry& entry, float sx, float sy, int offset, float red, float green, float blue, float alpha);

  std::vector<Entry> m_Entries;
  float m_Red, m_Green, m_Blue, m_Alpha;
  std::vector<std::pair<float, float>> m_LastNamePlaces;
};

// The frame both drawables share: the adapter's current model-view with the
// obliquity turned in (equatorial sky points into the ecliptic model-view),
// and the projection of a sky point with it (points from the lower left;
// `clipW` above 0 in front).
namespace CGLOverlayFrame {
void modelview(double out[16]);
void project(double x, double y, double z, float& screenX, float& screenY, float& clipW);
}  // namespace CGLOverlayFrame
