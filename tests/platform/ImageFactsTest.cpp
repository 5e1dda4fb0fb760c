#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <vector>

#include "platform/media/BitmapContext.h"
#include "platform/media/Image.h"
#include "platform/media/TextRaster.h"

namespace {

std::vector<uint8_t> encodeJPEG(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 128);
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(context);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 3, rgb.data(), 90);
  return out;
}

// The JPEG with an EXIF block holding one orientation tag, big- or little-endian.
std::vector<uint8_t> withOrientation(std::vector<uint8_t> jpeg, int orientation, bool little) {
  std::vector<uint8_t> tiff = little ? std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                                                            1, 0, 0, 0, uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0}
                                     : std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                                            0, 0, 0, 1, 0, uint8_t(orientation), 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const size_t length = segment.size() - 2;
  segment[2] = uint8_t(length >> 8);
  segment[3] = uint8_t(length & 0xFF);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

}  // namespace

TEST(ImageFacts, DecodedFilesReportAlphaColourModelDepthAndOrientation) {
  const auto jpeg = encodeJPEG(8, 4);
  auto plain = ov::Image::decode(jpeg.data(), jpeg.size());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->alphaLayout, ov::Image::AlphaNone);
  EXPECT_FALSE(plain->hasAlpha());
  EXPECT_EQ(plain->colorModel, ov::Image::ColorRGB);
  EXPECT_EQ(plain->bitsPerPixel, 24);
  EXPECT_EQ(plain->orientation, ov::Image::Up);

  // EXIF orientation codes 1..8 in our numbering.
  const ov::Image::Orientation expected[9] = {ov::Image::Up,           ov::Image::Up,   ov::Image::UpMirrored,
                                              ov::Image::Down,         ov::Image::DownMirrored,
                                              ov::Image::LeftMirrored, ov::Image::Right,
                                              ov::Image::RightMirrored, ov::Image::Left};
  for (int code = 1; code <= 8; ++code)
    for (bool little : {false, true}) {
      const auto tagged = withOrientation(jpeg, code, little);
      auto image = ov::Image::decode(tagged.data(), tagged.size());
      ASSERT_TRUE(image) << code;
      EXPECT_EQ(image->orientation, expected[code]) << code << (little ? " II" : " MM");
      EXPECT_EQ(image->width, 8);  // the pixels stay as stored
    }
  // A nonsense tag value is no orientation.
  const auto odd = withOrientation(jpeg, 9, true);
  EXPECT_EQ(ov::Image::decode(odd.data(), odd.size())->orientation, ov::Image::Up);

  ov::Image grey;
  grey.width = grey.height = 2;
  grey.pixels.assign(16, 200);
  ASSERT_TRUE(grey.savePNG(testing::TempDir() + "/grey.png"));
  auto back = ov::Image::load(testing::TempDir() + "/grey.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->alphaLayout, ov::Image::AlphaLast);
  EXPECT_EQ(back->bitsPerPixel, 32);
  const char junk[] = "not an image";
  EXPECT_FALSE(ov::Image::decode(junk, sizeof junk));
}

TEST(BitmapContextFormats, OriginLowerLeftAndEachLayout) {
  ov::Image red;
  red.width = red.height = 1;
  red.pixels = {255, 0, 0, 128};  // half-transparent red
  using F = ov::BitmapContext::Format;
  struct Row {
    F format;
    std::vector<uint8_t> topLeft;
  };
  const Row rows[] = {
      {F::RGBA8Premultiplied, {128, 0, 0, 128}},
      {F::RGBX8, {128, 0, 0, 255}},
      {F::RGB555, {0x00, 0x40}},  // 16 << 10 little-endian
      {F::Grey8, {38}},
      {F::Alpha8, {128}},
  };
  for (const Row& row : rows) {
    auto context = ov::BitmapContext::create(4, 2, row.format);
    ASSERT_TRUE(context);
    context->clear();
    // The lower-left origin: a rectangle at y 1..2 is the top row in memory.
    context->drawImage(red, 0, 1, 1, 1);
    const auto& data = context->data();
    const int bpp = ov::BitmapContext::bytesPerPixel(row.format);
    ASSERT_EQ(data.size(), size_t(8 * bpp));
    for (int i = 0; i < bpp; ++i) EXPECT_NEAR(data[i], row.topLeft[i], 1) << int(row.format) << " byte " << i;
    for (int i = 0; i < bpp; ++i)
      EXPECT_EQ(data[4 * bpp + i], row.format == F::RGBX8 && i == 3 ? 255 : 0) << "bottom row";
  }
  EXPECT_FALSE(ov::BitmapContext::create(0, 4, F::Grey8));
}

TEST(TextRasterLayout, WhiteTextFromTheTopLeftWithinTheBox) {
  const ov::FontSpec font{"DejaVu Sans", 16};
  auto grey = ov::TextRaster::render("Hig", font, ov::TextRaster::Left, 100, 20, 128, 32);
  ASSERT_EQ(grey.size(), size_t(128 * 32));
  int inkTop = 0, inkBelow = 0, inkRight = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) {
      const int v = grey[static_cast<size_t>(y) * 128 + x];
      if (y < 20 && x < 60) inkTop += v > 128;
      if (y >= 20) inkBelow += v;
      if (x >= 60) inkRight += v;
    }
  EXPECT_GT(inkTop, 20);
  EXPECT_EQ(inkBelow, 0);  // clipped to the box
  EXPECT_EQ(inkRight, 0);

  auto right = ov::TextRaster::render("Hig", font, ov::TextRaster::Right, 100, 20, 128, 32);
  int leftInk = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) leftInk += right[static_cast<size_t>(y) * 128 + x];
  EXPECT_EQ(leftInk, 0);
  EXPECT_TRUE(ov::TextRaster::render("x", ov::FontSpec{}, 0, 10, 10, 16, 16).empty());
}
