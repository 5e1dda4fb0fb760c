#include "platform/media/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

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
        return little ? (size_t(tiff[o]) | size_t(tiff[o + 1]) << 8 | size_t(tiff[o + 2]) << 16 |
                         size_t(tiff[o + 3]) << 24)
                      : (size_t(tiff[o]) << 24 | size_t(tiff[o + 1]) << 16 | size_t(tiff[o + 2]) << 8 |
                         size_t(tiff[o + 3]));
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

}  // namespace

// A JPEG decoded a run of rows at a time; the bytes must outlive it. Every
// libjpeg call that may fail sits behind its own setjmp, so a damaged file
// ends in a refusal, never a jump out of this object.
class JpegRows {
 public:
  JpegRows() {
    m_Info.err = jpeg_std_error(&m_Failure.manager);
    m_Failure.manager.error_exit = [](j_common_ptr common) {
      std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    m_Failure.manager.output_message = [](j_common_ptr) {};
    m_Progress.progress_monitor = [](j_common_ptr common) {
      auto* d = reinterpret_cast<j_decompress_ptr>(common);
      if (d->input_scan_number > kMaxJpegScans) d->err->error_exit(common);
    };
    jpeg_create_decompress(&m_Info);
  }
  ~JpegRows() { jpeg_destroy_decompress(&m_Info); }
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  // Reads the header and starts decoding; false for a damaged file, one over
  // the budget or one of other than 1 or 3 components.
  bool open(const uint8_t* bytes, size_t size) {
    if (setjmp(m_Failure.jump)) return fail();
    m_Info.progress = &m_Progress;
    jpeg_mem_src(&m_Info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&m_Info, TRUE);
    // The header says how large the picture is: refuse before allocating.
    if (!withinBudget(m_Info.image_width, m_Info.image_height) ||
        (m_Info.num_components != 1 && m_Info.num_components != 3))
      return fail();
    gray = m_Info.num_components == 1;
    m_Info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&m_Info);
    width = static_cast<int>(m_Info.output_width);
    height = static_cast<int>(m_Info.output_height);
    return true;
  }

  // Decodes up to `rows` more rows into out (width * 4 bytes a row); how many,
  // 0 at the end or once the file proved damaged.
  int read(uint8_t* out, int rows) {
    if (failed || finished) return 0;
    if (setjmp(m_Failure.jump)) return fail();
    const size_t stride = static_cast<size_t>(width) * 4;
    const int first = static_cast<int>(m_Info.output_scanline);
    while (static_cast<int>(m_Info.output_scanline) - first < rows && m_Info.output_scanline < m_Info.output_height) {
      JSAMPROW row = out + static_cast<size_t>(static_cast<int>(m_Info.output_scanline) - first) * stride;
      jpeg_read_scanlines(&m_Info, &row, 1);
    }
    if (m_Info.output_scanline == m_Info.output_height) {
      jpeg_finish_decompress(&m_Info);
      finished = true;
    }
    return static_cast<int>(m_Info.output_scanline) - first;
  }

  int width = 0, height = 0;
  bool gray = false, failed = false, finished = false;

 private:
  bool fail() {
    failed = true;
    return false;
  }

  jpeg_decompress_struct m_Info{};
  JpegFailure m_Failure{};
  jpeg_progress_mgr m_Progress{};
};

namespace {

std::optional<Image> decodeJPEG(const uint8_t* bytes, size_t size) {
  JpegRows rows;
  if (!rows.open(bytes, size)) return std::nullopt;
  Image image;
  image.width = rows.width;
  image.height = rows.height;
  image.alphaLayout = Image::AlphaNone;
  image.colorModel = rows.gray ? Image::ColorMonochrome : Image::ColorRGB;
  image.bitsPerPixel = rows.gray ? 8 : 24;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  if (rows.read(image.pixels.data(), image.height) != image.height || !rows.finished) return std::nullopt;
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
  static const Orientation fromExif[9] = {Up,           Up,    UpMirrored,    Down, DownMirrored,
                                          LeftMirrored, Right, RightMirrored, Left};
  image->orientation = fromExif[exifOrientation(p, size)];
  return image;
}

namespace {

std::optional<Image> readAndDecode(const std::string& path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return Image::decode(bytes->data(), bytes->size());
}

// The pictures decoded ahead of need and the paths asked for. Made once and
// never destroyed, so a worker still running at exit finds it.
struct Ahead {
  static constexpr size_t kMaxUntakenBytes = 32u << 20;
  std::mutex lock;
  std::condition_variable changed;
  std::thread worker;
  std::vector<std::string> queue;  // in order; the worker's next is queue[next]
  size_t next = 0;
  std::set<std::string> claimed;  // taken over by load() before the worker came to them
  std::string decoding;           // the worker's path now
  std::map<std::string, std::optional<Image>> ready;
  size_t readyBytes = 0;
  bool stop = false;
  bool recording = false;
  std::vector<std::string> recorded;
  std::set<std::string> seen;

  void work() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stop && next < queue.size()) {
      const std::string path = queue[next++];
      if (claimed.count(path) || ready.count(path)) continue;
      changed.wait(guard, [&] { return stop || readyBytes < kMaxUntakenBytes; });
      if (stop) break;
      decoding = path;
      guard.unlock();
      std::optional<Image> picture = readAndDecode(path);
      guard.lock();
      decoding.clear();
      readyBytes += picture ? picture->pixels.size() : 0;
      ready.emplace(path, std::move(picture));
      changed.notify_all();
    }
  }

  // The picture of a path on the list (outer nothing: decode it here).
  std::optional<std::optional<Image>> take(const std::string& path) {
    std::unique_lock<std::mutex> guard(lock);
    if (recording && seen.insert(path).second) recorded.push_back(path);
    changed.wait(guard, [&] { return decoding != path; });
    if (auto it = ready.find(path); it != ready.end()) {
      std::optional<Image> picture = std::move(it->second);
      readyBytes -= picture ? picture->pixels.size() : 0;
      ready.erase(it);
      changed.notify_all();
      return picture;
    }
    if (std::find(queue.begin() + static_cast<std::ptrdiff_t>(std::min(next, queue.size())), queue.end(), path) !=
        queue.end())
      claimed.insert(path);
    return std::nullopt;
  }

  void finish() {
    std::thread done;
    {
      std::lock_guard<std::mutex> guard(lock);
      stop = true;
      done = std::move(worker);
    }
    changed.notify_all();
    if (done.joinable()) done.join();
    std::lock_guard<std::mutex> guard(lock);
    queue.clear();
    next = 0;
    claimed.clear();
    ready.clear();
    readyBytes = 0;
    stop = false;
  }
};

Ahead& ahead() {
  static Ahead* state = new Ahead();
  return *state;
}

}  // namespace

std::optional<Image> Image::load(const std::string& path) {
  if (auto taken = ahead().take(path)) return std::move(*taken);
  return readAndDecode(path);
}

void Image::prefetch(std::vector<std::string> paths) {
  Ahead& a = ahead();
  a.finish();
  if (paths.empty()) return;
  std::lock_guard<std::mutex> guard(a.lock);
  a.queue = std::move(paths);
  a.worker = std::thread([&a] { a.work(); });
}

void Image::finishPrefetch() { ahead().finish(); }

void Image::recordLoads() {
  Ahead& a = ahead();
  std::lock_guard<std::mutex> guard(a.lock);
  a.recording = true;
  a.recorded.clear();
  a.seen.clear();
}

std::vector<std::string> Image::recordedLoads() {
  Ahead& a = ahead();
  std::lock_guard<std::mutex> guard(a.lock);
  a.recording = false;
  a.seen.clear();
  return std::exchange(a.recorded, {});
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
  // A picture the user asked for where they chose: readable by others as any new file.
  return !encoded.empty() && AtomicFile::write(path, encoded.data(), encoded.size(), AtomicFile::kSharedFile);
}

void Image::flipVertically() {
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row, pixels.begin() + (height - 1 - y) * row);
}

ImageRows::ImageRows() = default;
ImageRows::~ImageRows() = default;

std::unique_ptr<ImageRows> ImageRows::open(std::vector<uint8_t> bytes) {
  const size_t size = bytes.size();
  if (size == 0 || size > Image::kMaxFileBytes) return nullptr;
  std::unique_ptr<ImageRows> rows(new ImageRows);
  rows->m_Bytes = std::move(bytes);
  const uint8_t* p = rows->m_Bytes.data();
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
    rows->m_Jpeg = std::make_unique<JpegRows>();
    if (!rows->m_Jpeg->open(p, size)) return nullptr;
    rows->m_Width = rows->m_Jpeg->width;
    rows->m_Height = rows->m_Jpeg->height;
    return rows;
  }
  // Other formats are decoded whole.
  std::optional<Image> whole = Image::decode(p, size);
  if (!whole) return nullptr;
  rows->m_Width = whole->width;
  rows->m_Height = whole->height;
  rows->m_Whole = std::move(whole->pixels);
  rows->m_Bytes = {};
  return rows;
}

int ImageRows::read(uint8_t* out, int rows) {
  if (rows <= 0 || !out) return 0;
  int n = 0;
  if (m_Jpeg) {
    n = m_Jpeg->read(out, rows);
    if (m_Jpeg->failed) m_Failed = true;
    if (m_Jpeg->finished || m_Failed) m_Bytes = {};
  } else {
    n = std::min(rows, m_Height - m_RowsRead);
    const size_t stride = static_cast<size_t>(m_Width) * 4;
    std::memcpy(out, m_Whole.data() + static_cast<size_t>(m_RowsRead) * stride, static_cast<size_t>(n) * stride);
  }
  m_RowsRead += n;
  return n;
}

}  // namespace ov
