#pragma once
// M42 of the shipped catalogue for the whole-program tests that press on
// it: its J2000 place, a night it stands high, and where the last main frame
// draws a catalogue place.

#include <optional>

#include "ShellHarness.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVState.h"
#include "gfx/MATRIX.h"
#include "info/OVInfoPickPopup.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace m42 {

// M42 (NGC 1976), J2000, as SIMBAD gives it: 05h 35m 17.3s, -05 deg 23' 28".
constexpr double kRA = (5 + 35 / 60.0 + 17.3 / 3600.0) * 15 * kRadiansPerDegree;
constexpr double kDec = -(5 + 23 / 60.0 + 28 / 3600.0) * kRadiansPerDegree;

constexpr char kOrionNight[] = "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1";

// The window point (origin at the upper left) where the last main frame puts
// a J2000 place (radians); nothing behind the viewer.
inline std::optional<ShellHarness::Point> whereTheFramePuts(double ra, double dec, float height) {
  const Visual& visual = OVSkyviewES2::getObject().visual();
  double x = 0, y = 0, z = 0;
  sphericalToCartesian(x, y, z, ra, dec, OVPickHighlightCursor::kSkyRadius);
  double sx = 0, sy = 0, depth = 0;
  projectSkyPointToScreenD(visual.catalogueModelview, visual.projection, x, y, z, sx, sy, depth);
  const double point[4] = {x, z, -y, 1};
  double eye[4], clip[4];
  matrixTransformVectorD(eye, point, visual.catalogueModelview);
  matrixTransformVectorD(clip, eye, visual.projection);
  if (!(clip[3] > 0)) return std::nullopt;
  return ShellHarness::Point{static_cast<float>(sx), static_cast<float>(height - sy)};
}

// M42 in the middle of a 4-degree deep-sky chart, held where the frame puts
// it until its popup shows; the popup (nothing when the pick failed).
inline OVInfoPickPopup* pick(ShellHarness& shell) {
  shell.deepSkyChart();
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  viewpoints.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
  viewpoints.aimAtRADec(nullptr, 0, J2000RaDec{kRA, kDec + 1.0 * kRadiansPerDegree}, 0, false, false);
  shell.frames(3);
  float w = 0, h = 0;
  getScreenSize(w, h);
  const std::optional<ShellHarness::Point> at = whereTheFramePuts(kRA, kDec, h);
  if (!at) return nullptr;
  shell.finger().longPressAt({at->x, at->y}, 0.5);
  shell.frames(90);
  OVPickManager* picks = OVPickManager::existing();
  if (!picks || picks->getNumberOfPickedObjects() != 1) return nullptr;
  return dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
}

}  // namespace m42
