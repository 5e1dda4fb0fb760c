// The constellation layer and its companions: the rules that set widths,
// strengths and name scales from the field of view, Clear and the edition;
// the borders and plates brightened by the nearest centroid; the placed
// images; and pixels: figures on their stars (ERFA's precession as the
// oracle), the Betelgeuse-Bellatrix line with flag 44, the plate on the figure.

#include <GLES3/gl3.h>
#include <erfa.h>

#include <cmath>

#include "LayerFixture.h"
#include "layers/CGLAsterisms.h"
#include "layers/CGLConstArtwork.h"
#include "layers/CGLConstellations.h"
#include "layers/CGLMiscSkyObjects.h"
#include "layers/StarLayerSupport.h"
#include "support/ViewSize.h"

namespace {

using namespace layertest;

// J2000 positions (Hipparcos), degrees.
constexpr double kBetelgeuseJ2000Deg[2] = {88.79293899, 7.40703634};
constexpr double kBellatrix[2] = {81.28276356, 6.34970326};
constexpr double kOrionCentre[2] = {83.8, 3.0};

// A catalogue direction (degrees) as a point of the drawing axes.
void drawingPoint(double ra, double dec, double p[3]) {
  double x, y, z;
  sphericalToXYZ(x, y, z, ra * kRadiansPerDegree, dec * kRadiansPerDegree, 20000);
  p[0] = x, p[1] = y, p[2] = z;
}

class ConstellationLayerTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    for (OVPrefFlag f :
         {OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms,
          OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines, OVPrefFlag::EnhancedDeepSkyImages,
          OVPrefFlag::NightVision, OVPrefFlag::VRSplitView, OVPrefFlag::Clear})
      prefs().turnOff(f);
  }
  void TearDown() override {
    CGLConstellations::resetForTesting();
    CGLConstArtwork::resetForTesting();
    CGLAsterisms::resetForTesting();
    CGLMiscSkyObjects::resetForTesting();
    setAppType(3);
    LayerTest::TearDown();
  }
  CGLConstellations& layer() { return CGLConstellations::getObject(); }

  // The stick figures alone, one pixel wide at full strength.
  std::vector<uint8_t> figureFrame(const Visual& visual) {
    ConstellationLineSet& lines = *layer().getOutlines();
    lines.setLineWidth(1);
    lines.setIntensity(1);
    clearTo(0, 0, 0, 1);
    lines.draw(visual.catalogueModelview, visual.projection);
    return frame();
  }

  // Lit when some pixel within `radius` of (x, y) has a channel above `floor`.
  bool litNear(const std::vector<uint8_t>& f, double x, double y, int radius, int floor = 20) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int px = static_cast<int>(std::floor(x)) + dx, py = static_cast<int>(std::floor(y)) + dy;
        if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
        const uint8_t* p = &f[(static_cast<size_t>(py) * kSize + px) * 4];
        if (std::max({p[0], p[1], p[2]}) > floor) return true;
      }
    return false;
  }
};

TEST_F(ConstellationLayerTest, WidthsAndStrengthsFollowTheFieldOfViewAndClear) {
  struct Case {
    double fov;
    bool clear;
    float outlineWidth, outlineIntensity, asterismWidth, asterismIntensity;
  } cases[] = {
      {60, false, 4, 0.6f, 4, 0.6f},   {15, false, 12, 0.4f, 12, 0.4f}, {15, true, 12, 0.2f, 12, 0.4f / 3},
      {10, false, 18, 0.2f, 18, 0.2f}, {4, false, 18, 0, 18, 0},        {60, true, 4, 0.3f, 4, 0.2f},
  };
  prefs().turnOn(OVPrefFlag::ConstellationOutlines);
  prefs().turnOn(OVPrefFlag::Asterisms);
  Visual visual;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fov << (c.clear ? " Clear" : ""));
    c.clear ? prefs().turnOn(OVPrefFlag::Clear) : prefs().turnOff(OVPrefFlag::Clear);
    aimRADec(visual, kOrionCentre[0], kOrionCentre[1], c.fov);
    layer().drawOutlines(&visual);
    EXPECT_NEAR(layer().getOutlines()->getLineWidth(), c.outlineWidth, 1e-3);
    EXPECT_NEAR(layer().getOutlines()->getIntensity(), c.outlineIntensity, 1e-3);
    CGLAsterisms::getObject().draw(&visual);
    EXPECT_NEAR(CGLAsterisms::getObject().lines().getLineWidth(), c.asterismWidth, 1e-3);
    EXPECT_NEAR(CGLAsterisms::getObject().lines().getIntensity(), c.asterismIntensity, 1e-3);
  }
  struct Border {
    double fov, width, alpha;
  } borders[] = {{90, 2.5, 1}, {20, 9, 1}, {10, 10, 1.0 / 3}, {5, 10, 0}};
  for (const Border& b : borders) {
    SCOPED_TRACE(b.fov);
    EXPECT_NEAR(CGLBorders::getLineWidth(b.fov * kRadiansPerDegree), b.width, 1e-9);
    EXPECT_NEAR(CGLBorders::getLineAlpha(b.fov * kRadiansPerDegree), b.alpha, 1e-9);
  }
}

TEST_F(ConstellationLayerTest, NameScaleFollowsModeClearAndEdition) {
  struct Case {
    int edition;
    int64_t idiom;
    bool clear;
    float alpha;
  } cases[] = {
      {3, OVViewpointNew::kBound, false, 0.75f}, {3, OVViewpointNew::kHover, false, 0.65f},
      {3, OVViewpointNew::kBound, true, 0.25f},  {6, OVViewpointNew::kHover, false, 0.65f},
      {4, OVViewpointNew::kHover, false, 0.75f},
  };
  prefs().turnOn(OVPrefFlag::ConstellationNames);
  Visual visual;
  aimRADec(visual, kOrionCentre[0], kOrionCentre[1], 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edition " << c.edition << " idiom " << c.idiom << " clear " << c.clear);
    setAppType(c.edition);
    vm().getViewpoint(0)->setIdiom(c.idiom);
    c.clear ? prefs().turnOn(OVPrefFlag::Clear) : prefs().turnOff(OVPrefFlag::Clear);
    layer().draw(&visual);
    EXPECT_FLOAT_EQ(layer().getNames()->getAlpha(), c.alpha);
    EXPECT_FLOAT_EQ(layer().getZodiacalNames()->getAlpha(), c.alpha);
  }
}

TEST_F(ConstellationLayerTest, TheNearestCentroidSetsBorderAndPlateIntensities) {
  prefs().turnOn(OVPrefFlag::ConstellationFigures);
  const auto unit = [](double ra, double dec) {
    return std::array<double, 3>{std::cos(dec * kRadiansPerDegree) * std::cos(ra * kRadiansPerDegree),
                                 std::cos(dec * kRadiansPerDegree) * std::sin(ra * kRadiansPerDegree),
                                 std::sin(dec * kRadiansPerDegree)};
  };
  // Orion's centre first, a centroid 20 degrees away listed last: the nearest decides.
  layer().setHitZones(
      {{{unit(kOrionCentre[0], kOrionCentre[1]), unit(kOrionCentre[0], kOrionCentre[1] + 20)}, "orion", "ORI"},
       {{unit(kOrionCentre[0] + 1, kOrionCentre[1])}, "nosuchart", "NOSUCH"},
       {{unit(250, -20)}, "scorpius", "SCO"}});
  CGLBorders& borders = *layer().getBorders();
  CGLConstArtwork& art = CGLConstArtwork::getObject();
  Visual visual;
  struct Case {
    double fov;
    bool clear, nightVision;
    double intensity;
  } cases[] = {{60, false, false, 1.0}, {20, false, false, 1.0}, {12.5, false, false, 0.5},
               {4, false, false, 0.01}, {60, true, false, 0.35}, {60, false, true, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fov << " clear " << c.clear << " night " << c.nightVision);
    c.clear ? prefs().turnOn(OVPrefFlag::Clear) : prefs().turnOff(OVPrefFlag::Clear);
    c.nightVision ? prefs().turnOn(OVPrefFlag::NightVision) : prefs().turnOff(OVPrefFlag::NightVision);
    aimRADec(visual, kOrionCentre[0], kOrionCentre[1], c.fov);
    layer().setConstellationArtVisibility(&visual);
    // (the aim lands within a few hundredths of a degree of the centroid)
    EXPECT_NEAR(borders.getBorder("ORI")->proximityIntensity(), 1.4 * c.intensity, 3e-3 * c.intensity);
    const CGLPlacedImages::Entry* plate = art.getEntry("orion");
    ASSERT_TRUE(plate && plate->image);
    EXPECT_NEAR(plate->image->getMainIntensity(), c.intensity, 2e-3 * c.intensity);
    EXPECT_FLOAT_EQ(plate->image->getMaxIntensity(), 0.3f);
    EXPECT_EQ(borders.getBorder("SCO")->proximityIntensity(), 0) << "never near";
  }
  // Looking away keeps what was set last; a key without a border does nothing.
  prefs().turnOff(OVPrefFlag::Clear);
  prefs().turnOff(OVPrefFlag::NightVision);
  aimRADec(visual, kOrionCentre[0], kOrionCentre[1], 60);
  layer().setConstellationArtVisibility(&visual);
  aimRADec(visual, 150, 60, 60);
  layer().setConstellationArtVisibility(&visual);
  EXPECT_NEAR(borders.getBorder("ORI")->proximityIntensity(), 1.4, 3e-3);
  borders.setIntensityFor("NOSUCH", 0.7f);
  EXPECT_EQ(borders.getBorder("NOSUCH"), nullptr);
  // The border's tint: theme colour 59 x strength / 2 x proximity x 0.75.
  aimRADec(visual, 150, 60, 90);
  borders.draw(&visual);
  float tint[4];
  borders.getBorder("ORI")->getTint(tint);
  const float proximity = borders.getBorder("ORI")->proximityIntensity();
  EXPECT_NEAR(tint[1], 0.3 * 0.5 * proximity * 0.75, 1e-5);
  EXPECT_NEAR(tint[2], 0.65 * 0.5 * proximity * 0.75, 1e-5);
  EXPECT_FLOAT_EQ(tint[3], 0.75f);
}

TEST_F(ConstellationLayerTest, AFigureVertexLandsOnItsStarsPixel) {
  // Betelgeuse's place of date from ERFA (IAU 1976 precession), seen through
  // the view of date: the figure, drawn from J2000 points, meets it there.
  Visual visual;
  aimRADec(visual, kBetelgeuseJ2000Deg[0], kBetelgeuseJ2000Deg[1], 6);
  double pmat[3][3], j2000[3], ofDate[3];
  eraPmat76(kJulianDate, 0, pmat);
  eraS2c(kBetelgeuseJ2000Deg[0] * kRadiansPerDegree, kBetelgeuseJ2000Deg[1] * kRadiansPerDegree, j2000);
  eraRxp(pmat, j2000, ofDate);
  const double star[3] = {ofDate[0] * 20000, ofDate[2] * 20000, -ofDate[1] * 20000};
  double x = 0, y = 0;
  ASSERT_TRUE(project(visual.celestialModelview, visual.projection, star, x, y));
  ASSERT_GT(x, 8);
  ASSERT_LT(x, kSize - 8);
  const std::vector<uint8_t> f = figureFrame(visual);
  EXPECT_TRUE(litNear(f, x, y, 1)) << x << ", " << y;
  // The star's own neighbourhood 6 pixels off the vertex along no figure line is dark.
  EXPECT_FALSE(litNear(f, x, y - 12, 1));
}

TEST_F(ConstellationLayerTest, TheBetelgeuseBellatrixLineFollowsFlag44) {
  Visual visual;
  aimRADec(visual, kOrionCentre[0], kOrionCentre[1], 40);
  double a[3], b[3], mid[3];
  drawingPoint(kBetelgeuseJ2000Deg[0], kBetelgeuseJ2000Deg[1], a);
  drawingPoint(kBellatrix[0], kBellatrix[1], b);
  for (int i = 0; i < 3; ++i) mid[i] = (a[i] + b[i]) / 2;
  double x = 0, y = 0;
  ASSERT_TRUE(project(visual.catalogueModelview, visual.projection, mid, x, y));
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    on ? prefs().turnOn(OVPrefFlag::ConstellationOutlines) : prefs().turnOff(OVPrefFlag::ConstellationOutlines);
    clearTo(0, 0, 0, 1);
    layer().draw(&visual);
    EXPECT_EQ(litNear(frame(), x, y, 1), on);
  }
}

// Orion's plate, and Hydra's, whose figure is long and curved (its plate
// once spanned half the sky and lay across the view as a grey half-plane).
TEST_F(ConstellationLayerTest, APlateLiesOnItsFigure) {
  struct Case {
    const char* key;
    double ra, dec, fov;  // degrees
  } cases[] = {{"orion", kOrionCentre[0], kOrionCentre[1], 45}, {"hydra", 140, -5, 60}, {"hydra", 200, -25, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.ra));
    Visual visual;
    aimRADec(visual, c.ra, c.dec, c.fov);
    CGLConstArtwork& art = CGLConstArtwork::getObject();
    art.setImageIntensity(c.key, 1.0);
    art.getEntry(c.key)->image->setMaxIntensity(1.0);
    clearTo(0, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    art.draw(&visual);
    const std::vector<uint8_t> plate = frame();
    const std::vector<uint8_t> figure = figureFrame(visual);
    int peak = 0;
    for (size_t i = 0; i < plate.size(); i += 4)
      peak = std::max({peak, int(plate[i]), int(plate[i + 1]), int(plate[i + 2])});
    ASSERT_GT(peak, 100);
    int bright = 0, away = 0;
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px) {
        const uint8_t* p = &plate[(static_cast<size_t>(py) * kSize + px) * 4];
        if (std::max({p[0], p[1], p[2]}) < peak / 2) continue;
        ++bright;
        if (!litNear(figure, px + 0.5, py + 0.5, 2)) ++away;
      }
    EXPECT_GT(bright, 10);
    EXPECT_EQ(away, 0) << "of " << bright << " bright pixels";
    art.setImageIntensity(c.key, 0);
  }
}

// The shipped plates are line art on a transparent ground: each is drawn
// only in the cells of its texture that hold a texel not wholly transparent
// (under half of every plate), and the picture is the whole quad's, over a
// grey sky, in both window shapes, at a wide and a narrow field.
TEST_F(ConstellationLayerTest, APlateSpendsNoFragmentsOnItsTransparentGround) {
  CGLConstArtwork& art = CGLConstArtwork::getObject();
  ASSERT_GT(art.getEntries().size(), 80u);
  double widest = 0;
  std::string widestKey;
  for (const auto& [key, entry] : art.getEntries()) {
    art.setImageIntensity(key, 1.0);
    const CGLTexture3D* image = art.getEntry(key)->image.get();
    ASSERT_TRUE(image) << key;
    const double share = image->coverShare();
    EXPECT_GT(share, 0.05) << key;
    if (share > widest) widest = share, widestKey = key;
    art.setImageIntensity(key, 0);
  }
  EXPECT_LT(widest, 0.5) << widestKey;

  auto centre = [&](const std::string& key, double& ra, double& dec) {
    const ov::Dict& table = art.getEntry(key)->table;
    auto value = [&](const char* k) { return ov::find(table, k)->toDouble(0); };
    ra = (value("ll_ra") + value("ur_ra")) / 2;
    dec = (value("ll_dec") + value("ur_dec")) / 2;
  };
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    for (const char* key : {"orion", "leo", "cygnus", "scorpius", "ursamajor"}) {
      ASSERT_TRUE(art.getEntry(key)) << key;
      art.setImageIntensity(key, 1.0);
      CGLTexture3D& image = *art.getEntry(key)->image;
      image.setMaxIntensity(1.0);
      double ra = 0, dec = 0;
      centre(key, ra, dec);
      for (double fov : {60.0, 15.0}) {
        SCOPED_TRACE(testing::Message() << key << " at " << fov << " degrees in " << size.width() << " x "
                                        << size.height());
        vm().setFOV(0, 2, fov);
        vm().aimAtRADec(nullptr, 0, J2000RaDec{ra * kRadiansPerDegree, dec * kRadiansPerDegree},
                        fov * kRadiansPerDegree, false, false);
        Visual visual;
        m_Builder.buildVisual(visual, 0, 1, 0, size.width(), size.height());
        size.read();  // bound and sized
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        image.draw(visual.catalogueModelview, visual.projection, -1);
        const ov::Image cover = size.read();
        glClear(GL_COLOR_BUFFER_BIT);
        image.draw(visual.catalogueModelview, visual.projection, static_cast<int32_t>(image.getTextureName()));
        const ov::Image whole = size.read();
        int worst = 0, changed = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) {
          if (i % 4 == 3) continue;
          worst = std::max(worst, std::abs(cover.pixels[i] - whole.pixels[i]));
          changed += whole.pixels[i] != 51;
        }
        EXPECT_LE(worst, 2);  // the texture coordinates' rounding on the smaller triangles
        EXPECT_GT(changed, 1000) << "the plate shows";
      }
      art.setImageIntensity(key, 0);
    }
  }
}

TEST_F(ConstellationLayerTest, PlacedImagesFromATable) {
  // clang-format off
  ov::Dict numbers = {{"file", "orion_plate.png"}, {"maxintensity", 0},  {"ll_ra", 83.25}, {"ll_dec", -10.0},
                      {"ul_ra", 83.25},            {"ul_dec", 10.0},     {"lr_ra", 70.5},  {"lr_dec", -10.0},
                      {"ur_ra", 70.5},             {"ur_dec", 10.0}};
  // clang-format on
  ov::Dict strings = {{"file", "orion_plate.png"}, {"maxintensity", 0.5}, {"ll_ra", "83.250"}, {"ll_dec", "-10"},
                      {"ul_ra", "83.25"},          {"ul_dec", "10.0"},    {"lr_ra", "70.5"},   {"lr_dec", "-10"},
                      {"ur_ra", "70.50"},          {"ur_dec", "10"}};
  CGLMiscSkyObjects images(ov::Value(ov::Dict{{"numbers", numbers}, {"strings", strings}}));
  const auto* a = images.getEntry("numbers");
  const auto* b = images.getEntry("strings");
  ASSERT_TRUE(a && a->image && b && b->image);
  EXPECT_FLOAT_EQ(a->image->getMaxIntensity(), 0.75f) << "maxintensity 0 reads as 0.75";
  EXPECT_FLOAT_EQ(b->image->getMaxIntensity(), 0.5f);
  for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(a->image->getSquareVertexData()[i], b->image->getSquareVertexData()[i]);
  Visual visual;
  aimRADec(visual, 77, 0, 60);
  for (bool enhanced : {true, false}) {
    enhanced ? prefs().turnOn(OVPrefFlag::EnhancedDeepSkyImages) : prefs().turnOff(OVPrefFlag::EnhancedDeepSkyImages);
    images.draw(&visual);
    EXPECT_FLOAT_EQ(a->image->getMainIntensity(), enhanced ? 1.0f : 0.65f);
  }

  CGLConstArtwork art(ov::Value(ov::Dict{{"orion", numbers}, {"lyra", ov::Dict{{"ul_ra", 83.7}, {"ul_dec", -5.9}}}}));
  art.setImageIntensity("orion", 0);
  EXPECT_FALSE(art.getEntry("orion")->image) << "0 on a plate without an image is harmless";
  art.setImageIntensity("orion", 0.5);
  ASSERT_TRUE(art.getEntry("orion")->image);
  EXPECT_FLOAT_EQ(art.getEntry("orion")->image->getMainIntensity(), 0.5f);
  EXPECT_FLOAT_EQ(art.getEntry("orion")->image->getMaxIntensity(), 0.3f);
  art.setImageIntensity("orion", 0);
  EXPECT_FALSE(art.getEntry("orion")->image);
  art.setImageIntensity("nosuchkey", 1);
  EXPECT_EQ(art.getEntry("nosuchkey"), nullptr);

  art.setCurrentTextureName("lyra");
  const std::string dump = art.dumpConstArtCorners();
  EXPECT_NE(dump.find("Data for lyra :\nul: ra=83, dec=-5\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\t\t<key>ul_ra</key>\n\t\t<integer>83</integer>\n"), std::string::npos);
  EXPECT_NE(dump.find("\t\t<string>lyra_template.png</string>\n\t</dict>\n\n"), std::string::npos);
}

}  // namespace

// A plate's picture is held only while its constellation is near the view's
// centre with the figures on: swinging the view round the whole sky must not
// leave every plate once seen in memory, nor may the plates of figures turned
// off stay. Turned on again, the near plate is back in the very next frame.
// The shipped hit zones and plates, drawn through the layer in both shapes.
TEST_F(ConstellationLayerTest, PlatesFarFromTheViewOrWithFiguresOffAreNotHeldAndComeBackWhenNeeded) {
  CGLConstArtwork& art = CGLConstArtwork::getObject();
  ASSERT_GT(layer().getHitZones().size(), 80u);
  prefs().turnOn(OVPrefFlag::ConstellationFigures);
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    auto aim = [&](double ra, double dec) {
      vm().setFOV(0, 2, 60);
      vm().aimAtRADec(nullptr, 0, J2000RaDec{ra * kRadiansPerDegree, dec * kRadiansPerDegree}, 60 * kRadiansPerDegree,
                      false, false);
      Visual visual;
      m_Builder.buildVisual(visual, 0, 1, 0, size.width(), size.height());
      return visual;
    };
    // A view swung round the sky, a few frames at each stop.
    size_t most = 0;
    for (double ra = 0; ra < 360; ra += 20)
      for (double dec : {-60.0, -20.0, 20.0, 60.0}) {
        const Visual visual = aim(ra, dec);
        for (int frame = 0; frame < 3; ++frame) layer().draw(&visual);
        most = std::max(most, art.heldImageCount());
      }
    EXPECT_LT(most, 20u) << "only the plates near the centre";
    Visual visual = aim(kOrionCentre[0], kOrionCentre[1]);
    for (int frame = 0; frame < 3; ++frame) layer().draw(&visual);
    ASSERT_TRUE(art.getEntry("orion")->image);
    EXPECT_LT(art.heldImageCount(), 12u);
    EXPECT_FALSE(art.getEntry("scorpius")->image) << "more than 30 degrees away";

    prefs().turnOff(OVPrefFlag::ConstellationFigures);
    for (int frame = 0; frame < 3; ++frame) layer().draw(&visual);
    EXPECT_EQ(art.heldImageCount(), 0u) << "figures off";

    // On again: Orion's plate is drawn in the next frame, whatever the frame count.
    while (layer().getDrawCounter() % 3 == 0) layer().draw(&visual);  // not a third frame next
    prefs().turnOn(OVPrefFlag::ConstellationFigures);
    size.read();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    layer().draw(&visual);
    ASSERT_TRUE(art.getEntry("orion")->image);
    const ov::Image shown = size.read();
    int lit = 0;
    for (size_t i = 0; i < shown.pixels.size(); i += 4)
      lit += std::max({shown.pixels[i], shown.pixels[i + 1], shown.pixels[i + 2]}) > 10;
    EXPECT_GT(lit, 500) << "the plate shows";
  }
}
