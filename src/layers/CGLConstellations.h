#pragma once
// The constellations on the sky sphere: the stick figures, the names
// (ordinary and zodiacal lists), and through the layers it owns or fetches
// the borders and the figure plates, whose brightness follows how near the
// view centre comes to each constellation's centroids (hit zones). It also
// answers the table of constellation names by abbreviation.
//
// The star engine draws it in its constellation pass (attachToStarEngine),
// with depth testing on and alpha blending. Every file is J2000: drawn with
// the frame's catalogue model-view. Main thread, GL context current.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/CGLSkyLabels.h"
#include "layers/CGLBorders.h"
#include "layers/CGLConstArtwork.h"
#include "layers/ConstellationLineSet.h"
#include "platform/foundation/Value.h"

class StarEngine;
struct Visual;

class CGLConstellations {
 public:
  // One constellation of the hit-zone table.
  struct HitZone {
    std::vector<std::array<double, 3>> centroids;  // unit vectors, catalogue axes
    std::string artKey;
    std::string borderKey;  // "abbreviationUC"
  };

  static CGLConstellations& getObject();
  static void resetForTesting();

  CGLConstellations();

  // Fills the star engine's constellation, asterism and sky-image passes.
  static void attachToStarEngine(StarEngine& engine);

  // Abbreviation ("And", "SerCp") -> display name.
  static const ov::Dict& getLocalizedNames();

  // The name lists' scale range for the device (and the VR split).
  static void setConstellationNamesScaling(CGLSkyLabels& labels);

  void draw(const Visual* visual);
  void drawOutlines(const Visual* visual);
  void drawBorders(const Visual* visual);
  // Sets each border's and plate's intensity from the nearest of the
  // constellation's centroids within 30 degrees of the main view's centre.
  void setConstellationArtVisibility(const Visual* visual);

  // The hit zones of a table (an array of dictionaries); entries without a
  // border key or centroids are left out.
  static std::vector<HitZone> readHitZones(const ov::Value& table);

  CGLBorders* getBorders() const { return m_ConstBorders.get(); }
  ConstellationLineSet* getOutlines() const { return m_ConstOutlines.get(); }
  CGLSkyLabels* getNames() const { return m_ConstNames.get(); }
  CGLSkyLabels* getZodiacalNames() const { return m_ConstNamesZodiacal.get(); }
  const std::vector<HitZone>& getHitZones() const { return m_HitArray; }
  // Tests: another hit-zone table.
  void setHitZones(std::vector<HitZone> zones) { m_HitArray = std::move(zones); }
  uint64_t getDrawCounter() const { return m_DrawCounter; }

 private:
  void initConstellationNames();
  void initConstellationBorders();
  void initConstellationOutlines();

  std::unique_ptr<CGLSkyLabels> m_ConstNames;
  std::unique_ptr<CGLSkyLabels> m_ConstNamesZodiacal;
  std::unique_ptr<CGLBorders> m_ConstBorders;
  CGLConstArtwork* m_ConstArt = nullptr;
  std::unique_ptr<ConstellationLineSet> m_ConstOutlines;
  std::vector<HitZone> m_HitArray;
  uint64_t m_DrawCounter = 0;
  bool m_PlatesAimed = false;  // the last visibility pass had the figures on
};
