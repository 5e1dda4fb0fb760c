#pragma once
// RGBA images in memory: decoding files, writing PNGs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov {

struct Image {
  // How the file stored alpha, in the numbering the texture loaders test:
  // 1..4 carry alpha.
  enum AlphaLayout : int {
    AlphaNone = 0,
    AlphaPremultipliedLast = 1,
    AlphaPremultipliedFirst = 2,
    AlphaLast = 3,
    AlphaFirst = 4,
    AlphaNoneSkipLast = 5,
    AlphaNoneSkipFirst = 6,
    AlphaOnly = 7,
  };
  // The file's colour model; ColorNone is a mask without colour.
  enum ColorModel : int { ColorNone = 0, ColorMonochrome = 1, ColorRGB = 2 };
  // Orientations: how the stored picture must be turned to stand upright.
  enum Orientation : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
  };

  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, 8 bits each, not premultiplied, rows top to bottom

  // What the file held (the pixels above are always RGBA).
  AlphaLayout alphaLayout = AlphaLast;
  ColorModel colorModel = ColorRGB;
  int bitsPerPixel = 32;
  Orientation orientation = Up;  // from a JPEG's EXIF orientation tag

  bool hasAlpha() const { return alphaLayout >= AlphaPremultipliedLast && alphaLayout <= AlphaFirst; }

  // The decoding budget. The size in a file's header is checked against it
  // before anything is allocated; a larger picture is refused.
  static constexpr size_t kMaxFileBytes = 64u << 20;  // encoded
  static constexpr uint64_t kMaxSide = 16384;         // pixels, either way
  static constexpr uint64_t kMaxPixels = 32u << 20;   // 128 MiB as RGBA

  // Decodes PNG (libpng) and JPEG (libjpeg-turbo); nothing for any other
  // format, a damaged file or one over the budget. The one decoding path of
  // the program: textures, atlases and interface images all come through here.
  static std::optional<Image> load(const std::string& path);

  // Decoding ahead of need, for a start: prefetch() has one worker decode the
  // files in order (staying at most 32 MiB of untaken pictures ahead), and
  // load() of a path on that list takes the worker's picture, waiting for it
  // while it is being decoded, or decodes it itself when the worker has not
  // reached it yet; either way once: a second load() decodes the file again.
  // finishPrefetch() stops the worker and drops the pictures nobody took.
  // recordLoads() notes each path load() is asked for from then on, once and
  // in order, until recordedLoads() answers them.
  static void prefetch(std::vector<std::string> paths);
  static void finishPrefetch();
  static void recordLoads();
  static std::vector<std::string> recordedLoads();
  static std::optional<Image> decode(const void* bytes, size_t size);
  // The pixels as an 8-bit RGBA PNG (libpng); empty when there are none.
  std::vector<uint8_t> encodePNG() const;
  // Writes that PNG, atomically.
  bool savePNG(const std::string& path) const;

  void flipVertically();
  const uint8_t* pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

class JpegRows;

// A picture decoded a band of rows at a time, top to bottom, so a large one
// need not be held whole (a texture filled band by band). JPEGs are decoded
// as the rows are asked for; other formats are decoded whole when opened.
// Image::decode's formats and budget; the EXIF orientation is not applied.
class ImageRows {
 public:
  // Nothing for bytes that are no picture or one over the budget.
  static std::unique_ptr<ImageRows> open(std::vector<uint8_t> bytes);
  ~ImageRows();
  ImageRows(const ImageRows&) = delete;
  ImageRows& operator=(const ImageRows&) = delete;

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  int rowsRead() const { return m_RowsRead; }
  // Decodes up to `rows` more rows as RGBA (width * 4 bytes a row) into out;
  // answers how many: 0 once every row is read or the file proved damaged.
  int read(uint8_t* out, int rows);
  // The file proved damaged part-way: the rows read so far are not the picture.
  bool failed() const { return m_Failed; }

 private:
  ImageRows();
  std::vector<uint8_t> m_Bytes;  // what the JPEG decoder reads from
  std::unique_ptr<JpegRows> m_Jpeg;
  std::vector<uint8_t> m_Whole;  // other formats
  int m_Width = 0, m_Height = 0, m_RowsRead = 0;
  bool m_Failed = false;
};

}  // namespace ov
