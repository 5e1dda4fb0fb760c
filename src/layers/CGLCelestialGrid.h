#pragma once
// The right ascension and declination grid of date: circles of declination
// every 15 and every 5 degrees, hour circles every hour and every 5 degrees
// of right ascension (each family one strip of its own outline), the hour
// labels along the equator and the declination labels along the hour
// circles of 0h, 6h, 12h and 18h. Drawn by the reference-line owner while
// Clear mode is off and flag 65 is on, with the equatorial model-view.

#include <array>
#include <memory>

#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLReferenceLayer.h"

class CGLCelestialGrid : public CGLReferenceLayer {
 public:
  static constexpr int kTotalLayerPoints = 803;
  static constexpr int kTotalFineLayerPoints = 2555;
  static constexpr int kTotalSlicePoints = 1332;
  static constexpr int kTotalFineSlicePoints = 444;
  static constexpr int kNumberOfDeclinationLabelSets = 4;

  CGLCelestialGrid();

  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
  void drawMinorLayers(const MATRIXD& modelview, const MATRIXD& projection);
  void drawMajorLayers(const MATRIXD& modelview, const MATRIXD& projection);
  void drawMinorSlices(const MATRIXD& modelview, const MATRIXD& projection);
  void drawMajorSlices(const MATRIXD& modelview, const MATRIXD& projection);
  void drawHourLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  void drawDeclinationLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  // Lays every label out again for the current hemisphere and chart mode.
  void layOutLabels();

  // Tests.
  const CGLOutlineMarker& layerOutlines() const { return m_LayerOutlines; }
  const CGLOutlineMarker& fineLayerOutlines() const { return m_FineLayerOutlines; }
  const CGLOutlineMarker& sliceOutlines() const { return m_SliceOutlines; }
  const CGLOutlineMarker& fineSliceOutlines() const { return m_FineSliceOutlines; }
  const std::array<CGLLabelRecord, 24>& hourLabels() const { return m_HourLabels; }
  // Set s (0h, 6h, 12h, 18h), row j (-75 to +75 degrees) at 11 s + j.
  const std::array<CGLLabelRecord, 44>& declinationLabels() const { return m_DecLabels; }

 private:
  void initLayers();
  void initFineLayers();
  void initHourLabels();
  void initUVandXYZForHourLabels();
  void initSlices();
  void initFineSlices();
  void initDeclinationLabels();
  void initUVandXYZForDecLabels();

  CGLOutlineMarker m_LayerOutlines, m_FineLayerOutlines, m_SliceOutlines, m_FineSliceOutlines;
  std::unique_ptr<CGLLabelSheet> m_HoursTextureSheetInfo;
  std::unique_ptr<CGLLabelSheet> m_DeclinationTextureSheetInfo;
  std::array<CGLLabelRecord, 24> m_HourLabels;
  std::array<CGLLabelRecord, 44> m_DecLabels;
  bool m_HoursSouthUp = false;
  bool m_DeclinationsSouthUp = false;
  double m_HoursTextWidthInDegrees = 2.5, m_HoursTextHeightInDegrees = 2.0;
  double m_DeclinationTextWidthInDegrees = 4.0, m_DeclinationTextHeightInDegrees = 2.0;
};
