/*
 * Builds the grid as four uploaded outlines and two sets of label quads, then draws it in four
 * passes. Each pass draws one outline through drawGridFamily, and the intensity that call returns,
 * times three, sets the strength of the labels drawn with it. The hour labels go with the major
 * circles of declination, the declination labels with both slice passes. Each label set remembers
 * the orientation it was laid out for and is laid out again when that changes.
 */
#include "layers/CGLCelestialGrid.h"

#include <vector>

#include "gfx/CGLDebugGroup.h"
#include "layers/CGLGridFamily.h"
#include "layers/CGLViewFacts.h"

namespace R = CGLReferenceLabels;

namespace {

// The list is flat, three floats to a point, hence the division for the point count.
void upload(CGLOutlineMarker& outline, const std::vector<float>& points) {
  outline.initializeShader(points.data(), static_cast<int>(points.size() / 3));
}

}  // namespace

CGLCelestialGrid::CGLCelestialGrid() {
  initLayers();
  initFineLayers();
  initHourLabels();
  initSlices();
  initFineSlices();
  initDeclinationLabels();
}

void CGLCelestialGrid::initLayers() {
  std::vector<float> points;
  // Eleven circles; at 73 points each they make the 803 of kTotalLayerPoints.
  appendLatitudeCircles(points, -75, 75, 15);
  upload(m_LayerOutlines, points);
}

void CGLCelestialGrid::initFineLayers() {
  std::vector<float> points;
  // Thirty-five circles, the 15-degree ones among them, so those are drawn in both layer passes.
  // At 73 points each they make 2555.
  appendLatitudeCircles(points, -85, 85, 5);
  upload(m_FineLayerOutlines, points);
}

void CGLCelestialGrid::initSlices() {
  std::vector<float> points;
  // This outline holds the dense family, 36 circles 5 degrees apart, and drawMinorSlices draws it.
  // The range stops at 175 because a circle through both poles also covers the right ascension 180
  // degrees away.
  appendMeridianCircles(points, 0, 175, 5);
  upload(m_SliceOutlines, points);
}

void CGLCelestialGrid::initFineSlices() {
  std::vector<float> points;
  // The hour circles live in this outline, which drawMajorSlices uses: 12 circles 15 degrees apart
  // give the 24 hour lines.
  appendMeridianCircles(points, 0, 165, 15);
  upload(m_FineSliceOutlines, points);
}

void CGLCelestialGrid::initHourLabels() {
  m_HoursTextureSheetInfo = std::make_unique<CGLLabelSheet>("Hours.png", "CGLCelestialGrid::initHourLabels");
  for (int k = 0; k < 24; ++k) {
    m_HourLabels[k].eLongCenter = 15.0 * k;
    m_HourLabels[k].eLatCenter = -1.5;
    m_HourLabels[k].texture = R::makeQuad(static_cast<int32_t>(m_HoursTextureSheetInfo->name()));
  }
  initUVandXYZForHourLabels();
}

void CGLCelestialGrid::initUVandXYZForHourLabels() {
  // Records the orientation used below; drawHourLabels compares against it to decide on a new
  // layout.
  m_HoursSouthUp = R::isSouthUp();
  for (int k = 0; k < 24; ++k) {
    double uv[8];
    R::stripUV(uv, k, R::kHourStrip, m_HoursSouthUp);
    R::layOut(m_HourLabels[k], m_HoursTextWidthInDegrees, m_HoursTextHeightInDegrees, uv);
  }
}

void CGLCelestialGrid::initDeclinationLabels() {
  m_DeclinationTextureSheetInfo =
      std::make_unique<CGLLabelSheet>("Declinations.15degrees.png", "CGLCelestialGrid::initDeclinationLabels");
  for (int s = 0; s < kNumberOfDeclinationLabelSets; ++s)
    for (int j = 0; j < 11; ++j) {
      // Set s = 2 with row j = 5 is record 27, at right ascension 180 degrees and declination 0.
      CGLLabelRecord& label = m_DecLabels[11 * s + j];
      label.eLongCenter = 90.0 * s;
      label.eLatCenter = -75 + 15.0 * j;
      label.texture = R::makeQuad(static_cast<int32_t>(m_DeclinationTextureSheetInfo->name()));
    }
  initUVandXYZForDecLabels();
}

void CGLCelestialGrid::initUVandXYZForDecLabels() {
  m_DeclinationsSouthUp = R::isSouthUp();
  for (int s = 0; s < kNumberOfDeclinationLabelSets; ++s)
    for (int j = 0; j < 11; ++j) {
      CGLLabelRecord& label = m_DecLabels[11 * s + j];
      double uv[8], width, height;
      // The strip cell depends on the row j alone, so the four sets show the same pictures.
      R::stripUV(uv, j, R::kDeclinationStrip, m_DeclinationsSouthUp);
      // The size is worked out per label from its declination, unlike the hour labels, which share
      // one size.
      R::declinationLabelSize(label.eLatCenter, m_DeclinationTextWidthInDegrees, m_DeclinationTextHeightInDegrees,
                              width, height);
      R::layOut(label, width, height, uv);
    }
}

void CGLCelestialGrid::layOutLabels() {  // offered
  initUVandXYZForHourLabels();
  initUVandXYZForDecLabels();
}

void CGLCelestialGrid::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  drawMinorLayers(modelview, projection);
  drawMajorLayers(modelview, projection);
  drawMinorSlices(modelview, projection);
  drawMajorSlices(modelview, projection);
}

void CGLCelestialGrid::drawMinorLayers(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:layers");
  drawGridFamily(m_FineLayerOutlines, modelview, projection, 43, 0.3f);
}

void CGLCelestialGrid::drawMajorLayers(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:layers");
  // The hour labels are tied to this pass and not to the minor one, so they are drawn once a
  // frame.
  const double intensity = drawGridFamily(m_LayerOutlines, modelview, projection, 43, 0.25f);
  drawHourLabels(modelview, projection, 3 * intensity);
}

void CGLCelestialGrid::drawMinorSlices(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:slices");
  const double intensity = drawGridFamily(m_SliceOutlines, modelview, projection, 38, 0.25f);
  drawDeclinationLabels(modelview, projection, 3 * intensity);
}

void CGLCelestialGrid::drawMajorSlices(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:slices");
  const double intensity = drawGridFamily(m_FineSliceOutlines, modelview, projection, 38, 0.2f);
  drawDeclinationLabels(modelview, projection, 3 * intensity);
}

void CGLCelestialGrid::drawHourLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  // Laid out again only when the hemisphere or chart mode turned them.
  if (R::isSouthUp() != m_HoursSouthUp) initUVandXYZForHourLabels();
  float colour[4];
  // The colour follows the field of view through getLineAlpha, while the intensity argument comes
  // from the grid family just drawn.
  gridLabelColour(CGLOutlineMarker::getLineAlpha(CGLViewFacts::fieldOfView()), 0.6f, colour);
  for (CGLLabelRecord& label : m_HourLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}

void CGLCelestialGrid::drawDeclinationLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  // Checked apart from the hour labels' flag, because the two sets are laid out at different
  // moments of a draw.
  if (R::isSouthUp() != m_DeclinationsSouthUp) initUVandXYZForDecLabels();
  float colour[4];
  gridLabelColour(CGLOutlineMarker::getLineAlpha(CGLViewFacts::fieldOfView()), 0.6f, colour);
  for (CGLLabelRecord& label : m_DecLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}
