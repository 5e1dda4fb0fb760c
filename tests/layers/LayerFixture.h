#pragma once
// Sky layer tests: the graphics tests' off-screen surface (64 x 64), fresh
// preferences and theme, the engine at a fixed date and place, and a fresh
// camera (bound to the ground, local-horizon frame, no slews). Frames are
// built through the sky view's own matrix builder, or by lookAt for a view
// straight at a place of a layer's frame.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/GLFixture.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLMarkerManager.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/Visual.h"

namespace layertest {

// 2025-01-01 00:00 UT.
constexpr double kJulianDate = 2460676.5;

inline MATRIXD times(const MATRIXD& a, const MATRIXD& b) {
  MATRIXD out;
  matrixMultiplyD(out, a, b);
  return out;
}

// A model-view looking from the centre at (longitude, latitude) of a
// drawing frame (degrees), the frame's pole up.
inline MATRIXD lookAt(double longitude, double latitude) {
  MATRIXD x, y;
  matrixRotateXD(x, latitude * kRadiansPerDegree);
  matrixRotateYD(y, (longitude - 90) * kRadiansPerDegree);
  return times(x, y);
}

inline MATRIXD perspective(double fovDegrees) {
  MATRIXD p;
  matrixPerspectiveD(p, false, fovDegrees * kRadiansPerDegree, 1, 0.0005, 25000);
  return p;
}

// Longitude and latitude (degrees) of a point of a drawing frame.
inline void lonLatOf(double x, double y, double z, double& longitude, double& latitude) {
  longitude = std::atan2(-z, x) / kRadiansPerDegree;
  if (longitude < 0) longitude += 360;
  latitude = std::atan2(y, std::hypot(x, z)) / kRadiansPerDegree;
}

class LayerTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    OVViewpointManager::resetForTesting();
    OVThemeManager::resetForTesting();
    OVThemeManager::getObject();
    OVFontManager::getObject(true);
    prefs().turnOff(OVPrefFlag::Slew);  // aims turn at once
    prefs().turnOff(OVPrefFlag::CompassAiming);
    prefs().turnOff(OVPrefFlag::UseDevicePosition);
    setJulianDate(kJulianDate);
    placeAt(40, -75, 1.0f);
  }

  void TearDown() override {
    CGLMarkerManager::resetForTesting();
    OVViewpointManager::resetForTesting();
    OVThemeManager::resetForTesting();
    OVFontManager::resetForTesting();
    GLTest::TearDown();
  }

  OVPrefs& prefs() { return OVPrefs::getObject(); }
  OVViewpointManager& vm() { return OVViewpointManager::getObject(); }

  // Latitude and longitude in degrees, sidereal time in radians.
  void placeAt(double latitude, double longitude, float lst) {
    prefs().setLatLong(OVLocationAway, static_cast<float>(latitude * kRadiansPerDegree),
                       static_cast<float>(longitude * kRadiansPerDegree), std::nullopt);
    setSkyLST(lst);
  }

  // The main view looking at azimuth and elevation (degrees) with that
  // field of view, built into `visual` for the test surface.
  void aimAzEl(Visual& visual, double az, double el, double fovDegrees) {
    vm().setFOV(0, 2, fovDegrees);
    vm().setLookangles(0, az * kRadiansPerDegree, el * kRadiansPerDegree);
    m_Builder.buildVisual(visual, 0, 1, 0, kSize, kSize);
  }

  // The main view looking at a J2000 right ascension and declination.
  void aimRADec(Visual& visual, double raDegrees, double decDegrees, double fovDegrees) {
    vm().setFOV(0, 2, fovDegrees);
    vm().aimAtRADec(nullptr, 0, J2000RaDec{raDegrees * kRadiansPerDegree, decDegrees * kRadiansPerDegree},
                    fovDegrees * kRadiansPerDegree, false, false);
    m_Builder.buildVisual(visual, 0, 1, 0, kSize, kSize);
  }

  // The window position (pixels from the top left) of a point.
  static bool project(const MATRIXD& modelview, const MATRIXD& projection, const double p[3], double& x, double& y) {
    const double in[4] = {p[0], p[1], p[2], 1};
    double eye[4], clip[4];
    matrixTransformVectorD(eye, in, modelview);
    matrixTransformVectorD(clip, eye, projection);
    if (clip[3] <= 0) return false;
    x = (clip[0] / clip[3] + 1) / 2 * kSize;
    y = (1 - clip[1] / clip[3]) / 2 * kSize;
    return true;
  }

  // The surface's pixels, RGBA, rows from the top.
  std::vector<uint8_t> frame() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4), rows(pixels.size());
    glBindFramebuffer(GL_FRAMEBUFFER, surface()->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < kSize; ++y)
      std::copy_n(&pixels[static_cast<size_t>(kSize - 1 - y) * kSize * 4], kSize * 4,
                  &rows[static_cast<size_t>(y) * kSize * 4]);
    return rows;
  }

  // Sum of red, green and blue over the surface.
  double brightness() {
    double total = 0;
    const std::vector<uint8_t> f = frame();
    for (size_t i = 0; i < f.size(); i += 4) total += f[i] + f[i + 1] + f[i + 2];
    return total;
  }

  OVViewMatrixBuilder m_Builder;
};

}  // namespace layertest
