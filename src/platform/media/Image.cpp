#include "platform/media/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/foundation/AtomicFile.h"

namespace ov {

namespace {

// The orientation tag of a JPEG's EXIF block (1..8), or 1 when there is none.
int exifOrientation(const uint8_t* p, size_t size) {
  if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return 1;
  size_t at = 2;
  while (at + 4 <= size) {
    if (p[at] != 0xFF) return 1;
    const uint8_t marker = p[at + 1];
    if (marker == 0xD9 || marker == 0xDA) return 1;  // end of image, start of scan
    const size_t length = (static_cast<size_t>(p[at + 2]) << 8) | p[at + 3];
    if (length < 2 || at + 2 + length > size) return 1;
    const uint8_t* seg = p + at + 4;
    const size_t segSize = length - 2;
    if (marker == 0xE1 && segSize >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      const uint8_t* tiff = seg + 6;
      const size_t tiffSize = segSize - 6;
      const bool little = tiff[0] == 'I' && tiff[1] == 'I';
      if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
      auto u16 = [&](size_t o) -> unsigned {
        return little ? tiff[o] | (tiff[o + 1] << 8) : (tiff[o] << 8) | tiff[o + 1];
      };
      auto u32 = [&](size_t o) -> size_t {
        return little ? (size_t(tiff[o]) | size_t(tiff[o + 1]) << 8 | size_t(tiff[o + 2]) << 16 | size_t(tiff[o + 3]) << 24)
                      : (size_t(tiff[o]) << 24 | size_t(tiff[o + 1]) << 16 | size_t(tiff[o + 2]) << 8 | size_t(tiff[o + 3]));
      };
      const size_t ifd = u32(4);
      if (ifd + 2 > tiffSize) return 1;
      const unsigned entries = u16(ifd);
      for (unsigned i = 0; i < entries; ++i) {
        const size_t e = ifd + 2 + 12 * static_cast<size_t>(i);
        if (e + 12 > tiffSize) return 1;
        if (u16(e) == 0x0112) {
          const unsigned v = u16(e + 8);
          return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
        }
      }
      return 1;
    }
    at += 2 + length;
  }
  return 1;
}

}  // namespace

namespace {

bool withinBudget(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
         width * height <= Image::kMaxPixels;
}

std::optional<Image> decodePNG(const uint8_t* bytes, size_t size) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, size)) return std::nullopt;
  // The header says how large the picture is: refuse before allocating.
  if (!withinBudget(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const bool color = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.alphaLayout = alpha ? Image::AlphaLast : Image::AlphaNone;
  image.colorModel = color ? Image::ColorRGB : Image::ColorMonochrome;
  image.bitsPerPixel = ((color ? 3 : 1) + (alpha ? 1 : 0)) * 8;
  png.format = PNG_FORMAT_RGBA;
  image.pixels.resize(static_cast<size_t>(png.width) * png.height * 4);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), static_cast<png_int_32>(png.width * 4), nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// A progressive JPEG may hold any number of scans, each a pass over the whole
// picture: past this many the file is refused rather than decoded for minutes.
constexpr int kMaxJpegScans = 256;

std::optional<Image> decodeJPEG(const uint8_t* bytes, size_t size) {
  jpeg_decompress_struct info;
  JpegFailure failure;
  jpeg_progress_mgr progress;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
  };
  failure.manager.output_message = [](j_common_ptr) {};
  progress.progress_monitor = [](j_common_ptr common) {
    auto* d = reinterpret_cast<j_decompress_ptr>(common);
    if (d->input_scan_number > kMaxJpegScans) {
      d->err->error_exit(common);
    }
  };
  // Everything the jump may skip is set up before it, so nothing leaks.
  Image image;
  jpeg_create_decompress(&info);
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  info.progress = &progress;
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // The header says how large the picture is: refuse before allocating.
  if (!withinBudget(info.image_width, info.image_height) ||
      (info.num_components != 1 && info.num_components != 3)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  const bool gray = info.num_components == 1;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.alphaLayout = Image::AlphaNone;
  image.colorModel = gray ? Image::ColorMonochrome : Image::ColorRGB;
  image.bitsPerPixel = gray ? 8 : 24;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.pixels.data() + static_cast<size_t>(info.output_scanline) * image.width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

}  // namespace

std::optional<Image> Image::decode(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > kMaxFileBytes) return std::nullopt;
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::optional<Image> image;
  if (size >= 8 && png_sig_cmp(p, 0, 8) == 0)
    image = decodePNG(p, size);
  else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
    image = decodeJPEG(p, size);
  if (!image) return std::nullopt;
  // EXIF 1..8 in our numbering: up, up mirrored, down, down mirrored,
  // left mirrored, right, right mirrored, left.
  static const Orientation fromExif[9] = {Up, Up, UpMirrored, Down, DownMirrored, LeftMirrored, Right, RightMirrored,
                                          Left};
  image->orientation = fromExif[exifOrientation(p, size)];
  return image;
}

std::optional<Image> Image::load(const std::string& path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return decode(bytes->data(), bytes->size());
}

std::vector<uint8_t> Image::encodePNG() const {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return {};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  encoded.resize(size);
  return encoded;
}

bool Image::savePNG(const std::string& path) const {
  const std::vector<uint8_t> encoded = encodePNG();
  return !encoded.empty() && AtomicFile::write(path, encoded.data(), encoded.size());
}

void Image::flipVertically() {
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
}

}  // namespace ov
