#pragma once
// The constellation stick figures: read from the outline file (each point's
// catalogue axes x, y, z becoming the drawing axes x, z, -y), uploaded once
// and drawn one line strip per figure in one tint with the intensity and
// line width set before each draw. Main thread, GL context current.

#include <string>

#include "layers/CGLLineFigures.h"
#include "layers/ConstellationFiles.h"

class ConstellationLineSet {
 public:
  // A missing outline file gives an empty set, as does one without figures.
  explicit ConstellationLineSet(const std::string& outlineFileName);

  void setTint(float red, float green, float blue);
  void setIntensity(float intensity) { m_Intensity = intensity; }
  void setLineWidth(float width) { m_LineWidth = width; }
  float getIntensity() const { return m_Intensity; }
  float getLineWidth() const { return m_LineWidth; }
  // (red, green, blue) x intensity, alpha 1.
  void getTint(float rgba[4]) const;
  size_t getFigureCount() const { return m_Lines.getCounts().size(); }
  const CGLLineFigures& lines() const { return m_Lines; }

  void draw(const MATRIXD& modelview, const MATRIXD& projection) const;

  // The figures of an outline file's bytes as drawing-axis points and counts.
  static void buildVertices(const std::vector<ConstellationFiles::Figure>& figures, std::vector<float>& points,
                            std::vector<int32_t>& counts);

 private:
  CGLLineFigures m_Lines;
  float m_Red = 1, m_Green = 0, m_Blue = 1;
  float m_Intensity = 1, m_LineWidth = 1;
};
