/*
 * Builds the line's corner points once, and keeps two sets of textured labels whose quads are laid
 * out for the current orientation. Construction loads the pictures and the month table, lays out
 * both sets and then starts listening for location changes. Each draw first compares the
 * orientation with the one last laid out, then draws line, dots, months and names in that order.
 * m_LaidOutSouthUp links these steps: both layout methods read it, so it has to be set before they
 * run.
 */
#include "layers/CGLEcliptic.h"

#include <GLES3/gl3.h>

#include "core/OVNotificationName.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLViewFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace R = CGLReferenceLabels;

CGLEcliptic::CGLEcliptic() { initialize(); }

void CGLEcliptic::initialize() {
  std::vector<float> points;
  // The last start equals the first, so the strip closes on itself: January's 280.5 becomes 282.5
  // at both ends.
  for (double start : kMonthStarts) appendSpherePoint(points, start + kMarkOffset, 0);
  m_LaidOutSouthUp = R::isSouthUp();
  initEclipticNameLabels();
  initMonths();
  initializeShader(points.data(), kTotalPoints);
  // Registered last, because the handler lays out labels that the calls above have to create
  // first.
  m_Observer.observe({OVNotificationName::locationChanged}, [this](const ov::Notification&) { layOutLabels(); });
}

void CGLEcliptic::initEclipticNameLabels() {
  m_NameImage = std::make_unique<CGLNameImage>("Ecliptic.png");
  for (int k = 0; k < 4; ++k) {
    // The names sit at longitudes 45, 135, 225 and 315, one in the middle of each quarter, at
    // latitude 1, just off the line.
    m_EclipticLabels[k].eLongCenter = 45 + 90 * k;
    m_EclipticLabels[k].eLatCenter = 1;
    m_EclipticLabels[k].texture = R::makeQuad(m_NameImage->name());
  }
  initUVandXYZforNames();
}

void CGLEcliptic::initUVandXYZforNames() {
  double uv[8];
  R::wholeUV(uv, m_LaidOutSouthUp);
  for (CGLLabelRecord& label : m_EclipticLabels)
    R::layOut(label, m_NameTextWidthInDegrees, m_NameTextHeightInDegrees, uv);
}

void CGLEcliptic::initMonths() {
  const char* operation = "CGLEcliptic::initMonths";
  m_MonthsTextureSheetInfo = std::make_unique<CGLLabelSheet>("Months.png", operation);
  const std::string path = ov::Paths::resourcePath("Months", "plist");
  if (path.empty()) ov::builtInResourceFailed("Months.plist", std::string(operation) + ": path");
  auto table = ov::PropertyList::readFile(path);
  const ov::Array* entries = table ? table->array() : nullptr;
  // Twelve entries with both numbers: anything else is a broken install.
  bool complete = entries && entries->size() == 12;
  // `complete` is part of the loop condition, so checking stops at the first bad entry. The
  // unchecked dereferences further down rely on every entry having passed.
  for (size_t k = 0; complete && k < entries->size(); ++k) {
    const ov::Dict* entry = (*entries)[k].dict();
    complete = entry && ov::getDouble(*entry, "eclipticlongitude") && ov::getDouble(*entry, "eclipticlatitude");
  }
  if (!complete) ov::builtInResourceFailed(path, std::string(operation) + ": twelve months with their places");
  // `entries` points into the local `table`, so the member takes its own copy to outlast this
  // method.
  m_MonthsArray = *entries;
  m_Months.resize(m_MonthsArray.size());
  for (size_t k = 0; k < m_Months.size(); ++k) {
    const ov::Dict& entry = *m_MonthsArray[k].dict();
    CGLLabelRecord& label = m_Months[k].label;
    label.eLongCenter = *ov::getDouble(entry, "eclipticlongitude");
    label.eLatCenter = *ov::getDouble(entry, "eclipticlatitude");
    label.texture = R::makeQuad(static_cast<int32_t>(m_MonthsTextureSheetInfo->name()));
  }
  initUVandXYZMonthLabels();
}

void CGLEcliptic::generateMonthCorners(double corners[12], double latitude, double longitude) {  // offered
  R::generateLabelCorners(corners, latitude, longitude, 20, 4.5);
}

void CGLEcliptic::initUVandXYZMonthLabels() {
  for (size_t k = 0; k < m_Months.size(); ++k) {
    double uv[8];
    // The index in the property list also picks the piece of the month strip, so the list's order
    // must match the picture's.
    R::stripUV(uv, static_cast<int>(k), R::kMonthStrip, m_LaidOutSouthUp);
    R::layOut(m_Months[k].label, 20, 4.5, uv);
  }
}

void CGLEcliptic::layOutLabels() {
  m_LaidOutSouthUp = R::isSouthUp();
  initUVandXYZMonthLabels();
  initUVandXYZforNames();
}

void CGLEcliptic::layOutIfTurned() {
  // Catches a change of orientation that comes without a location notification, at the cost of one
  // comparison per draw.
  if (R::isSouthUp() != m_LaidOutSouthUp) layOutLabels();
}

void CGLEcliptic::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  layOutIfTurned();
  const double fov = CGLViewFacts::fieldOfView();
  const double width = getLineWidth(fov);
  const float intensity = static_cast<float>(getLineAlpha(fov));
  CGLDebugGroup group("Drawing Ecliptic");
  bindForLines(modelview, projection);
  float tint[4];
  R::scaledColour(R::themeColour(8), intensity, tint);
  setTint(tint[0], tint[1], tint[2], tint[3]);
  drawLineStrip(width);
  if (CGLViewFacts::isSpaceflight()) return;
  // Twelve of the 13 points: the last lies on the first, and its dot would be drawn twice.
  drawPoints(12);
  drawMonthLabels(modelview, projection, intensity);
  drawNameLabels(modelview, projection, intensity);
}

void CGLEcliptic::drawMonthLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  R::scaledColour(R::themeColour(25), static_cast<float>(intensity), colour);
  for (MonthLabel& month : m_Months) R::drawLabel(month.label, modelview, projection, colour, intensity);
}

void CGLEcliptic::drawNameLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  R::scaledColour(R::themeColour(8), static_cast<float>(intensity), colour);
  for (CGLLabelRecord& label : m_EclipticLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}
