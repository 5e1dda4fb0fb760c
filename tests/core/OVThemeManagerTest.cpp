#include <memory>
#include <string>

#include "core/InterfaceFixture.h"
#include "core/OVFontSource.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/ImageView.h"

using ov::kit::Rect;

namespace {
OVColor color(int id, float alpha = -1) {
  OVColor c;
  OVThemeManager::getObject().getColor(id, c, alpha);
  return c;
}
void expectColor(const OVColor& c, float r, float g, float b, float a, const std::string& what) {
  EXPECT_FLOAT_EQ(c.red, r) << what;
  EXPECT_FLOAT_EQ(c.green, g) << what;
  EXPECT_FLOAT_EQ(c.blue, b) << what;
  EXPECT_FLOAT_EQ(c.alpha, a) << what;
}
}  // namespace

TEST_F(InterfaceTest, ThemeColoursInNormalAndNightVision) {
  struct Row {
    int id;
    float alpha;
    float r, g, b, a;  // normal
    float nightRed, nightA;
  };
  const Row rows[] = {
      {22, -1, 0.72f, 0.85f, 1, 1, 1, 1},        // a text: full red at night
      {52, 0.3f, 0.3f, 0.8f, 0.5f, 1, 0.3f, 1},  // always opaque
      {5, 0.3f, 0.3f, 0.45f, 0.75f, 0.3f, 0.3f, 0.3f},
      {5, -1, 0.3f, 0.45f, 0.75f, 0.75f, 0.3f, 0.75f},
      {24, -1, 0.94f, 0.82f, 1.01f, 0.2f, 0.94f, 0.2f},
      {46, -1, 0, 0.1f, 0.175f, 0.75f, 0.1f, 0.75f},
      {57, 0, 0.098f, 0.14f, 0.196f, 0, 0, 0},  // alpha 0 is taken as given
      {28, -1, 0.35f, 0.49f, 0.588f, 1, 1, 1},  // the controls' marks
      {47, -1, 0, 0.3f, 0.5f, 1, 0.12f, 1},     // the menus' ground: a red-black
      {1, -1, 1, 0, 1, 1, 1, 1},                // no entry: magenta
      {60, -1, 1, 0, 1, 1, 1, 1},               // beyond the table
  };
  for (const Row& r : rows) expectColor(color(r.id, r.alpha), r.r, r.g, r.b, r.a, "normal " + std::to_string(r.id));
  prefs().turnOn(OVPrefFlag::NightVision);
  for (const Row& r : rows)
    expectColor(color(r.id, r.alpha), r.nightRed, 0, 0, r.nightA, "night " + std::to_string(r.id));
  // The platform colour is the same record.
  EXPECT_EQ(OVThemeManager::getObject().getColorForTheme(22), (ov::kit::Color{1, 0, 0, 1}));
}

TEST_F(InterfaceTest, MetricsAndDurations) {
  auto& t = OVThemeManager::getObject();
  const double metrics[] = {320, 480, 400, 200, 50, 30, 320, 2, 2};
  for (int id = 0; id < 9; ++id) EXPECT_EQ(t.getMetricD(id), metrics[id]) << id;
  EXPECT_DEATH(t.getMetricD(9), "getMetricD");
  EXPECT_EQ(t.getDuration(1), 0.45);
  EXPECT_EQ(t.getDuration(2), 0.65);
  EXPECT_EQ(t.getDuration(3), 100.0);
  EXPECT_EQ(t.getDuration(4), 0.4);
  EXPECT_EQ(t.getDuration(0), 0.25);
  EXPECT_EQ(t.getDuration(99), 0.25);
}

TEST_F(InterfaceTest, TabletDialogsCascadeAndStartOverBeforeLeavingTheScreen) {
  auto& t = OVThemeManager::getObject();
  setScreenSize(2, 1024, 768);
  EXPECT_EQ(t.getBestDialogFrame(false, 1), (Rect{110, 110, 320, 480}));
  EXPECT_EQ(t.getBestDialogFrame(true, 1), (Rect{160, 160, 320, 480}));
  EXPECT_EQ(t.getBestDialogFrame(false, 1), (Rect{210, 210, 320, 480}));
  EXPECT_EQ(t.getBestDialogFrame(false, 1), (Rect{260, 260, 320, 480}));  // bottom 740
  // The next one would end at 790, below the 768-point screen.
  EXPECT_EQ(t.getBestDialogFrame(false, 1), (Rect{110, 110, 320, 480}));
  EXPECT_EQ(t.getBestDialogFrame(false, 0), (Rect{160, 160, 400, 200}));
  EXPECT_DEATH(t.getBestDialogFrame(false, 2), "getBestDialogFrame");
}

TEST_F(InterfaceTest, PhoneDialogsSitBelowTheToolbarAndFitTheScreen) {
  freshStart(ov::Device::Idiom::Phone, 2.0f);
  OVThemeManager::resetForTesting();
  setScreenSize(1, 320, 480);
  auto& t = OVThemeManager::getObject();
  EXPECT_EQ(t.getBestDialogFrame(true, 1), (Rect{0, 50, 320, 355}));
  EXPECT_EQ(t.getBestDialogFrame(false, 7), (Rect{0, 0, 320, 455})) << "any type on a phone";
  setScreenSize(1, 375, 667);
  EXPECT_EQ(t.getBestDialogFrame(false, 1), (Rect{0, 0, 320, 480}));
}

TEST_F(InterfaceTest, CursorImageViewsAreKeptPerNameUnlessANewOneIsAsked) {
  auto& t = OVThemeManager::getObject();
  auto a = t.getImageView("favoritesSolid", false);
  EXPECT_EQ(a, t.getImageView("favoritesSolid", false));
  EXPECT_NE(t.getImageView("favoritesSolid", true), t.getImageView("favoritesSolid", true));
  EXPECT_TRUE(a->isTemplate());
  EXPECT_EQ(a->tintColor(), t.getColorForTheme(27));
  EXPECT_EQ(t.getImageView("pickTrackingCursor", false)->tintColor(), t.getColorForTheme(20));
  EXPECT_EQ(t.getPickInnerCursorImageView()->tintColor(), t.getColorForTheme(15));
  EXPECT_NE(t.getPickCursorImageView(), t.getPickCursorImageView());
  EXPECT_DEATH(t.getImageView("noSuchCursor", false), "getImageView");
}

TEST_F(InterfaceTest, ThemesSetTheInterfaceAppearance) {
  auto& t = OVThemeManager::getObject();
  auto tint = [](int id) { return OVThemeManager::toKit(*OVPrefs::getObject().getColor(id)); };
  t.setTheme();
  EXPECT_EQ(t.getThemeName(), "glassicalGlass");
  auto& a = ov::kit::Appearance::current();
  EXPECT_EQ(a.tintColor, tint(46));
  EXPECT_EQ(a.barButtonTitleColor, tint(22));
  EXPECT_EQ(a.navigationTitleColor, tint(46));
  EXPECT_EQ(a.barFont.name, "Arial-Bold");
  EXPECT_EQ(a.toolbarImage, "toolbar_background_dark_blue_inverted_alpha3_horiz_short.50x44.png");
  EXPECT_TRUE(a.navigationBarImage.empty()) << "clear bars on a tablet";
  prefs().turnOn(OVPrefFlag::NightVision);
  t.setTheme();
  EXPECT_EQ(t.getThemeName(), "nightvision");
  EXPECT_EQ(a.tintColor, tint(10));
  EXPECT_EQ(a.barButtonTitleColor, tint(46));
  t.switchToTheme("other");
  EXPECT_EQ(a.tintColor, tint(11));
  EXPECT_EQ(a.barButtonTitleColor, tint(11));
}

TEST_F(InterfaceTest, FontsComeFromTheRegisteredFontManager) {
  auto& t = OVThemeManager::getObject();
  EXPECT_EQ(t.getFont("MediumRegular"), nullptr) << "no graphics layer yet";
  // The font itself is the graphics layer's; an empty pointer that shares
  // ownership with the source stands for it here.
  struct Source : OVFontSource {
    std::string asked;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::shared_ptr<OVFont> getFont(const std::string& name) override {
      asked = name;
      return std::shared_ptr<OVFont>(token, nullptr);
    }
  };
  auto source = std::make_shared<Source>();
  OVFontSource::registerProvider(source);
  const long before = source->token.use_count();
  auto font = t.getFont("MediumRegular");
  EXPECT_EQ(source->token.use_count(), before + 1) << "the source's answer is handed on";
  EXPECT_EQ(source->asked, "MediumRegular");
  OVFontSource::registerProvider(nullptr);
}
