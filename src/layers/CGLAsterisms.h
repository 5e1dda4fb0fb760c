#pragma once
// Line figures read from a property-list table (each entry a list of
// "coordinates" with "ra" in hours and "dec" in degrees, and an optional
// name that is not drawn) on the sphere of radius 22936, drawn in one colour
// with a width and intensity the owner sets; and the asterisms, one such set
// from "asterisms_geometry" drawn with flag 42. J2000: drawn with the
// catalogue model-view. Main thread, GL context current.

#include <memory>
#include <string>
#include <vector>

#include "layers/CGLLineFigures.h"
#include "platform/foundation/Value.h"

struct Visual;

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

class CGLAsterisms {
 public:
  static CGLAsterisms& getObject();
  static void resetForTesting();

  CGLAsterisms();
  // With flag 42: width 18 x 10 degrees / F within 4..18, strength 1 from 20
  // degrees to 0 at 5, times 0.6 (0.2 in Clear).
  void draw(const Visual* visual);
  CGLOutlinesWithLabels& lines() { return *m_LinesLabels; }

 private:
  std::unique_ptr<CGLOutlinesWithLabels> m_LinesLabels;
};
