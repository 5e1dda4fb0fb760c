/*
 * Flattens a table of coordinate lists into one run of x, y, z floats with a point count per
 * figure, and passes both to the line-figure object that draws them in a single tint. The
 * constructor taking a name reads the table and delegates to the other, so loadData is the one way
 * figures come in.
 */
#include "layers/CGLOutlinesWithLabels.h"

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A table that is not found or cannot be read becomes an empty value, from which loadData makes no
// figures.
ov::Value readTable(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name, "plist");
  if (path.empty()) return {};
  return ov::PropertyList::readFile(path).value_or(ov::Value());
}

}  // namespace

CGLOutlinesWithLabels::CGLOutlinesWithLabels(const std::string& name, float red, float green, float blue, float alpha)
    : CGLOutlinesWithLabels(readTable(name), red, green, blue, alpha) {}

CGLOutlinesWithLabels::CGLOutlinesWithLabels(const ov::Value& table, float red, float green, float blue, float alpha)
    : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {
  loadData(table);
}

void CGLOutlinesWithLabels::loadData(const ov::Value& table) {
  std::vector<float> points;
  std::vector<int32_t> counts;
  if (const ov::Array* entries = table.array()) {
    for (const ov::Value& value : *entries) {
      const ov::Dict* entry = value.dict();
      if (!entry) continue;
      int32_t count = 0;
      const ov::Value* coordinates = ov::find(*entry, "coordinates");
      if (coordinates && coordinates->array()) {
        for (const ov::Value& c : *coordinates->array()) {
          const ov::Dict* point = c.dict();
          const ov::Value* ra = point ? ov::find(*point, "ra") : nullptr;
          const ov::Value* dec = point ? ov::find(*point, "dec") : nullptr;
          // A point needs both coordinates. The count rises only after its three floats are
          // stored, so the counts add up to a third of the float total.
          if (!ra || !dec) continue;
          double x = 0, y = 0, z = 0;
          sphericalToXYZ(x, y, z, ra->toDouble() * 15 / kDegreesPerRadian, dec->toDouble() / kDegreesPerRadian,
                         kFigureRadius);
          points.push_back(static_cast<float>(x));
          points.push_back(static_cast<float>(y));
          points.push_back(static_cast<float>(z));
          ++count;
        }
      }
      // Also stored when it is 0, which keeps figure numbers in step with the table's
      // dictionaries. Figures of 3 and 2 points give 15 floats and the counts 3, 2.
      counts.push_back(count);
    }
  }
  m_Lines.setFigures(points, std::move(counts));
}

void CGLOutlinesWithLabels::draw(const MATRIXD& modelview, const MATRIXD& projection) const {
  CGLDebugGroup group("Drawing asterisms");
  // Intensity dims the colour but not the alpha: red 0.8 at intensity 0.5 becomes 0.4.
  const float tint[4] = {m_Red * m_Intensity, m_Green * m_Intensity, m_Blue * m_Intensity, m_Alpha};
  m_Lines.drawFigures(modelview, projection, tint, m_LineWidth);
}
