/*
 * Builds four line buffers and two sets of label quads in the constructor, then draws the grid in
 * four passes, coarse and fine for each direction. The two coarse passes also draw the labels,
 * passing on the intensity that drawGridFamily returned for the lines. Label textures and centres
 * are set once, while texture coordinates and sizes are laid out by separate methods that can run
 * again. draw does that whenever the south-up flag differs from the value kept in m_SouthUp.
 */
#include "layers/CGLLocalGrid.h"

#include <vector>

#include "gfx/CGLDebugGroup.h"
#include "layers/CGLGridFamily.h"
#include "layers/CGLViewFacts.h"

namespace R = CGLReferenceLabels;

namespace {

void upload(CGLOutlineMarker& outline, const std::vector<float>& points) {
  // The vector holds x, y and z for each point, hence the division by 3.
  outline.initializeShader(points.data(), static_cast<int>(points.size() / 3));
}

}  // namespace

CGLLocalGrid::CGLLocalGrid() {
  // Recorded before the labels are laid out, so the first draw lays them out again only if the
  // flag has changed since.
  m_SouthUp = R::isSouthUp();
  initAzimuthLayers();
  initFineAzimuthLayers();
  initElevationSlices();
  initFineElevationSlices();
  initElevationLabels();
}

void CGLLocalGrid::initAzimuthLayers() {
  std::vector<float> points;
  // Eleven circles, one for each row of elevation labels. The poles are left out because a circle
  // at 90 degrees shrinks to a point. With 73 points a circle this makes 11 * 73 = 803,
  // kTotalLayerPoints.
  appendLatitudeCircles(points, -75, 75, 15);
  upload(m_LayerOutlines, points);
  initAzimuthLabels();
}

void CGLLocalGrid::initFineAzimuthLayers() {
  std::vector<float> points;
  // 35 circles of 73 points, 2555 in all.
  appendLatitudeCircles(points, -85, 85, 5);
  upload(m_FineLayerOutlines, points);
}

void CGLLocalGrid::initElevationSlices() {
  std::vector<float> points;
  // Each is a full circle through both poles, so half a turn of start angles covers every azimuth:
  // the circle at 0 also serves 180. Six circles of 37 points make 222.
  appendMeridianCircles(points, 0, 150, 30);
  upload(m_SliceOutlines, points);
}

void CGLLocalGrid::initFineElevationSlices() {
  std::vector<float> points;
  // The range stops at 175 because 180 would draw the circle at 0 again. 36 circles of 37 points
  // make 1332.
  appendMeridianCircles(points, 0, 175, 5);
  upload(m_FineSliceOutlines, points);
}

void CGLLocalGrid::initAzimuthLabels() {
  m_AzimuthTextureSheetInfo = std::make_unique<CGLLabelSheet>("Azimuth.png", "CGLLocalGrid::initAzimuthLabels");
  for (int k = 0; k < 24; ++k) {
    // Longitude runs against azimuth in this frame, hence the minus sign: label 6 sits at -90
    // degrees, which is 270, the east point.
    m_AzimuthLabels[k].eLongCenter = -15.0 * k;
    m_AzimuthLabels[k].eLatCenter = -1.5;
    m_AzimuthLabels[k].texture = R::makeQuad(static_cast<int32_t>(m_AzimuthTextureSheetInfo->name()));
  }
  // Must follow the loop, since the layout works on the centres and quads set there.
  initUVandXYZForAzimuthLabels();
}

void CGLLocalGrid::initUVandXYZForAzimuthLabels() {
  // The horizon's labels stand under it with the zenith up wherever the
  // observer is: a southern place turns the sky's grids, never these.
  for (int k = 0; k < 24; ++k) {
    // Filled by stripUV with the texture corners of cell k of the sheet, then used by layOut for
    // this label alone.
    double uv[8];
    R::stripUV(uv, k, R::kHourStrip, false);
    R::layOut(m_AzimuthLabels[k], m_AzimuthTextWidthInDegrees, m_AzimuthTextHeightInDegrees, uv);
  }
}

void CGLLocalGrid::initElevationLabels() {
  m_ElevationTextureSheetInfo =
      std::make_unique<CGLLabelSheet>("Declinations.15degrees.png", "CGLLocalGrid::initElevationLabels");
  for (int s = 0; s < kNumberOfElevationLabelSets; ++s)
    for (int j = 0; j < kNumberOfLayers; ++j) {
      // The factor 11 is kNumberOfLayers. Set 1, row 5 lands at index 16 with longitude 90 and
      // elevation -75 + 75 = 0, the west point on the horizon.
      CGLLabelRecord& label = m_ElevationLabels[11 * s + j];
      label.eLongCenter = 90.0 * s;
      label.eLatCenter = -75 + 15.0 * j;
      label.texture = R::makeQuad(static_cast<int32_t>(m_ElevationTextureSheetInfo->name()));
    }
  initUVandXYZForElevationLabels();
}

void CGLLocalGrid::initUVandXYZForElevationLabels() {
  // Elevation labels read the same in both hemispheres.
  for (int s = 0; s < kNumberOfElevationLabelSets; ++s)
    for (int j = 0; j < kNumberOfLayers; ++j) {
      CGLLabelRecord& label = m_ElevationLabels[11 * s + j];
      double uv[8], width, height;
      R::stripUV(uv, j, R::kDeclinationStrip, false);
      // The size is worked out from each label's own elevation, so the rows can differ; the two
      // member sizes are only the starting values.
      R::declinationLabelSize(label.eLatCenter, m_ElevationTextWidthInDegrees, m_ElevationTextHeightInDegrees, width,
                              height);
      R::layOut(label, width, height, uv);
    }
}

void CGLLocalGrid::layOutLabels() {
  // Stores the flag that draw compares against. Without this, draw would lay out both sets again
  // on every frame after a change.
  m_SouthUp = R::isSouthUp();
  initUVandXYZForAzimuthLabels();
  initUVandXYZForElevationLabels();
}

void CGLLocalGrid::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  if (R::isSouthUp() != m_SouthUp) layOutLabels();
  drawAzimuthLayers(modelview, projection);
  drawFineAzimuthLayers(modelview, projection);
  drawElevationSlices(modelview, projection);
  drawFineElevationSlices(modelview, projection);
}

void CGLLocalGrid::drawAzimuthLayers(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:layers");
  const double intensity = drawGridFamily(m_LayerOutlines, modelview, projection, 42, 0.25f);
  // The labels get three times the value returned for the lines: 0.25 becomes 0.75. The lines
  // therefore have to be drawn first.
  drawAzimuthLabels(modelview, projection, 3 * intensity);
}

void CGLLocalGrid::drawFineAzimuthLayers(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:layers");
  // The returned intensity is dropped, since the fine circles carry no labels.
  drawGridFamily(m_FineLayerOutlines, modelview, projection, 42, 0.4f);
}

void CGLLocalGrid::drawElevationSlices(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:slices");
  const double intensity = drawGridFamily(m_SliceOutlines, modelview, projection, 40, 0.2f);
  drawElevationLabels(modelview, projection, 3 * intensity);
}

void CGLLocalGrid::drawFineElevationSlices(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing Celestial Grid:slices");
  drawGridFamily(m_FineSliceOutlines, modelview, projection, 40, 0.125f);
}

void CGLLocalGrid::drawAzimuthLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  // One colour is worked out from the current field of view and shared by all 24 labels; the
  // elevation labels do the same with a factor of 0.4.
  gridLabelColour(CGLOutlineMarker::getLineAlpha(CGLViewFacts::fieldOfView()), 0.6f, colour);
  for (CGLLabelRecord& label : m_AzimuthLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}

void CGLLocalGrid::drawElevationLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  gridLabelColour(CGLOutlineMarker::getLineAlpha(CGLViewFacts::fieldOfView()), 0.4f, colour);
  for (CGLLabelRecord& label : m_ElevationLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}
