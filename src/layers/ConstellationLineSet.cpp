/*
 * Reads the outline figures once, flattens them into one vertex list with a point count per
 * figure, and hands both to the line drawer. Tint, intensity and line width stay on this side and
 * are combined at each draw, so changing them needs no new upload.
 */
#include "layers/ConstellationLineSet.h"

#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

ConstellationLineSet::ConstellationLineSet(const std::string& outlineFileName) {
  std::vector<ConstellationFiles::Figure> figures;
  const std::string path = ov::Paths::resourcePath(outlineFileName);
  if (std::optional<std::string> bytes = path.empty() ? std::nullopt : ConstellationFiles::readFile(path)) {
    ConstellationFiles::ReadReport report;
    figures = ConstellationFiles::readOutlines(*bytes, report);
    // Figures read before the faulty record are kept and drawn.
    if (report.endedEarly)
      OV_LOG_ERROR("%s: a figure record of no points or cut short ended the figures after %zu", outlineFileName.c_str(),
                   figures.size());
    if (report.skippedNames)
      OV_LOG_ERROR("%s: %d figure names longer than 40 bytes skipped", outlineFileName.c_str(), report.skippedNames);
  }
  std::vector<float> points;
  std::vector<int32_t> counts;
  buildVertices(figures, points, counts);
  m_Lines.setFigures(points, std::move(counts));
}

// Appends without clearing, so the caller passes empty vectors. The axis change is a rotation, not
// a mirroring: (1, 2, 3) becomes (1, 3, -2). The counts are what keep the end of one figure from
// being joined to the start of the next.
void ConstellationLineSet::buildVertices(const std::vector<ConstellationFiles::Figure>& figures,
                                         std::vector<float>& points, std::vector<int32_t>& counts) {
  for (const auto& figure : figures) {
    for (const auto& p : figure.points) {
      points.push_back(static_cast<float>(p[0]));
      points.push_back(static_cast<float>(p[2]));
      points.push_back(static_cast<float>(-p[1]));
    }
    counts.push_back(static_cast<int32_t>(figure.points.size()));
  }
}

void ConstellationLineSet::setTint(float red, float green, float blue) {
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
}

void ConstellationLineSet::getTint(float rgba[4]) const {
  rgba[0] = m_Red * m_Intensity;
  rgba[1] = m_Green * m_Intensity;
  rgba[2] = m_Blue * m_Intensity;
  rgba[3] = 1;
}

void ConstellationLineSet::draw(const MATRIXD& modelview, const MATRIXD& projection) const {
  CGLDebugGroup group("Drawing constellation outlines");
  float tint[4];
  getTint(tint);
  m_Lines.drawFigures(modelview, projection, tint, m_LineWidth);
}
