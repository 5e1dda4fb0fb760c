#pragma once
// Deep-sky layer tests run on a small bundle of their own: a fixture
// catalogue with a handful of Messier, Caldwell and NGC-collection rows,
// the real "dso_config.plist", the real symbols, programs, fonts and legend
// (linked in), and the off-screen surface of the graphics tests (64 x 64
// points). The view is a scripted viewpoint whose field of view, right
// ascension and declination the test sets; the matrices look at a J2000
// position the way the catalogue model-view of a frame would.

#include <GLES3/gl3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "astro/Units.h"
#include "catalogue/CatalogueFixture.h"
#include "core/CoreFixture.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/GLFixture.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/media/Image.h"
#include "skyview/Visual.h"
#include "support/VirtualTime.h"

namespace dsotest {

// Rows: uuid, ngcID, messierID, caldwellID, bestname, propername,
// subClass, RA, Dec texts, visualMag, constellationAbbr, skyImageFile, sizehint.
inline const char* kRows = R"SQL(
INSERT INTO DSO (uuid, ngcID, messierID, caldwellID, bestname, propername, safepropername, subClass, datatype,
  RA_HHMMSS, DEC_DDMMSS, visualMag, constellationAbbr, skyImageFile, sizehint, favorite, viewed) VALUES
 (10224, 224, 31, 0, 'M31', 'Andromeda Galaxy', 'Andromeda Galaxy', 'Gxy', 1, '00h 42m 44.3s', '+41d 16m 09s', 3.44, 'And', NULL, 0, 0, 0),
 (10221, 221, 32, 0, 'M32', NULL, NULL, 'Gxy', 1, '00h 42m 41.8s', '+40d 51m 55s', 8.08, 'And', NULL, 1, 0, 0),
 (10205, 205, 110, 0, 'M110', NULL, NULL, 'Gxy', 1, '00h 40m 22.1s', '+41d 41m 07s', 8.07, 'And', NULL, 0, 0, 0),
 (11976, 1976, 42, 0, 'M42', 'Orion Nebula', 'Orion Nebula', 'HIIRgn', 1, '05h 35m 17.3s', '-05d 23m 28s', 4.0, 'Ori', 'M42.xml', 0, 0, 0),
 (11982, 1982, 43, 0, 'M43', NULL, NULL, 'HIIRgn', 1, '05h 35m 31.3s', '-05d 16m 12s', 9.0, 'Ori', 'M43.xml', 0, 0, 0),
 (14192, 4192, 98, 0, 'M98', NULL, NULL, 'Gxy', 1, '12h 13m 48.3s', '+14d 54m 01s', 10.1, 'Com', NULL, 0, 0, 0),
 (14254, 4254, 99, 0, 'M99', NULL, NULL, 'Gxy', 1, '12h 13m 48.3s', '+14d 54m 01s', 9.9, 'Com', NULL, 0, 0, 0),
 (10869, 869, NULL, 14, 'C14', 'Double Cluster', 'Double Cluster', 'OC', 1, '02h 20m 00.0s', '+57d 08m 00s', 3.7, 'Per', NULL, 0, 0, 0),
 (17000, 7000, NULL, 20, 'C20', 'North America Nebula', 'North America Nebula', 'Neb', 1, '20h 59m 17.1s', '+44d 31m 44s', 4.0, 'Cyg', NULL, 0, 0, 0),
 (33099, NULL, NULL, 99, 'C99', 'Coalsack', 'Coalsack', 'DN', 1, '12h 13m 48.3s', '+14d 54m 01s', NULL, 'Cru', NULL, 0, 0, 0),
 (10891, 891, NULL, 0, 'NGC 891', NULL, NULL, 'Gxy', 1, '02h 22m 33.4s', '+42d 20m 57s', 10.0, 'And', NULL, 0, 0, 0),
 (20434, NULL, NULL, 0, 'IC 434', 'Horsehead Nebula', 'Horsehead Nebula', 'Neb', 1, '05h 41m 00.0s', '-02d 27m 00s', 7.3, 'Ori', NULL, 0, 0, 0),
 (20010, NULL, NULL, 0, 'IC 10', NULL, NULL, 'Gxy', 1, '00h 20m 17.3s', '+59d 18m 14s', 10.4, 'Cas', NULL, 0, 0, 0),
 (10002, 2, NULL, 0, 'NGC 2', NULL, NULL, 'Gxy', 1, '00h 07m 17.1s', '+27d 40m 42s', 18.5, 'Peg', NULL, 1, 0, 0),
 (10001, 1, NULL, 0, 'NGC 1', NULL, NULL, 'Gxy', 1, '00h 07m 15.8s', '+27d 42m 29s', NULL, 'Peg', NULL, 0, 0, 0),
 (10003, 3, NULL, 0, 'NGC 3', NULL, NULL, 'NF', 1, '00h 07m 16.8s', '+08d 18m 06s', 13.0, 'Psc', NULL, 1, 0, 0),
 (30001, 169, NULL, 0, 'NGC 169A', NULL, NULL, 'Gxy', 1, '00h 36m 51.7s', '+23d 59m 27s', 14.0, 'And', NULL, 1, 0, 0),
 (10169, 169, NULL, 0, 'NGC 169', NULL, NULL, 'Gxy', 1, '00h 36m 51.6s', '+23d 59m 27s', 13.0, 'And', NULL, 1, 0, 0),
 (14190, 4190, NULL, 0, 'NGC 4190', NULL, NULL, 'Gxy', 1, '12h 13m 48.3s', '+14d 54m 01s', 12.0, 'Com', NULL, 0, 0, 0);
)SQL";

// The J2000 position of a row's texts in radians.
struct RADec {
  double ra, dec;
};
inline RADec position(const char* raText, const char* decText) {
  return {*OVDSOUtilities::parseRA(raText), *OVDSOUtilities::parseDec(decText)};
}
inline const RADec kM31 = position("00h 42m 44.3s", "+41d 16m 09s");
inline const RADec kM42 = position("05h 35m 17.3s", "-05d 23m 28s");
inline const RADec kM98 = position("12h 13m 48.3s", "+14d 54m 01s");
inline const RADec kNGC891 = position("02h 22m 33.4s", "+42d 20m 57s");
inline const RADec kNGC1 = position("00h 07m 15.8s", "+27d 42m 29s");

// A picture of 8 x 8 pixels: the top half `top`, the bottom half `bottom`.
inline void writePicture(const std::string& path, const uint8_t top[3], const uint8_t bottom[3]) {
  ov::Image image;
  image.width = image.height = 8;
  image.pixels.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t* c = y < 4 ? top : bottom;
      uint8_t* p = &image.pixels[static_cast<size_t>(y * 8 + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  ASSERT_TRUE(image.savePNG(path));
}

// The sky images of M42 and M43 in a bundle: M42 a 2-degree square around
// it (RA grows to the east, on the left) with a real picture red above and
// green below, a blue enhanced one and a visibility range of 60 to 5
// degrees; M43 with its real picture missing and no visibility range (the
// square lies away from M42's).
inline void writeSkyImages(const std::string& bundle) {
  const std::string folder = bundle + "/DSOData/Messier/SkyImages/";
  const uint8_t red[3] = {255, 0, 0}, green[3] = {0, 255, 0}, blue[3] = {0, 0, 255};
  writePicture(folder + "M42_real.png", red, green);
  writePicture(folder + "M42_enhanced.png", blue, blue);
  const double ra = kM42.ra / kRadiansPerDegree, dec = kM42.dec / kRadiansPerDegree;
  std::ofstream(folder + "M42.xml") << "<?xml version=\"1.0\"?>\n<skyImages>\n  <image objectType=\"nebula\" "
                                       "realImage=\"M42_real.png\" enhancedImage=\"M42_enhanced.png\" "
                                    << "ll_ra=\"" << ra + 1 << "\" ll_dec=\"" << dec - 1 << "\" ul_ra=\"" << ra + 1
                                    << "\" ul_dec=\"" << dec + 1 << "\" lr_ra=\"" << ra - 1 << "\" lr_dec=\"" << dec - 1
                                    << "\" ur_ra=\"" << ra - 1 << "\" ur_dec=\"" << dec + 1
                                    << "\" visibilityRangeMaxFOV=\"60\" visibilityRangeMinFOV=\"5\" "
                                       "maxIntensity=\"1\"/>\n</skyImages>\n";
  std::ofstream(folder + "M43.xml") << "<image realImage=\"gone.png\" enhancedImage=\"M42_enhanced.png\" "
                                       "ll_ra=\"91\" ll_dec=\"10\" ul_ra=\"91\" ul_dec=\"12\" lr_ra=\"90\" "
                                       "lr_dec=\"10\" ur_ra=\"90\" ur_dec=\"12\"/>";
}

// A view centred on (ra, dec) with a vertical field of view of `fov` radians:
// the catalogue model-view turns the drawing frame so that the direction
// lies straight ahead (-z) with the pole up.
inline void lookAt(double ra, double dec, double fov, MATRIXD& modelview, MATRIXD& projection) {
  const double f[3] = {std::cos(ra) * std::cos(dec), std::sin(dec), -std::sin(ra) * std::cos(dec)};
  double r[3] = {-f[2], 0, f[0]};  // f x (0, 1, 0)
  const double n = std::hypot(r[0], r[2]);
  r[0] /= n, r[2] /= n;
  const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  matrixIdentityD(modelview);
  for (int i = 0; i < 3; ++i) {
    modelview.f[4 * i + 0] = r[i];
    modelview.f[4 * i + 1] = u[i];
    modelview.f[4 * i + 2] = -f[i];
  }
  matrixPerspectiveD(projection, false, fov, 1, 1, 30000);
}

// A scripted viewpoint that also answers the main view's RA, Dec and field
// of view (that of the current view unless a test sets one apart).
class ScriptedSky : public ScriptedViewpoint {
 public:
  double ra = 0, dec = 0;
  std::optional<double> mainFOV;
  bool mainRADec(double& r, double& d) const override {
    r = ra;
    d = dec;
    return exists;
  }
  bool mainFieldOfView(double& f) const override {
    f = mainFOV.value_or(fov);
    return exists;
  }
};

}  // namespace dsotest

class DSOTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    m_Clock = ovtest::startVirtualTime();
    ov::kit::Animator::shared().resetForTesting();
    cattest::resetCatalogueSingletons();
    if (const char* old = std::getenv("ORVANE_RESOURCES")) m_OldResources = old;
    m_Bundle = ovtest::makeTempDir("dsobundle");
    namespace fs = std::filesystem;
    const fs::path real = OV_RESOURCES_DIR;
    for (const char* folder : {"shaders", "fonts", "gfx", "images"})
      fs::create_directory_symlink(real / folder, fs::path(m_Bundle) / folder);
    fs::create_directories(fs::path(m_Bundle) / "DSOData" / "Messier" / "SkyImages");
    fs::create_directory_symlink(real / "DSOData" / "Glyphs", fs::path(m_Bundle) / "DSOData" / "Glyphs");
    fs::copy_file(real / "dso_config.plist", fs::path(m_Bundle) / "dso_config.plist");
    cattest::execSQL(m_Bundle + "/OV_CONSOLIDATED_DATA.sql",
                     std::string("BEGIN;") + cattest::kSchema + dsotest::kRows + "COMMIT; PRAGMA user_version=1;");
    setenv("ORVANE_RESOURCES", m_Bundle.c_str(), 1);
    OVFontManager::getObject(true);
    m_View = std::make_shared<dsotest::ScriptedSky>();
    OVViewpointQueries::registerProvider(m_View);
    clearTo(0, 0, 0, 1);
  }

  void TearDown() override {
    OVDSOManager::resetForTesting();
    OVDSOManager::setFindListFactory(nullptr);
    OVFontManager::resetForTesting();
    cattest::resetCatalogueSingletons();
    ov::NotificationCenter::defaultCenter().removeAllObservers();
    ov::kit::Animator::shared().resetForTesting();
    ov::RunLoop::main().reset();
    if (m_OldResources)
      setenv("ORVANE_RESOURCES", m_OldResources->c_str(), 1);
    else
      unsetenv("ORVANE_RESOURCES");
    glDisable(GL_BLEND);
    GLTest::TearDown();
  }

  // Points the view at (ra, dec) with a field of view in degrees, and fills
  // the frame record's catalogue matrices for it.
  Visual& aim(const dsotest::RADec& at, double fovDegrees) {
    m_View->ra = at.ra;
    m_View->dec = at.dec;
    m_View->fov = fovDegrees * kRadiansPerDegree;
    dsotest::lookAt(at.ra, at.dec, fovDegrees * kRadiansPerDegree, m_Visual.catalogueModelview, m_Visual.projection);
    return m_Visual;
  }

  OVDSOManager& manager() { return OVDSOManager::getObject(); }
  CGLDSOCollection& collection(const char* name) { return *manager().getCollection(name); }
  static std::string best(const ObjectRecord& r) { return str(r, "bestname"); }

  std::string m_Bundle;
  std::optional<std::string> m_OldResources;
  std::shared_ptr<ov::VirtualClock> m_Clock;
  std::shared_ptr<dsotest::ScriptedSky> m_View;
  Visual m_Visual;
};
