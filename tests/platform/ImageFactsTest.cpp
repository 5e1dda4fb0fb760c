#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/foundation/AtomicFile.h"

#include "platform/media/BitmapContext.h"
#include "platform/media/Image.h"
#include "platform/media/TextRaster.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"

namespace {

using ovtest::encodeJPEG;

// The JPEG with an EXIF block holding one orientation tag, big- or little-endian.
std::vector<uint8_t> withOrientation(std::vector<uint8_t> jpeg, int orientation, bool little) {
  std::vector<uint8_t> tiff =
      little
          ? std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(orientation),
                                 0,   0,   0,  0, 0, 0, 0}
          : std::vector<uint8_t>{'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                                 0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, uint8_t(orientation),
                                 0,    0,    0, 0,  0, 0};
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
  const ov::Image::Orientation expected[9] = {
      ov::Image::Up,           ov::Image::Up,    ov::Image::UpMirrored,    ov::Image::Down, ov::Image::DownMirrored,
      ov::Image::LeftMirrored, ov::Image::Right, ov::Image::RightMirrored, ov::Image::Left};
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

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void putBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// A small real PNG whose header then claims another size (the CRC made right).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
  auto b = ovtest::encodePNG(2, 2, 90);
  putBigEndian(b, 16, width, 4);  // IHDR data starts at 16
  putBigEndian(b, 20, height, 4);
  putBigEndian(b, 29, crc32(&b[12], 17), 4);
  return b;
}

// The same for a JPEG: the frame header's height and width.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
  auto b = encodeJPEG(8, 8);
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      putBigEndian(b, i + 5, height, 2);
      putBigEndian(b, i + 7, width, 2);
      break;
    }
  return b;
}

}  // namespace

// The size in the header is checked against the budget before anything is
// allocated: a few bytes claiming a huge picture are refused at once.
TEST(ImageDecoding, PicturesOverTheBudgetAreRefusedFromTheirHeader) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool decodes;
    const char* what;
  };
  const Case cases[] = {
      {pngClaiming(2, 2), true, "png as written"},
      {pngClaiming(16385, 1), false, "png wider than the side limit"},
      {pngClaiming(8192, 8192), false, "png over the pixel budget"},
      {pngClaiming(0x7FFFFFFF, 0x7FFFFFFF), false, "png at libpng's limits"},
      {jpegClaiming(8, 8), true, "jpeg as written"},
      {jpegClaiming(65000, 65000), false, "jpeg over the pixel budget"},
      {encodeJPEG(64, 32, true), true, "progressive jpeg"},
  };
  for (const Case& c : cases) {
    auto image = ov::Image::decode(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(image.has_value(), c.decodes) << c.what;
  }
  // 18 bytes once found to take 15 s and 725 MB to decode.
  const auto huge =
      std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" / "image" / "image_huge";
  ASSERT_TRUE(std::filesystem::exists(huge));
  EXPECT_FALSE(ov::Image::load(huge.string()));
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

// A picture placed unscaled at the top left is copied, not drawn: the copy
// must hold what drawing it with Cairo leaves, byte for byte, in every layout,
// for a shipped font atlas and for pictures with every alpha and odd sizes.
TEST(BitmapContextFormats, APicturePlacedAtTheTopLeftIsTheDrawnPictureInEachLayout) {
  ov::Image ramp;  // every alpha with colours that round differently
  ramp.width = 37;
  ramp.height = 29;
  for (int i = 0; i < ramp.width * ramp.height; ++i) {
    const uint8_t a = static_cast<uint8_t>(i * 7), c = static_cast<uint8_t>(i * 13 + 5);
    ramp.pixels.insert(ramp.pixels.end(), {c, static_cast<uint8_t>(255 - c), static_cast<uint8_t>(i), a});
  }
  const auto atlas = ov::Image::load(std::string(OV_RESOURCES_DIR) + "/fonts/Helvetica.Neue.18.png");
  ASSERT_TRUE(atlas);
  struct Case {
    const char* what;
    const ov::Image* image;
    int width, height;
  };
  const Case cases[] = {
      {"a ramp in a larger context", &ramp, 64, 32},
      {"a ramp filling it", &ramp, 37, 29},
      {"a ramp cut off on the right and below", &ramp, 16, 8},
      {"a shipped font atlas", &*atlas, atlas->width, atlas->height},
  };
  using F = ov::BitmapContext::Format;
  for (const Case& c : cases) {
    for (F format : {F::RGBA8Premultiplied, F::RGBX8, F::RGB555, F::Grey8, F::Alpha8}) {
      SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(int(format)));
      auto context = ov::BitmapContext::create(c.width, c.height, format);
      ASSERT_TRUE(context);
      context->clear();
      context->translate(0, c.height - c.image->height);
      context->drawImage(*c.image, 0, 0, c.image->width, c.image->height);
      const std::vector<uint8_t>& drawn = context->data();
      const std::vector<uint8_t> copied = ov::BitmapContext::placedImage(*c.image, c.width, c.height, format);
      ASSERT_EQ(copied.size(), drawn.size());
      size_t differ = 0, first = drawn.size();
      for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != copied[i] && differ++ == 0) first = i;
      EXPECT_EQ(differ, 0u) << "first at byte " << first;
    }
  }
}

namespace {

// A picture of its own for each seed, as a PNG file.
std::string writePicture(const std::string& dir, const std::string& name, int seed, int w = 33, int h = 17) {
  ov::Image picture;
  picture.width = w;
  picture.height = h;
  for (int i = 0; i < w * h * 4; ++i) picture.pixels.push_back(static_cast<uint8_t>(i * seed + seed));
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(picture.savePNG(path));
  return path;
}

// What load() answers without anything decoded ahead.
std::optional<ov::Image> decodedNow(const std::string& path) {
  auto bytes = ov::AtomicFile::read(path);
  return bytes ? ov::Image::decode(bytes->data(), bytes->size()) : std::nullopt;
}

}  // namespace

// Pictures decoded ahead are the pictures load() decodes, whether the worker
// has them already, is decoding them or has not come to them; files that are
// missing or no picture stay nothing; each is taken once, so a second load
// reads the file again, and what nobody took is dropped at the end, so a
// picture changed since is seen anew. The paths asked for are recorded once,
// in order.
TEST(ImageAhead, PicturesDecodedAheadAreThoseDecodedNowAndAreTakenOnce) {
  const std::string dir = ovtest::makeTempDir("ahead");
  std::vector<std::string> listed;
  for (int i = 1; i <= 6; ++i)
    listed.push_back(writePicture(dir, "p" + std::to_string(i) + ".png", i + 2, 300 + i, 200));
  const std::string broken = dir + "/broken.png", missing = dir + "/missing.png";
  std::ofstream(broken) << "\x89PNG not a picture";
  listed.insert(listed.begin() + 2, broken);
  listed.insert(listed.begin() + 4, missing);
  const std::string unlisted = writePicture(dir, "unlisted.png", 11);

  // listed: p1 p2 broken p3 missing p4 p5 p6; p3 is never asked for.
  const std::string p3 = listed[3];
  ASSERT_EQ(std::filesystem::path(p3).filename(), "p3.png");
  ov::Image::recordLoads();
  ov::Image::prefetch(listed);
  // Asked for out of order: the last first (the worker has not come to it
  // yet, or is decoding it), then the rest, one unlisted between them.
  const std::vector<std::string> asked = {listed[7], listed[0], unlisted,  listed[1],
                                          broken,    missing,   listed[5], listed[6]};
  for (const std::string& path : asked) {
    SCOPED_TRACE(path);
    const auto now = decodedNow(path);
    const auto loaded = ov::Image::load(path);
    ASSERT_EQ(loaded.has_value(), now.has_value());
    if (!now) continue;
    EXPECT_EQ(loaded->width, now->width);
    EXPECT_EQ(loaded->height, now->height);
    EXPECT_TRUE(loaded->pixels == now->pixels);
  }
  // Taken once: a picture changed after it was taken is read anew.
  writePicture(dir, "p1.png", 40, 301, 200);
  EXPECT_TRUE(ov::Image::load(listed[0])->pixels == decodedNow(listed[0])->pixels);
  // What nobody took is dropped at the end: p3 changed since shows anew.
  ov::Image::finishPrefetch();
  writePicture(dir, "p3.png", 50, 303, 200);
  EXPECT_TRUE(ov::Image::load(p3)->pixels == decodedNow(p3)->pixels);

  std::vector<std::string> expected = asked;
  expected.push_back(p3);
  EXPECT_EQ(ov::Image::recordedLoads(), expected);
  // Recording stopped with the answer.
  ov::Image::load(unlisted);
  EXPECT_TRUE(ov::Image::recordedLoads().empty());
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
