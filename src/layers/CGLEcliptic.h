#pragma once
// The ecliptic of date, drawn as the twelve-sided figure whose corners are
// the Sun's places at the start of each month (13 points, the last closing
// it), with a dot at each corner, the month names from the property list
// "Months" and the layer's name four times. Drawn by the reference-line
// owner while flag 60 is on: line in theme colour 8; in spaceflight the line
// only. The month labels are laid out again on "locationChanged".

#include <array>
#include <memory>
#include <vector>

#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLReferenceLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

class CGLEcliptic : public CGLOutlineMarker, public CGLReferenceLayer {
 public:
  static constexpr int kTotalPoints = 13;
  // The Sun's ecliptic longitude at the start of each month, January first,
  // before the marks' offset of 2 degrees.
  static constexpr double kMonthStarts[13] = {280.5,  312.1, 340.3,  11.2,  40.6,   70.5, 99.1,
                                              128.75, 158.5, 187.75, 218.5, 248.75, 280.5};
  static constexpr double kMarkOffset = 2;

  CGLEcliptic();

  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
  void drawNameLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  void drawMonthLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity);
  // Lays every label out again for the current hemisphere and chart mode.
  void layOutLabels();

  // Corners of a month label (20 x 4.5 degrees) centred at that place.
  static void generateMonthCorners(double corners[12], double latitude, double longitude);

  // Tests.
  struct MonthLabel {
    CGLLabelRecord label;  // centre from "eclipticlongitude" and "eclipticlatitude"
  };
  const std::vector<MonthLabel>& monthLabels() const { return m_Months; }
  const std::array<CGLLabelRecord, 4>& nameLabels() const { return m_EclipticLabels; }
  const ov::Array& monthsArray() const { return m_MonthsArray; }

 private:
  void initialize();
  void initMonths();
  void initUVandXYZMonthLabels();
  void initEclipticNameLabels();
  void initUVandXYZforNames();
  void layOutIfTurned();

  std::unique_ptr<CGLLabelSheet> m_MonthsTextureSheetInfo;
  std::unique_ptr<CGLNameImage> m_NameImage;
  // The entries of "Months" as read; each entry's quad is in m_Months at the
  // same index (the quads cannot travel inside property-list values).
  ov::Array m_MonthsArray;
  std::vector<MonthLabel> m_Months;
  std::array<CGLLabelRecord, 4> m_EclipticLabels;
  bool m_LaidOutSouthUp = false;
  double m_NameTextWidthInDegrees = 3.8;
  double m_NameTextHeightInDegrees = 1.25;
  ov::ObserverToken m_Observer;
};
