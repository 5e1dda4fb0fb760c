#pragma once
// The azimuth and elevation grid of the local-horizon frame: circles of
// elevation every 15 and every 5 degrees, azimuth circles every 30 and every
// 5 degrees through zenith and nadir, the azimuth labels 1.5 degrees below
// the horizon and the elevation labels along north, west, south and east.
// Drawn by the reference-line owner while Clear mode is off and flag 62 is
// on in the local-horizon frame of reference.

#include <array>
#include <memory>

#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLReferenceLayer.h"

class CGLLocalGrid : public CGLReferenceLayer {
 public:
  static constexpr int kTotalLayerPoints = 803;
  static constexpr int kTotalFineLayerPoints = 2555;
  static constexpr int kTotalSlicePoints = 222;
  static constexpr int kTotalFineSlicePoints = 1332;
  static constexpr int kNumberOfElevationLabelSets = 4;
  static constexpr int kNumberOfLayers = 11;

  CGLLocalGrid();

  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
  void drawAzimuthLayers(const MATRIXD& modelview, const MATRIXD& projection);
  void drawFineAzimuthLayers(const MATRIXD& modelview, const MATRIXD& projection);
  void drawElevationSlices(const MATRIXD& modelview, const MATRIXD& projection);
  void drawFineElevationSlices(const MATRIXD& modelview, const MATRIXD& projection);
  void drawAzimuthLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  void drawElevationLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  // Builds both label sets again for the current hemisphere and chart mode.
  void layOutLabels();

  // Tests.
  const CGLOutlineMarker& layerOutlines() const { return m_LayerOutlines; }
  const CGLOutlineMarker& fineLayerOutlines() const { return m_FineLayerOutlines; }
  const CGLOutlineMarker& sliceOutlines() const { return m_SliceOutlines; }
  const CGLOutlineMarker& fineSliceOutlines() const { return m_FineSliceOutlines; }
  const std::array<CGLLabelRecord, 24>& azimuthLabels() const { return m_AzimuthLabels; }
  // Set s (north, west, south, east), row j (-75 to +75 degrees) at 11 s + j.
  const std::array<CGLLabelRecord, 44>& elevationLabels() const { return m_ElevationLabels; }

 private:
  void initAzimuthLayers();
  void initFineAzimuthLayers();
  void initAzimuthLabels();
  void initUVandXYZForAzimuthLabels();
  void initElevationSlices();
  void initFineElevationSlices();
  void initElevationLabels();
  void initUVandXYZForElevationLabels();

  CGLOutlineMarker m_LayerOutlines, m_FineLayerOutlines, m_SliceOutlines, m_FineSliceOutlines;
  std::unique_ptr<CGLLabelSheet> m_AzimuthTextureSheetInfo;
  std::unique_ptr<CGLLabelSheet> m_ElevationTextureSheetInfo;
  std::array<CGLLabelRecord, 24> m_AzimuthLabels;
  std::array<CGLLabelRecord, 44> m_ElevationLabels;
  bool m_SouthUp = false;
  double m_AzimuthTextWidthInDegrees = 2.5, m_AzimuthTextHeightInDegrees = 2.0;
  double m_ElevationTextWidthInDegrees = 4.0, m_ElevationTextHeightInDegrees = 2.0;
};
