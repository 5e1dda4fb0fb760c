#pragma once
// Line figures read from a property-list table (CGLAsterisms.h), drawn in one
// colour with a width and intensity the owner sets.

#include <cstddef>
#include <string>

#include "layers/CGLLineFigures.h"
#include "platform/foundation/Value.h"

class CGLOutlinesWithLabels {
 public:
  static constexpr double kFigureRadius = 22936;

  // Reads the bundle table `name`; a missing table gives no figures.
  CGLOutlinesWithLabels(const std::string& name, float red, float green, float blue, float alpha);
  // The figures of a table already read.
  CGLOutlinesWithLabels(const ov::Value& table, float red, float green, float blue, float alpha);

  void setIntensity(float intensity) { m_Intensity = intensity; }
  void setLineWidth(float width) { m_LineWidth = width; }
  float getIntensity() const { return m_Intensity; }
  float getLineWidth() const { return m_LineWidth; }
  size_t getNumSets() const { return m_Lines.getCounts().size(); }
  const CGLLineFigures& lines() const { return m_Lines; }

  void draw(const MATRIXD& modelview, const MATRIXD& projection) const;

 private:
  void loadData(const ov::Value& table);

  CGLLineFigures m_Lines;
  float m_Red, m_Green, m_Blue, m_Alpha;
  float m_LineWidth = 10;
  float m_Intensity = 1;
};
