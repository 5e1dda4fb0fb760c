/*
 * Checks reading a picture in bands of rows against decoding it whole. The same bytes go through
 * both ImageRows and Image::decode, and the joined bands must equal the decoded pixels byte for
 * byte, at four bytes a pixel. Input that decode refuses must be refused by open as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/media/Image.h"
#include "support/ImageFiles.h"

namespace {

// A picture whose every row differs, so a band put in the wrong place shows.
std::vector<uint8_t> gradientPNG(int width, int height) {
  ov::Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
      // With at most 37 rows here, y * 7 stays within 252 and does not wrap, so each row has its
      // own red value.
      p[0] = static_cast<uint8_t>(y * 7), p[1] = static_cast<uint8_t>(x * 3), p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(255 - y);
    }
  return image.encodePNG();
}

// A file that cannot be read gives an empty vector, which the test's first assertion reports.
std::vector<uint8_t> fileBytes(const std::string& name) {
  return ov::AtomicFile::read(std::string(OV_RESOURCES_DIR) + "/" + name).value_or(std::vector<uint8_t>{});
}

}  // namespace

TEST(ImageRows, BandsOfAnySizeJoinIntoTheWholeDecodedPicture) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case files[] = {{"a JPEG map", fileBytes("maps/deimos_map.jpg")},
                        {"a grey JPEG", ovtest::encodeJPEG(24, 9, false, 90)},
                        {"a progressive JPEG", ovtest::encodeJPEG(17, 33, true, 60)},
                        {"a PNG", gradientPNG(13, 37)}};
  for (const Case& file : files) {
    ASSERT_FALSE(file.bytes.empty()) << file.what;
    const std::optional<ov::Image> whole = ov::Image::decode(file.bytes.data(), file.bytes.size());
    ASSERT_TRUE(whole) << file.what;
    // The last band size is larger than the picture. With 37 rows, a band of 7 gives five full
    // reads and then one of 2 rows, so the buffer is only partly filled and just n rows are
    // joined.
    for (int band : {1, 7, 64, whole->height + 5}) {
      std::unique_ptr<ov::ImageRows> rows = ov::ImageRows::open(file.bytes);
      ASSERT_TRUE(rows) << file.what;
      EXPECT_EQ(rows->width(), whole->width);
      EXPECT_EQ(rows->height(), whole->height);
      const size_t stride = static_cast<size_t>(rows->width()) * 4;
      std::vector<uint8_t> joined, buffer(stride * static_cast<size_t>(band));
      while (int n = rows->read(buffer.data(), band)) {
        EXPECT_LE(n, band);
        joined.insert(joined.end(), buffer.begin(), buffer.begin() + static_cast<long>(stride * n));
      }
      // A return of 0 ends the loop, so failed() and the row count are what tell a finished
      // picture from one cut short.
      EXPECT_FALSE(rows->failed()) << file.what;
      EXPECT_EQ(rows->rowsRead(), whole->height) << file.what << ", bands of " << band;
      EXPECT_TRUE(joined == whole->pixels) << file.what << ", bands of " << band;
      EXPECT_EQ(rows->read(buffer.data(), band), 0) << "after the last row";
    }
  }
}

TEST(ImageRows, RefusesWhatDecodingRefuses) {
  std::vector<uint8_t> jpeg = ovtest::encodeJPEG(8, 8);
  std::vector<uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 3);
  // Nothing at all, bytes that are no picture, a JPEG cut after 3 bytes, and one a single pixel
  // over the side limit.
  const std::vector<uint8_t> cases[] = {{},
                                        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'},
                                        headerOnly,
                                        ovtest::encodeJPEG(static_cast<int>(ov::Image::kMaxSide) + 1, 1)};
  for (const std::vector<uint8_t>& bytes : cases) {
    EXPECT_FALSE(ov::Image::decode(bytes.data(), bytes.size()));
    EXPECT_FALSE(ov::ImageRows::open(bytes)) << bytes.size() << " bytes";
  }
}
