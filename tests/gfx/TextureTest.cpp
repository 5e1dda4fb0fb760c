/*
 * Turns pictures, raw bytes, files and strings into GL textures and checks what arrives. Sizes,
 * formats and texture coordinates are read from Texture2D, texels are read back with readTexture,
 * and drawn results are taken from the frame's pixels. Several tests make the same picture in two
 * ways and require equal bytes, so the renderer supplies the expected values. Pictures come from
 * solidImage or from the shipped resources, and drawnTexture serves the last test by drawing two
 * textures under the same conditions.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "GLFixture.h"
#include "gfx/Texture2D.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/TextureLoader.h"
#include "platform/media/BitmapContext.h"
#include "platform/media/Image.h"
#include "support/TestSupport.h"
#include "support/ViewSize.h"

namespace {

// The pixels take four bytes each whatever the other arguments say. Colour model, alpha layout and
// bits per pixel are only labels here, which is enough to steer the automatic choice of format. A
// size of 0 x 0 gives an empty pixel array.
ov::Image solidImage(int w, int h, ov::Image::ColorModel model, ov::Image::AlphaLayout alpha, int bitsPerPixel,
                     uint8_t r = 200, uint8_t g = 100, uint8_t b = 50, uint8_t a = 255) {
  ov::Image image;
  image.width = w;
  image.height = h;
  image.colorModel = model;
  image.alphaLayout = alpha;
  image.bitsPerPixel = bitsPerPixel;
  image.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = a;
  }
  return image;
}

}  // namespace

using TextureSizing = GLTest;

// Format 0 asks for the automatic choice. A side goes up to the next power of two, or down with
// fit, and then texture and content are halved together until neither side is above 1024.
TEST_F(TextureSizing, PowerOfTwoSidesTheCapAndTheAutomaticFormat) {
  using I = ov::Image;
  struct Row {
    const char* what;
    int w, h;
    I::ColorModel model;
    I::AlphaLayout alpha;
    int bpp, orientation;
    bool fit;
    int format;
    uint64_t texW, texH;
    double contentW, contentH;
  };
  // For 3000 x 100 the sides become 4096 x 128, then 2048 x 64, then 1024 x 32, and the content
  // shrinks with them to 750 x 25. Orientations 3 and 6 exchange width and height before the
  // rounding, so 100 x 50 needs 64 x 128, while orientation 1 keeps them. Without alpha, RGB gets
  // format 4 at 24 or 32 bits and format 3 at 16.
  const Row rows[] = {
      {"RGB without alpha", 300, 200, I::ColorRGB, I::AlphaNone, 32, 0, false, 4, 512, 256, 300, 200},
      {"two halvings", 3000, 100, I::ColorRGB, I::AlphaLast, 32, 0, false, 1, 1024, 32, 750, 25},
      {"one pixel", 1, 1, I::ColorRGB, I::AlphaLast, 32, 0, false, 1, 1, 1, 1, 1},
      {"1024 is not halved", 1024, 8, I::ColorRGB, I::AlphaNone, 24, 0, false, 4, 1024, 8, 1024, 8},
      {"1025 becomes 2048, then 1024", 1025, 8, I::ColorRGB, I::AlphaNone, 24, 0, false, 4, 1024, 4, 512.5, 4},
      {"fit rounds down", 300, 200, I::ColorRGB, I::AlphaNone, 24, 0, true, 4, 256, 128, 300, 200},
      {"turned right", 100, 50, I::ColorRGB, I::AlphaNone, 24, 3, false, 4, 64, 128, 50, 100},
      {"turned left, mirrored", 100, 50, I::ColorRGB, I::AlphaNone, 24, 6, false, 4, 64, 128, 50, 100},
      {"upside down", 100, 50, I::ColorRGB, I::AlphaNone, 24, 1, false, 4, 128, 64, 100, 50},
      {"grey", 10, 10, I::ColorMonochrome, I::AlphaNone, 8, 0, false, 6, 16, 16, 10, 10},
      {"grey with alpha", 10, 10, I::ColorMonochrome, I::AlphaLast, 16, 0, false, 8, 16, 16, 10, 10},
      {"premultiplied first has alpha", 10, 10, I::ColorRGB, I::AlphaPremultipliedFirst, 32, 0, false, 1, 16, 16, 10,
       10},
      {"skipped alpha is none", 10, 10, I::ColorRGB, I::AlphaNoneSkipLast, 32, 0, false, 4, 16, 16, 10, 10},
      {"16-bit RGB", 10, 10, I::ColorRGB, I::AlphaNone, 16, 0, false, 3, 16, 16, 10, 10},
      {"mask", 10, 10, I::ColorNone, I::AlphaOnly, 8, 0, false, 7, 16, 16, 10, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ov::Image image = solidImage(row.w, row.h, row.model, row.alpha, row.bpp);
    auto texture = Texture2D::initWithCGImage(&image, row.orientation, row.fit, 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), row.format);
    EXPECT_EQ(texture->pixelsWide(), row.texW);
    EXPECT_EQ(texture->pixelsHigh(), row.texH);
    EXPECT_DOUBLE_EQ(texture->size().width, row.contentW);
    EXPECT_DOUBLE_EQ(texture->size().height, row.contentH);
    // With fit the content stays larger than the texture, so the ratio passes 1: 300 / 256 is
    // 1.171875.
    EXPECT_FLOAT_EQ(texture->maxS(), static_cast<float>(row.contentW / row.texW));
    EXPECT_FLOAT_EQ(texture->maxT(), static_cast<float>(row.contentH / row.texH));
    EXPECT_NE(texture->name(), 0u);
    float colour[4];
    texture->getColor(colour);
    EXPECT_EQ(colour[0], 1);  // magenta, not white
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 1);
  }
  // The first row again with fixed numbers, 300 / 512 and 200 / 256, so that the check does not
  // lean on the same division as above.
  const ov::Image image = solidImage(300, 200, ov::Image::ColorRGB, ov::Image::AlphaNone, 32);
  auto texture = Texture2D::initWithCGImage(&image, 0, false, 0);
  EXPECT_FLOAT_EQ(texture->maxS(), 0.5859375f);
  EXPECT_FLOAT_EQ(texture->maxT(), 0.78125f);

  // Bad arguments must give no texture. The picture is valid in the first two calls, so only the
  // orientation or the format can be the cause, and the log tells which.
  EXPECT_FALSE(Texture2D::initWithCGImage(&image, 8, false, 0));
  EXPECT_TRUE(logged("Invalid image orientation"));
  EXPECT_FALSE(Texture2D::initWithCGImage(&image, 0, false, 9));
  EXPECT_TRUE(logged("Invalid pixel format"));
  EXPECT_FALSE(Texture2D::initWithCGImage(nullptr, 0, false, 0));
  // A picture of no size gets past the argument checks and fails only when its canvas is made,
  // hence the different message.
  const ov::Image empty = solidImage(0, 0, ov::Image::ColorRGB, ov::Image::AlphaLast, 32);
  EXPECT_FALSE(Texture2D::initWithCGImage(&empty, 0, false, 0));
  EXPECT_TRUE(logged("Failed creating CGBitmapContext"));
}

TEST_F(TextureSizing, ThePictureLiesInTheTopRowsTurnedByItsOrientation) {
  // 300 x 200 without fit: the top 200 rows of 256 hold the picture.
  const ov::Image image = solidImage(300, 200, ov::Image::ColorRGB, ov::Image::AlphaNone, 32, 255, 255, 255);
  // The format is passed by reference: 0 goes in as the request for an automatic choice, and the
  // chosen 4 comes back.
  int format = 0;
  std::unique_ptr<ov::BitmapContext> context;
  uint64_t w = 0, h = 0;
  CGLSize content;
  // This step stops before the upload and hands over the canvas, so its bytes can be checked
  // without reading a texture back.
  ASSERT_TRUE(Texture2D::initWithCGImage2(&image, 0, false, format, context, w, h, content));
  EXPECT_EQ(format, 4);
  const auto& rgbx = context->data();
  // Returns the red byte of a canvas pixel. A row is w pixels of four bytes, where w is the canvas
  // width of 512 and not the picture's 300.
  auto at = [&](int x, int y) { return rgbx[(static_cast<size_t>(y) * w + x) * 4]; };
  EXPECT_EQ(at(0, 0), 255);
  EXPECT_EQ(at(299, 199), 255);
  // The first column to the right of the picture and, next, the first row below it. Both must have
  // stayed blank.
  EXPECT_EQ(at(300, 0), 0);
  EXPECT_EQ(at(0, 200), 0);

  // Two pixels side by side, red then green, turned right: the canvas is one
  // wide and two high with the left pixel at the bottom.
  ov::Image pair = solidImage(2, 1, ov::Image::ColorRGB, ov::Image::AlphaLast, 32, 255, 0, 0);
  // Bytes 4 to 7 are the second pixel. Swapping its red and green turns 255, 0, 0 into 0, 255, 0,
  // and alpha stays 255.
  pair.pixels[4] = 0;
  pair.pixels[5] = 255;
  auto turned = Texture2D::initWithCGImage(&pair, 3, false, 1);
  ASSERT_TRUE(turned);
  // The byte offsets below hold only for a texture of one by two, so a wrong size ends the test
  // here.
  ASSERT_EQ(turned->pixelsWide(), 1u);
  ASSERT_EQ(turned->pixelsHigh(), 2u);
  auto px = readTexture(turned->name(), 1, 2);
  ASSERT_EQ(px.size(), 8u);
  EXPECT_GT(px[1], 200);  // first row (the top): green
  EXPECT_LT(px[0], 50);
  EXPECT_GT(px[4], 200);  // bottom: red
  // Mirrored upright: red lands on the right.
  auto mirrored = Texture2D::initWithCGImage(&pair, 4, false, 1);
  // The texels now lie side by side: px[1] is the green of the left one and px[4] the red of the
  // right one.
  px = readTexture(mirrored->name(), 2, 1);
  EXPECT_GT(px[1], 200);
  EXPECT_GT(px[4], 200);
}

// Pictures made into textures unscaled (the fonts' atlases at start) are
// copied rather than drawn; each texture must be the drawn one, texel for
// texel: the shipped atlases and pictures of each format at odd sizes.
TEST_F(TextureSizing, APictureMadeIntoATextureUnscaledIsTheDrawnPicture) {
  // The name travels with the picture so that a failure says which one differed.
  std::vector<std::pair<std::string, ov::Image>> pictures;
  for (const char* name : {"Arial-Greek.32.png", "Helvetica.32.png", "Helvetica.Neue.18.png", "Helvetica.Neue.24.png",
                           "Helvetica.Neue.Light.48.png"}) {
    auto atlas = ov::Image::load(std::string(OV_RESOURCES_DIR) + "/fonts/" + name);
    ASSERT_TRUE(atlas) << name;
    pictures.emplace_back(name, std::move(*atlas));
  }
  ov::Image ramp = solidImage(300, 200, ov::Image::ColorRGB, ov::Image::AlphaLast, 32);
  // Alpha bytes are 4 apart, so i * 7 moves them by 28 and reaches only 64 values within 1024
  // bytes. Adding i / 1024 shifts the next block by one, and after four blocks all 256 alphas have
  // occurred.
  for (size_t i = 0; i < ramp.pixels.size(); ++i) ramp.pixels[i] = static_cast<uint8_t>(i * 7 + i / 1024);
  pictures.emplace_back("300 x 200 with every alpha", ramp);
  ov::Image opaque = ramp;
  // The label and the bytes change together: AlphaNone leads to format 4, and the alpha bytes are
  // made 255 to agree with it.
  opaque.alphaLayout = ov::Image::AlphaNone;
  for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
  pictures.emplace_back("300 x 200 without alpha (16-bit texels)", opaque);

  for (const auto& [what, picture] : pictures) {
    SCOPED_TRACE(what);
    auto copied = Texture2D::initWithImage(&picture, GL_LINEAR);
    ASSERT_TRUE(copied);
    const int w = static_cast<int>(copied->pixelsWide()), h = static_cast<int>(copied->pixelsHigh());
    EXPECT_DOUBLE_EQ(copied->size().width, picture.width);
    EXPECT_DOUBLE_EQ(copied->size().height, picture.height);
    // The same picture drawn into a cleared surface at the top left.
    const int format = picture.hasAlpha() ? 1 : 4;
    auto context = ov::BitmapContext::create(
        w, h, format == 1 ? ov::BitmapContext::Format::RGBA8Premultiplied : ov::BitmapContext::Format::RGBX8);
    ASSERT_TRUE(context);
    // The comparison covers the margins around the picture too, so they must start out blank.
    context->clear();
    // The context counts y from the bottom. A 200 high picture on a 256 high canvas has to move up
    // by 56 to touch the top.
    context->translate(0, h - picture.height);
    context->drawImage(picture, 0, 0, picture.width, picture.height);
    auto drawn = Texture2D::initWithContext(std::move(context), format);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(copied->pixelFormat(), drawn->pixelFormat());
    const auto a = readTexture(copied->name(), w, h), b = readTexture(drawn->name(), w, h);
    // Two failed reads would both be empty and would compare equal, so an empty result has to end
    // the test.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(TextureSizing, PackedFormatsHoldTheConvertedColour) {
  const ov::Image image = solidImage(4, 4, ov::Image::ColorRGB, ov::Image::AlphaLast, 32, 255, 128, 0, 255);
  struct Row {
    int format;
    int tolerance;
  };
  // The tolerance leaves room for rounding to fewer bits in the packed formats. The middle value,
  // 128, is the one that needs it, as 0 and 255 can be held exactly at any depth.
  for (Row row : {Row{1, 1}, Row{2, 17}, Row{3, 9}, Row{4, 9}}) {
    SCOPED_TRACE(row.format);
    auto texture = Texture2D::initWithCGImage(&image, 0, false, row.format);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), row.format);
    auto px = readTexture(texture->name(), 4, 4);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_NEAR(px[0], 255, row.tolerance);
    EXPECT_NEAR(px[1], 128, row.tolerance);
    EXPECT_NEAR(px[2], 0, row.tolerance);
    // No tolerance here: full alpha survives the rounding, and a format that stores no alpha reads
    // back as 255.
    EXPECT_EQ(px[3], 255);
  }
  // Formats the GL cannot render are checked by the upload alone.
  for (int format : {5, 6, 7, 8}) {
    auto texture = Texture2D::initWithCGImage(&image, 0, false, format);
    ASSERT_TRUE(texture) << format;
    // glGetError also clears the flag it reports, so an error at one format is not counted against
    // the next.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << format;
  }
}

TEST_F(TextureSizing, RawUploadsAcceptTheTableAndRejectTheRest) {
  // Four bytes a texel make 1024 bytes. A format with narrower texels reads only the front part.
  const std::vector<uint8_t> bytes(16 * 16 * 4, 0x80);
  for (int format = 1; format <= 8; ++format) {
    auto texture = Texture2D::initWithData(bytes.data(), format, 16, 16, CGLSize{10, 12});
    ASSERT_TRUE(texture) << format;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << format;
    // The content size is given by the caller and need not fill the texture: 10 of 16 gives 0.625,
    // and 12 of 16 gives 0.75.
    EXPECT_FLOAT_EQ(texture->maxS(), 10.0f / 16);
    EXPECT_FLOAT_EQ(texture->maxT(), 0.75f);
    // The nines make sure that zeros found afterwards were written by getColor.
    float colour[4] = {9, 9, 9, 9};
    texture->getColor(colour);
    EXPECT_EQ(colour[0], 0);  // a new texture draws in (0, 0, 0, 0)
    EXPECT_EQ(colour[3], 0);
  }
  // Mesa has no PVRTC: rejected like an unknown format, with nothing made.
  GLint bound = -1;
  // The binding is noted before the rejected uploads and compared after them, since a refusal must
  // not leave another texture bound.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (int format : {0, 9, 12, 13, -1}) EXPECT_FALSE(Texture2D::initWithData(bytes.data(), format, 16, 16, {}));
  GLint after = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
  EXPECT_EQ(after, bound);
  // The filtered upload takes formats 1, 4 and 7 only.
  auto nearest = Texture2D::initWithData(bytes.data(), 1, 16, 16, CGLSize{16, 16}, GL_NEAREST);
  ASSERT_TRUE(nearest);
  // The query reads the texture that is bound, so it has to be bound first.
  glBindTexture(GL_TEXTURE_2D, nearest->name());
  GLint filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Format 2 was accepted above without a filter argument, so the refusal here comes from the
  // filtered upload.
  EXPECT_FALSE(Texture2D::initWithData(bytes.data(), 2, 16, 16, CGLSize{16, 16}, GL_NEAREST));
}

TEST_F(TextureSizing, FilesMissingOrBrokenAreReportedApart) {
  EXPECT_FALSE(Texture2D::initWithImagePath("noSuchPicture.png"));
  EXPECT_TRUE(logged("A: Failed loading image at path \"noSuchPicture.png\""));
  const std::string dir = ovtest::makeTempDir("tex");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(dir + "/broken.png") << "not a picture";
  // The file exists but cannot be decoded. The log marks this case with B, and a missing file with
  // A.
  EXPECT_FALSE(Texture2D::initWithImagePath(dir + "/broken.png"));
  EXPECT_TRUE(logged("B: Failed loading image at path"));

  const ov::Image image = solidImage(20, 10, ov::Image::ColorRGB, ov::Image::AlphaLast, 32);
  ASSERT_TRUE(image.savePNG(dir + "/good.png"));
  auto texture = Texture2D::initWithImagePath(dir + "/good.png");
  ASSERT_TRUE(texture);
  // The width of 20 is rounded up to 32 and the height of 10 to 16, which the description must
  // show as well.
  EXPECT_EQ(texture->pixelsWide(), 32u);
  EXPECT_EQ(texture->pixelFormat(), 1);
  EXPECT_NE(texture->description().find("Dimensions = 32x16"), std::string::npos);
}

TEST_F(TextureSizing, TextTexturesAndTheCloudComposition) {
  const ov::FontSpec font{"DejaVu Sans", 14};
  auto text = Texture2D::initWithString("Vega", CGLSize{100, 20}, 0, &font);
  ASSERT_TRUE(text);
  // The box given for the text is treated like a picture's size: 100 x 20 becomes 128 x 32, with
  // 100 / 128 = 0.78125 and 20 / 32 = 0.625 in use.
  EXPECT_EQ(text->pixelsWide(), 128u);
  EXPECT_EQ(text->pixelsHigh(), 32u);
  EXPECT_FLOAT_EQ(text->maxS(), 0.78125f);
  EXPECT_FLOAT_EQ(text->maxT(), 0.625f);
  EXPECT_EQ(text->pixelFormat(), 6);
  EXPECT_FALSE(Texture2D::initWithString("Vega", CGLSize{100, 20}, 0, nullptr));
  EXPECT_TRUE(logged("Invalid font"));

  // Clouds over a dark map: lighter of the two, mirrored left to right.
  const std::string dir = ovtest::makeTempDir("clouds");
  ov::Image base = solidImage(4, 2, ov::Image::ColorRGB, ov::Image::AlphaNone, 24, 40, 40, 40);
  ov::Image clouds = solidImage(4, 2, ov::Image::ColorRGB, ov::Image::AlphaNone, 24, 0, 0, 0);
  // A row is 4 pixels x 4 bytes = 16, so this sets the red byte of the first pixel in both rows.
  for (int y = 0; y < 2; ++y) clouds.pixels[static_cast<size_t>(y) * 16] = 250;  // red left column
  ASSERT_TRUE(base.savePNG(dir + "/base.png"));
  ASSERT_TRUE(clouds.savePNG(dir + "/clouds.png"));
  // The lighter value is taken per channel: 250 against 40 gives 250 in the cloud column, and 0
  // against 40 gives 40 elsewhere. Mirroring moves the cloud from column 0 to column 3.
  auto composed = Texture2D::initWithCloudTexture(dir + "/base.png", dir + "/clouds.png");
  ASSERT_TRUE(composed);
  EXPECT_EQ(composed->pixelFormat(), 1);  // the PNGs were written with alpha
  auto px = readTexture(composed->name(), 4, 2);
  ASSERT_EQ(px.size(), 32u);
  EXPECT_NEAR(px[3 * 4 + 0], 250, 8);  // right column now bright
  EXPECT_NEAR(px[0], 40, 8);           // left column keeps the map
  // Both files are needed. Without the clouds there is no texture, not even the bare map.
  EXPECT_FALSE(Texture2D::initWithCloudTexture(dir + "/base.png", dir + "/none.png"));
}

TEST_F(TextureSizing, ImmediateDrawsShowTheTextureWhereTheRectangleSays) {
  // A texture uploaded without filters must not sample black.
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  // GL's default minifying filter expects smaller levels. A texture with only its first level is
  // incomplete under that filter and samples as black, so a usable filter has to be in place by
  // the time of the draw.
  auto texture = Texture2D::initWithData(white.data(), 1, 4, 4, CGLSize{4, 4});
  ASSERT_TRUE(texture);
  clearTo(0, 0, 0, 1);
  Texture2D::preamble();
  texture->setColor(0, 1, 0, 1);
  // The white texels are multiplied by the colour set before, so the square must come out pure
  // green.
  texture->drawInRect(CGLRect{8, 8, 16, 16});  // points from the lower left
  Texture2D::postamble();
  EXPECT_PIXEL_NEAR(pixelAt(16, kSize - 16), 0, 255, 0, 255, 2);
  EXPECT_PIXEL_NEAR(pixelAt(40, kSize - 16), 0, 0, 0, 255, 0);
  // pixelAt counts rows from the top. If the rectangle were placed from the top as well, this
  // pixel would be green.
  EXPECT_PIXEL_NEAR(pixelAt(16, 16), 0, 0, 0, 255, 0);
  // Starts at 1, so the check passes only if the query really answers that blending is off after
  // postamble.
  GLint blend = 1;
  glGetIntegerv(GL_BLEND, &blend);
  EXPECT_EQ(blend, 0);

  // Text covers by its brightness: no dark box around the letters.
  const ov::FontSpec font{"DejaVu Sans", 20};
  auto text = Texture2D::initWithString("I", CGLSize{16, 24}, 0, &font);
  ASSERT_TRUE(text);
  clearTo(0, 0, 1, 1);
  Texture2D::preamble();
  text->setColor(1, 1, 1, 1);
  // The rectangle is twice the text box of 16 x 24, so the letter is drawn enlarged.
  text->drawInRect(CGLRect{0, 0, 32, 48});
  Texture2D::postamble();
  int inked = 0, blue = 0;
  for (int y = kSize - 48; y < kSize; ++y)
    for (int x = 0; x < 32; ++x) {
      auto p = pixelAt(x, y);
      // White ink and the blue ground both have a high blue channel, so red is what tells them
      // apart.
      inked += p[0] > 200 && p[2] > 200;
      blue += p[0] < 10 && p[2] > 245;
    }
  EXPECT_GT(inked, 20);
  // More than half of the 32 x 48 = 1536 pixels must still show the ground. A box drawn around the
  // letter would darken them and fail this.
  EXPECT_GT(blue, 32 * 48 / 2);

  // An additive flare at the centre, half the screen tall at size 5.
  clearTo(0, 0, 0, 1);
  // At half the screen's height the flare stays clear of the corner, so the pixel at (2, 2) must
  // remain black.
  texture->drawFlareAt(CGLPoint{0, 0}, 0, 5, 1, 0, 0, 1, 0);
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 2, kSize / 2), 255, 0, 0, 255, 2);
  EXPECT_PIXEL_NEAR(pixelAt(2, 2), 0, 0, 0, 255, 0);
  glDisable(GL_BLEND);
}

// The star sprites and deep-sky symbols get their smaller levels from the
// loader, not from glGenerateMipmap (which a software renderer compiles code
// for at start): each level must be the one the renderer itself makes, so
// that a star or symbol drawn small looks as it did.
TEST_F(TextureSizing, SmallerLevelsMadeByTheLoaderAreTheRenderersOwn) {
  const char* files[] = {"mediumDot.128.png",     "starCenter.bw.64.png",  "hexaSpike.3.png",
                         "multiSpikey.bw.64.png", "fuzzyStar.64.png",      "glyph_galaxy.png",
                         "glyph_nebula.png",      "glyph_opencluster.png", "glyph_planetary.png"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::string path = ov::Paths::resourcePath(name);
    ASSERT_FALSE(path.empty());
    const auto image = ov::Image::load(path);
    ASSERT_TRUE(image);
    // Both textures come from the same decoded picture. Only the first gets its smaller levels
    // from the loader; the second gets them from glGenerateMipmap below.
    const auto ours = ov::TextureLoader::mipmappedTextureWithImage(*image);
    const auto theirs = ov::TextureLoader::textureWithImage(*image);
    ASSERT_TRUE(ours && theirs);
    glBindTexture(GL_TEXTURE_2D, theirs->name);
    glGenerateMipmap(GL_TEXTURE_2D);
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, ours->name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // With this filter the smaller levels are really sampled. Under a plain linear filter they
    // would exist but never be used.
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    int w = image->width, h = image->height, levels = 0;
    // The loop has no limit of its own. It ends after the 1 x 1 level, or earlier when a level
    // cannot be read.
    for (int level = 0;; ++level) {
      const auto a = readTexture(ours->name, w, h, level), b = readTexture(theirs->name, w, h, level);
      ASSERT_FALSE(a.empty()) << "level " << level << " is missing";
      int differing = 0, worst = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        differing += d != 0;
        // The largest difference is kept only for the message, where it tells a rounding slip from
        // a wrong picture.
        worst = std::max(worst, d);
      }
      EXPECT_EQ(differing, 0) << "level " << level << " (" << w << "x" << h << "), worst " << worst;
      ++levels;
      if (w == 1 && h == 1) break;
      // GL halves a side rounding down but never below 1, so a side of 5 goes to 2 and then 1
      // while the other may go on shrinking.
      w = std::max(1, w / 2), h = std::max(1, h / 2);
    }
    // Seven levels need a longer side of at least 64: 64, 32, 16, 8, 4, 2, 1.
    EXPECT_GT(levels, 6);
    glDeleteTextures(1, &ours->name);
    glDeleteTextures(1, &theirs->name);
  }
}

namespace {

// Draws a texture over the whole drawable, magnified and off the texel grid,
// tinted and blended over a colour; the drawable's pixels.
ov::Image drawnTexture(uint32_t texture, ovtest::ViewSize& size) {
  // The corners from -1 to 1 become 0 to 1 and are then scaled and shifted, so the quad shows s
  // from 0.013 to 0.743 and t from 0.021 to 0.631. Samples thus fall between texels, and the
  // filtering is compared as well.
  static const char* vertex =
      "attribute vec2 p; varying vec2 t;"
      "void main() { t = (p * 0.5 + 0.5) * vec2(0.73, 0.61) + vec2(0.013, 0.021); gl_Position = vec4(p, 0.0, 1.0); }";
  // The unequal tint and the alpha of 0.9 let a difference in any channel, alpha included, reach
  // the blended result.
  static const char* fragment =
      "precision mediump float; uniform sampler2D s; varying vec2 t;"
      "void main() { gl_FragColor = texture2D(s, t) * vec4(1.0, 0.8, 0.6, 0.9); }";
  auto shader = [](GLenum type, const char* text) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
  };
  const GLuint program = glCreateProgram();
  const GLuint vs = shader(GL_VERTEX_SHADER, vertex), fs = shader(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // An attribute location takes effect only at the next link, so this has to come before
  // glLinkProgram.
  glBindAttribLocation(program, 0, "p");
  glLinkProgram(program);
  glViewport(0, 0, size.width(), size.height());
  glClearColor(0.1f, 0.2f, 0.3f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(program, "s"), 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  // With a buffer bound, the last argument of glVertexAttribPointer would be an offset into it.
  // Binding none makes GL read the corners from this array, which must therefore live until the
  // draw.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(0);
  glDisable(GL_BLEND);
  // A program in use is only marked for deletion. Releasing it first lets it go at once, and the
  // shaders attached to it can then go too.
  glUseProgram(0);
  glDeleteProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  // The pixels are taken before returning because the next call clears and redraws the same
  // surface.
  return size.read();
}

}  // namespace

// A grey picture (the grid's label sheets are grey labels on clear) is kept
// in luminance and alpha, or luminance alone when opaque, and a coloured one
// stays RGBA; drawn, each samples exactly as its RGBA texture does.
TEST_F(TextureSizing, AGreyPictureIsKeptInFewerChannelsAndSamplesAsItsRGBATextureDoes) {
  // A picture that fails to load is reported, and an empty one takes its place so that the table
  // of cases can still be built.
  const auto shipped = [](const char* name) {
    auto image = ov::Image::load(ov::Paths::resourcePath(name));
    EXPECT_TRUE(image) << name;
    return image ? *image : ov::Image{};
  };
  // An opaque grey ramp, and the same with one pixel a shade off grey.
  ov::Image ramp = solidImage(16, 8, ov::Image::ColorRGB, ov::Image::AlphaNone, 32);
  // i moves by 4, so the grey rises by 8 from pixel to pixel and wraps to 0 after 32 pixels, which
  // is two rows of 16.
  for (size_t i = 0; i < ramp.pixels.size(); i += 4)
    ramp.pixels[i] = ramp.pixels[i + 1] = ramp.pixels[i + 2] = static_cast<uint8_t>(i * 2);
  ov::Image tinted = ramp;
  // Byte 4 * 37 + 2 is the blue of pixel 37, whose grey is 148 * 2 - 256 = 40. Flipping the lowest
  // bit makes it 41, and that single step must be enough to keep the picture in RGBA.
  tinted.pixels[4 * 37 + 2] ^= 1;
  struct Case {
    const char* name;
    ov::Image picture;
    GLenum kept;
  };
  const Case cases[] = {
      {"Azimuth.png", shipped("Azimuth.png"), GL_LUMINANCE_ALPHA},
      {"Declinations.15degrees.png", shipped("Declinations.15degrees.png"), GL_LUMINANCE_ALPHA},
      {"CelestialEquator.png", shipped("CelestialEquator.png"), GL_LUMINANCE_ALPHA},
      {"airglowBig.blue.png", shipped("airglowBig.blue.png"), GL_RGBA},
      {"an opaque grey ramp", ramp, GL_LUMINANCE},
      {"the ramp with one pixel off grey", tinted, GL_RGBA},
  };
  // Two window shapes magnify the picture differently, so the samples fall at other places between
  // the texels.
  for (const ovtest::Size shape : {ovtest::kLandscape, ovtest::Size{390, 844}}) {
    ovtest::ViewSize size(*surface(), shape);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
      const auto compact = ov::TextureLoader::compactTextureWithImage(c.picture);
      const auto rgba = ov::TextureLoader::textureWithImage(c.picture);
      ASSERT_TRUE(compact && rgba);
      EXPECT_EQ(compact->format, c.kept);
      EXPECT_EQ(rgba->format, static_cast<uint32_t>(GL_RGBA));
      EXPECT_EQ(compact->width, c.picture.width);
      EXPECT_EQ(compact->height, c.picture.height);
      // Both go through the same shader, blending and window size, so a difference can come only
      // from the textures.
      const ov::Image a = drawnTexture(compact->name, size), b = drawnTexture(rgba->name, size);
      int differing = 0, changed = 0;
      for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
          // Compares all four bytes of the pixel without any tolerance.
          differing += std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0;
          const uint8_t* p = b.pixel(x, y);  // against the clear colour, (26, 51, 77)
          // The three differences are added up and must pass 8, so rounding of the clear colour,
          // as 25.5 to 26, does not count as drawn.
          changed += std::abs(p[0] - 26) + std::abs(p[1] - 51) + std::abs(p[2] - 77) > 8;
        }
      // Two frames left at the clear colour would match perfectly, so equality means something
      // only once this holds.
      EXPECT_GT(changed, 100);  // the picture was drawn
      EXPECT_EQ(differing, 0);
      glDeleteTextures(1, &compact->name);
      glDeleteTextures(1, &rgba->name);
    }
  }
}
