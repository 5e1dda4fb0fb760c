#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <variant>

#include "GLFixture.h"
#include "gfx/AngelCodeFont.h"
#include "gfx/BitmapFontFile.h"
#include "gfx/Image.h"
#include "core/OVThemeManager.h"
#include "gfx/OVFontManager.h"
#include "gfx/Texture2D.h"
#include "platform/foundation/Paths.h"
#include "platform/media/BitmapContext.h"
#include "support/TestSupport.h"
#include "support/ViewSize.h"

namespace {

class BitmapFont : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    AngelCodeFont::resetForTesting();
    OVFontManager::resetForTesting();
  }
  void TearDown() override {
    OVFontManager::resetForTesting();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    GLTest::TearDown();
  }
  // A 64 x 64 white atlas and a control file, in a folder of their own.
  std::string writeFont(const std::string& control) {
    const std::string dir = ovtest::makeTempDir("font");
    ov::Image atlas;
    atlas.width = atlas.height = 64;
    atlas.pixels.assign(64 * 64 * 4, 255);
    EXPECT_TRUE(atlas.savePNG(dir + "/atlas.png"));
    std::ofstream(dir + "/test.fnt") << control;
    return dir;
  }
  // The box of lit pixels (red above 100), rows from the top.
  void litBox(int& left, int& right, int& top, int& bottom) {
    ov::Image frame = surface()->readPixels();
    left = top = kSize;
    right = bottom = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (frame.pixel(x, y)[0] > 100) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
  }
};

const char* kControl =
    "info face=\"Test\" size=16\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "common lineHeight=24 base=16 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"atlas.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=4 xadvance=7 page=0 chnl=0\n"
    "char id=66 x=10 y=0 width=8 height=16 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=0\n"
    "char id=65 x=20 y=30 width=10 height=12 xoffset=1 yoffset=4 xadvance=7 page=0 chnl=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
    "char id=2000 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=0\n"
    "kernings count=0\n";

}  // namespace

TEST_F(BitmapFont, ControlFileGlyphTableAndMetrics) {
  const std::string dir = writeFont(kControl);
  AngelCodeFont font(dir + "/atlas.png", dir + "/test", GL_LINEAR);
  EXPECT_EQ(font.getCommonHeight(), 24);  // the later common line
  EXPECT_EQ(font.getQuadCapacity(), 5);   // every char line; the "chars count" line is none
  ASSERT_TRUE(font.charDef(65));
  EXPECT_EQ(font.charDef(65)->x, 20);  // the later line for a repeated id
  EXPECT_EQ(font.charDef(65)->y, 30);
  EXPECT_FALSE(font.charDef(3));  // no glyph from the count line
  EXPECT_FALSE(font.charDef(67));
  EXPECT_FALSE(font.charDef(2000));
  EXPECT_EQ(font.charDef(66)->description(),
            "CharDef = id:66 x:10 y:0 width:8 height:16 xoffset:0 yoffset:2 xadvance:7");
  const float* green = font.getColorFilter();
  EXPECT_EQ(green[0], 0);
  EXPECT_EQ(green[1], 1);

  EXPECT_EQ(font.getWidthForString(""), 0);
  EXPECT_EQ(font.getHeightForString(""), 0);
  EXPECT_EQ(font.getWidthForString("   "), 15);
  EXPECT_EQ(font.getHeightForString("   "), 0);
  EXPECT_EQ(font.getHeightForString("AB"), 18);
  EXPECT_EQ(font.getWidthForString("A?B\xE2\x82\xAC"), 14);  // no glyph counts zero
  font.setScale(1.5f);
  EXPECT_EQ(font.getWidthForString("AAA"), 30);  // 10, 20, 30: truncated at each step
  EXPECT_EQ(font.getHeightForString("A"), 24);

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A control file is read by key, not by position; a missing or out-of-range
// value is an error that names the line (the font then stops the program).
TEST(BitmapFontFile, DamagedControlFilesNameTheLine) {
  const std::string common = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
  const std::string glyph = "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=4 xadvance=7";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"common\n", "line 1: common line has no lineHeight"},
      {"common lineHeight=1 base=1 scaleW=2048 scaleH=64 pages=1\n", "line 1: scaleW=2048 is outside 1..1024"},
      {"common lineHeight=20 scaleW=64 scaleH=64 pages=2\n", "line 1: pages=2 is outside 1..1"},
      {"info face=\"x\"\n" + glyph + "\n" + common, "line 2: char line before the common line"},
      {common + "char id=65 x=0 y=0 width=10 xoffset=1 yoffset=4 xadvance=7\n", "line 2: char line has no height"},
      {common + "char id=65 x=60 y=0 width=10 height=1 xoffset=0 yoffset=0 xadvance=7\n",
       "line 2: width=10 is outside 0..4"},
      {common + "char id=65 x=0 y=0 width=1 height=2147483647 xoffset=0 yoffset=9 xadvance=1\n",
       "line 2: height=2147483647 is outside 0..64"},
      {common + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=2147483648\n",
       "line 2: xadvance=2147483648 is outside -4096..4096"},
      {common + "char id=-1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
       "line 2: id=-1 is outside 0..2147483647"},
      {common + "char id=65 x=1a y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
       "line 2: x=1a is not a whole number"},
      {"info face=\"x\"\n", "no common line"},
  };
  for (const Case& c : cases) {
    auto parsed = BitmapFontFile::parse(c.text);
    ASSERT_TRUE(std::holds_alternative<BitmapFontFile::Error>(parsed)) << c.text;
    EXPECT_EQ(std::get<BitmapFontFile::Error>(parsed).text(), c.error);
  }
  // Keys in any order, unknown keys and quoted texts are fine.
  auto parsed = BitmapFontFile::parse(
      "common pages=1 packed=0 scaleH=64 scaleW=32 lineHeight=20 face=\"a b\"\n"
      "char xadvance=7 id=66 x=0 y=0 width=10 height=12 xoffset=1 yoffset=4\n");
  ASSERT_TRUE(std::holds_alternative<BitmapFontFile>(parsed));
  EXPECT_EQ(std::get<BitmapFontFile>(parsed).atlasWidth, 32);
  EXPECT_EQ(std::get<BitmapFontFile>(parsed).glyph(66)->xAdvance, 7);
}

// Measures of long texts at the largest metrics stay within int.
TEST(BitmapFontFile, MeasuresOfLongTextsSaturate) {
  auto parsed = BitmapFontFile::parse(
      "common lineHeight=20 scaleW=64 scaleH=64 pages=1\n"
      "char id=87 x=0 y=0 width=1 height=64 xoffset=0 yoffset=4096 xadvance=4096\n");
  ASSERT_TRUE(std::holds_alternative<BitmapFontFile>(parsed));
  const BitmapFontFile& file = std::get<BitmapFontFile>(parsed);
  const std::string text(1000000, 'W');
  EXPECT_EQ(file.widthOf(text, 1.0f), INT_MAX);
  EXPECT_EQ(file.heightOf(text, 1e30f), INT_MAX);
  EXPECT_EQ(file.widthOf("WW", 0.5f), 4096);
}

// A missing or damaged atlas or control file stops the program with one
// message naming the file (and the line).
TEST_F(BitmapFont, DamagedBuiltInFontStopsNamingTheFile) {
  const std::string dir = writeFont("common\n");
  std::ofstream(dir + "/junk.png") << "not a picture";
  struct Case {
    std::string atlas, control, message;
  };
  const Case cases[] = {
      {dir + "/atlas.png", dir + "/test", "test\\.fnt: line 1: common line has no lineHeight"},
      {dir + "/atlas.png", dir + "/missing", "missing\\.fnt: the font control file is missing"},
      {dir + "/none.png", dir + "/test", "none\\.png: the font atlas is missing"},
      {dir + "/junk.png", dir + "/test", "junk\\.png: the font atlas cannot be decoded"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(AngelCodeFont(c.atlas, c.control, GL_LINEAR), ::testing::ExitedWithCode(1), c.message);
}

TEST_F(BitmapFont, DepthHintsShareOneDepthValue) {
  const std::string dir = writeFont(kControl);
  AngelCodeFont a(dir + "/atlas.png", dir + "/test", GL_LINEAR);
  AngelCodeFont b(dir + "/atlas.png", dir + "/test", GL_LINEAR);
  a.drawStringAt(CGLPoint{0, 30}, "A", 3);
  b.drawStringAt(CGLPoint{0, 30}, "A", 1);
  EXPECT_EQ(AngelCodeFont::fontDepth(), 0.0f);
  GLboolean depthTest = GL_FALSE;
  glGetBooleanv(GL_DEPTH_TEST, &depthTest);
  EXPECT_TRUE(depthTest);
  a.drawStringAt(CGLPoint{0, 30}, "A", 2);
  EXPECT_EQ(AngelCodeFont::fontDepth(), 0.99999f);
  b.drawStringAt(CGLPoint{0, 30}, "A", 7);
  EXPECT_EQ(AngelCodeFont::fontDepth(), 0.99999f);
  b.drawStringAt(CGLPoint{0, 30}, "A", 0);
  glGetBooleanv(GL_DEPTH_TEST, &depthTest);
  EXPECT_FALSE(depthTest);

  // A string longer than the batch is cut at the capacity, not overrun.
  clearTo(0, 0, 0, 1);
  a.setColorFilterRed(1, 0, 0, 1);
  a.drawStringAt(CGLPoint{0, 40}, "AAAAAAAAAAAAAAAAAAAA", 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BitmapFont, AStringDrawnWithAFontOfTheProgramLandsWhereItsMetricsSay) {
  EXPECT_EQ(OVFontManager::getObject(false), nullptr);
  OVFontManager* fonts = OVFontManager::getObject(true);
  ASSERT_NE(fonts, nullptr);
  // Only the default font is built at start; the others on first use, once.
  EXPECT_EQ(fonts->builtFontCount(), 1u);
  auto medium = fonts->getFont("MediumRegular");
  ASSERT_TRUE(medium);
  EXPECT_EQ(fonts->getFont("noSuchFont"), medium);
  EXPECT_EQ(fonts->builtFontCount(), 1u);
  for (const char* key : {"SmallRegular", "MediumSmallRegular", "ConstellationNames", "ArialGreekMed"}) {
    auto font = fonts->getFont(key);
    EXPECT_NE(font, medium) << key;
    EXPECT_EQ(fonts->getFont(key), font) << key;
  }
  EXPECT_EQ(fonts->builtFontCount(), 5u);
  EXPECT_TRUE(fonts->getFont("ArialGreekMed")->font().charDef(0x3B1));  // alpha

  AngelCodeFont& font = medium->font();
  const CharDef* h = font.charDef('H');
  ASSERT_TRUE(h);
  medium->setColorRed(1, 0, 0, 1);
  clearTo(0, 0, 0, 1);
  const CGLPoint pen{10, 30};  // points from the lower left
  medium->drawStringAt(pen, "H");
  int left, right, top, bottom;
  litBox(left, right, top, bottom);
  EXPECT_NEAR(left, pen.x + h->xOffset, 1);
  EXPECT_NEAR(right + 1, pen.x + h->xOffset + h->width, 1);
  EXPECT_NEAR(top, kSize - (pen.y - h->yOffset), 1);
  EXPECT_NEAR(bottom + 1, kSize - (pen.y - h->yOffset - h->height), 1);
  int w = 0, ht = 0;
  medium->getSizeOfString("H", w, ht);
  EXPECT_EQ(w, h->xAdvance);
  EXPECT_EQ(ht, h->yOffset + h->height);

  // Split view: the projection spans half the screen, so the text lands
  // twice as far to the right and twice as wide.
  prefs().turnOn(OVPrefFlag::VRSplitView);
  clearTo(0, 0, 0, 1);
  medium->drawStringAt(CGLPoint{5, 30}, "H");
  litBox(left, right, top, bottom);
  EXPECT_NEAR(left, 2 * (5 + h->xOffset), 2);
  prefs().turnOff(OVPrefFlag::VRSplitView);
}

TEST(ImageSprite, SubImageCoordinatesFlipsAndCorners) {
  GLTest::surface()->makeCurrent();
  auto texture = Texture2D::initWithData(nullptr, 1, 512, 256, CGLSize{512, 256});
  ASSERT_TRUE(texture);
  auto image = Image::initWithTexture(texture);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->imageWidth, 512u);
  EXPECT_FLOAT_EQ(image->getTexWidthRatio(), 1.0f / 512);

  image->calculateTexCoordsAtOffset(CGLPoint{10, 20}, 30, 40);
  const _Quad2& t = image->getTexCoords();
  EXPECT_FLOAT_EQ(t.ll_x, 10.0f / 512);
  EXPECT_FLOAT_EQ(t.ll_y, 60.0f / 256);
  EXPECT_FLOAT_EQ(t.ur_x, 40.0f / 512);
  EXPECT_FLOAT_EQ(t.ur_y, 20.0f / 256);
  image->setFlipHorizontally(true);
  image->setFlipVertically(true);
  image->calculateTexCoordsAtOffset(CGLPoint{10, 20}, 30, 40);
  EXPECT_FLOAT_EQ(image->getTexCoords().ll_x, 40.0f / 512);
  EXPECT_FLOAT_EQ(image->getTexCoords().ll_y, 20.0f / 256);
  image->setFlipVertically(false);
  image->calculateTexCoordsAtOffset(CGLPoint{10, 20}, 30, 40);
  EXPECT_FLOAT_EQ(image->getTexCoords().ll_x, 40.0f / 512);
  EXPECT_FLOAT_EQ(image->getTexCoords().ll_y, 60.0f / 256);

  image->setScale(2);
  image->calculateVerticesAtPoint(CGLPoint{100, 50}, 30, 40, false);
  const _Quad2& v = image->getVertices();
  EXPECT_EQ((std::vector<float>{v.ll_x, v.ll_y, v.lr_x, v.lr_y, v.ul_x, v.ul_y, v.ur_x, v.ur_y}),
            (std::vector<float>{100, 50, 160, 50, 100, 130, 160, 130}));
  image->calculateVerticesAtPoint(CGLPoint{100, 50}, 30, 40, true);
  EXPECT_EQ((std::vector<float>{v.ll_x, v.ll_y, v.lr_x, v.lr_y, v.ul_x, v.ul_y, v.ur_x, v.ur_y}),
            (std::vector<float>{70, 10, 130, 10, 70, 90, 130, 90}));

  image->setRotation(30);
  image->setColorFilterRed(1, 0.5f, 0.25f, 0.5f);
  auto sub = image->getSubImageAtPoint(CGLPoint{12.7, 3.2}, 16, 8, 3);
  EXPECT_FALSE(sub->isFlippedHorizontally());
  EXPECT_EQ(sub->textureOffsetX, 12u);
  EXPECT_EQ(sub->textureOffsetY, 3u);
  EXPECT_EQ(sub->imageWidth, 16u);
  EXPECT_EQ(sub->getScale(), 3);
  EXPECT_EQ(sub->getRotation(), 30);
  EXPECT_EQ(sub->getColourFilter()[1], 0.5f);
  EXPECT_EQ(sub->getTexture(), texture);

  // From a picture without a filter: nearest sampling.
  ov::Image picture;
  picture.width = picture.height = 4;
  picture.pixels.assign(64, 255);
  auto nearest = Image::initWithImage(&picture);
  ASSERT_TRUE(nearest);
  glBindTexture(GL_TEXTURE_2D, nearest->getTexture()->name());
  GLint filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
  EXPECT_EQ(filter, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The theme manager reaches the program's fonts once the font manager is up,
// and loses them when it goes.
TEST_F(BitmapFont, TheThemeManagerFindsTheFontsOfTheFontManager) {
  EXPECT_EQ(OVThemeManager::getObject().getFont("MediumSmallRegular"), nullptr);
  OVFontManager* manager = OVFontManager::getObject(true);
  ASSERT_NE(manager, nullptr);
  auto font = OVThemeManager::getObject().getFont("MediumSmallRegular");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, manager->getFont("MediumSmallRegular"));
  OVFontManager::resetForTesting();
  EXPECT_EQ(OVThemeManager::getObject().getFont("MediumSmallRegular"), nullptr);
}

// Fonts are built on first use, but a missing font file still stops the
// program at start, not at the first label that needs it.
TEST(FontManagerDeathTest, AMissingFontFileStopsAtStart) {
  const std::string empty = ovtest::makeTempDir("nofonts");
  EXPECT_DEATH(
      {
        setenv("ORVANE_RESOURCES", empty.c_str(), 1);
        OVFontManager::getObject(true);
      },
      "Helvetica.Neue.18.png");
}

// The glyphs are drawn by their coverage alone, so each font of the program
// keeps its atlas in one channel; text drawn with it must be, pixel for pixel,
// what the atlas in full colour (premultiplied RGBA, as every picture was
// before) draws: the atlas's texture is given that picture again, under the
// same name, and the same text drawn once more.
TEST_F(BitmapFont, EachFontsAtlasIsOneChannelAndDrawsWhatTheFullColourAtlasDrew) {
  struct Case {
    const char* key;
    const char* atlas;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"SmallRegular", "Helvetica.Neue.18.png", "Mizar 2.23 mag, 12:34:56"},
      {"MediumSmallRegular", "Helvetica.Neue.24.png", "Jupiter rises 21:07"},
      {"MediumRegular", "Helvetica.32.png", "Andromeda Galaxy (M31)"},
      {"ConstellationNames", "Helvetica.Neue.Light.48.png", "URSA MAJOR"},
      {"ArialGreekMed", "Arial-Greek.32.png", "\u03b1 \u03b2 \u03b3 \u03b4"},
  };
  // clang-format on
  for (const ovtest::Size shape : {ovtest::kLandscape, ovtest::Size{390, 844}}) {
    OVFontManager::resetForTesting();  // fresh atlases: the last shape's were given the full-colour picture
    OVFontManager* fonts = OVFontManager::getObject(true);
    ovtest::ViewSize size(*surface(), shape);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
      auto font = fonts->getFont(c.key);
      ASSERT_TRUE(font);
      const Texture2D& atlas = *font->font().getImage()->getTexture();
      EXPECT_EQ(atlas.pixelFormat(), Texture2D::kTexture2DPixelFormat_A8);
      // Off the pixel grid, so the glyphs are sampled between texels.
      auto draw = [&] {
        clearTo(0.1f, 0.2f, 0.3f, 1);
        font->setColorRed(1, 0.8f, 0.3f, 0.9f);
        font->drawStringAt(CGLPoint{37.4, shape.height * 0.5 + 0.35}, c.text);
        font->setColorRed(0.4f, 1, 0.7f, 1);
        font->drawStringAt(CGLPoint{shape.width * 0.3 + 0.7, 64.6}, c.text);
        return size.read();
      };
      const ov::Image oneChannel = draw();

      const auto picture = ov::Image::load(ov::Paths::resourcePath(c.atlas));
      ASSERT_TRUE(picture);
      const int w = static_cast<int>(atlas.pixelsWide()), h = static_cast<int>(atlas.pixelsHigh());
      const std::vector<uint8_t> rgba =
          ov::BitmapContext::placedImage(*picture, w, h, ov::BitmapContext::Format::RGBA8Premultiplied);
      glBindTexture(GL_TEXTURE_2D, atlas.name());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      const ov::Image fullColour = draw();

      int lit = 0, differing = 0;
      for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
          const uint8_t* a = fullColour.pixel(x, y);
          lit += a[0] > 40;  // the background's red is 26
          differing += std::memcmp(a, oneChannel.pixel(x, y), 4) != 0;
        }
      EXPECT_GT(lit, 200);  // the text was drawn
      EXPECT_EQ(differing, 0);
    }
  }
}
