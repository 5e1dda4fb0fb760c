#pragma once
// The celestial equator of date: a circle of 25 points (one every hour of
// right ascension, the last closing it) with a dot at every hour, the hour
// labels 0h to 23h 1.5 degrees south of it and its name four times 1 degree
// north of it. Drawn in theme colour 11 by the reference-line owner while
// flag 61 is on, with the equatorial model-view.

#include <array>
#include <memory>
#include <mutex>

#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLReferenceLayer.h"

class CGLCelestialEquator : public CGLOutlineMarker, public CGLReferenceLayer {
 public:
  static constexpr int kTotalPoints = 25;

  CGLCelestialEquator();

  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
  void drawNameLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  void drawHourLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  // Lays every label out again for the current hemisphere and chart mode.
  void layOutLabels();

  // Tests.
  const std::array<CGLLabelRecord, 24>& hourLabels() const { return m_HourLabels; }
  const std::array<CGLLabelRecord, 4>& nameLabels() const { return m_CEquLabels; }

 private:
  void initialize();
  void initNameLabels();
  void initUVandXYZforNames();
  void initHours();
  void initUVandXYZforHours();
  // Lays the labels out again when the observer's hemisphere or chart mode
  // has turned them since the last layout (the same picture as a layout on
  // every draw, without rewriting 28 quads a frame).
  void layOutIfTurned();

  std::mutex m_Lock;
  std::unique_ptr<CGLLabelSheet> m_HoursTextureSheetInfo;
  std::unique_ptr<CGLNameImage> m_NameImage;
  std::array<CGLLabelRecord, 24> m_HourLabels;
  std::array<CGLLabelRecord, 4> m_CEquLabels;
  bool m_LaidOutSouthUp = false;
  double m_HoursTextWidthInDegrees = 2.5;
  double m_HoursTextHeightInDegrees = 2.0;
  double m_NameTextWidthInDegrees = 9.5;
  double m_NameTextHeightInDegrees = 1.25;
};
