/*
 * Turns a picture file into a GL texture with two threads. The worker runs decode, which publishes
 * the picture's size and then queues bands of rows in m_Ready, waiting while m_BandsAhead are
 * there. The GL thread calls pump, which takes the bands out in order, uploads them and settles
 * m_State once the worker is done and the queue is empty. m_Mutex guards the queue and the
 * worker's flags, m_Changed wakes either side, and m_State, m_Texture and m_RowsUploaded belong to
 * the GL thread.
 */
#include "platform/gl/BandedTextureLoad.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/AtomicFile.h"
#include "platform/media/Image.h"

namespace ov {

namespace {

// RGBA rows -> RGB 5-6-5 words over the front of the same bytes, the rounding
// error of each channel spread Floyd-Steinberg (7/16 right; 3/16, 5/16, 1/16
// below), the error for the band's first row carried in from the last band
// (3 floats a pixel, the row below in `next`).
void toRGB565(uint8_t* pixels, int width, int rows, std::vector<float>& below, std::vector<float>& next) {
  static constexpr int kBits[3] = {5, 6, 5};
  uint16_t* out = reinterpret_cast<uint16_t*>(pixels);
  const size_t w = static_cast<size_t>(width);
  for (int y = 0; y < rows; ++y) {
    // After the swap below this holds the errors of a row already used, so it is cleared before it
    // collects new ones.
    std::fill(next.begin(), next.end(), 0.0f);
    float right[3] = {0, 0, 0};
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
      uint16_t word = 0;
      for (int c = 0; c < 3; ++c) {
        const float levels = static_cast<float>((1 << kBits[c]) - 1);
        const float want = p[c] + below[x * 3 + c] + right[c];
        // The nearest level: 100 in a 5-bit channel is 100 * 31 / 255 = 12.2, so q is 12, which
        // stands for 98.7, and the error 1.3 goes to the neighbours. The clamp stops carried
        // errors from spilling into another channel's bits.
        const float q = std::clamp(std::round(want * levels / 255.0f), 0.0f, levels);
        const float error = want - q * 255.0f / levels;
        word = static_cast<uint16_t>(word << kBits[c] | static_cast<uint16_t>(q));
        right[c] = error * 7.0f / 16.0f;
        if (x > 0) next[(x - 1) * 3 + c] += error * 3.0f / 16.0f;
        next[x * 3 + c] += error * 5.0f / 16.0f;
        if (x + 1 < w) next[(x + 1) * 3 + c] += error * 1.0f / 16.0f;
      }
      // Written behind the reading: word x lies at bytes 2x, pixel x at 4x.
      out[static_cast<size_t>(y) * w + x] = word;
    }
    below.swap(next);
  }
}

}  // namespace

BandedTextureLoad::BandedTextureLoad(std::string path, int rowsPerBand, int bandsAhead, Format format)
    : m_Format(format),
      m_RowsPerBand(rowsPerBand > 0 ? rowsPerBand : 1),
      m_BandsAhead(bandsAhead > 0 ? bandsAhead : 1) {
  m_Worker = std::thread([this, path = std::move(path)]() mutable { decode(std::move(path)); });
}

BandedTextureLoad::~BandedTextureLoad() {
  {
    // Set under the mutex, so a worker that has just tested m_Stop and is about to sleep cannot
    // miss the wake.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stop = true;
  }
  m_Changed.notify_all();
  // The worker looks at m_Stop only when it has a band to queue, so this can last as long as
  // reading the file or decoding one band.
  if (m_Worker.joinable()) m_Worker.join();
  if (m_Texture.name && !m_Taken) glDeleteTextures(1, &m_Texture.name);
}

void BandedTextureLoad::decode(std::string path) {
  std::optional<std::vector<uint8_t>> bytes = path.empty() ? std::nullopt : AtomicFile::read(path);
  std::unique_ptr<ImageRows> rows = bytes ? ImageRows::open(std::move(*bytes)) : nullptr;
  bytes.reset();
  auto finish = [&](bool failed) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WorkerDone = true;
    m_WorkerFailed = failed;
    m_Changed.notify_all();
  };
  if (!rows) return finish(true);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Width = rows->width();
    m_Height = rows->height();
    m_SizeKnown = true;
  }
  const size_t stride = static_cast<size_t>(rows->width()) * 4;
  std::vector<float> below, next;  // RGB565: the error carried to the next row
  if (m_Format == Format::RGB565) {
    below.assign(static_cast<size_t>(rows->width()) * 3, 0.0f);
    next.assign(below.size(), 0.0f);
  }
  while (rows->rowsRead() < rows->height()) {
    Band band;
    band.firstRow = rows->rowsRead();
    // Sized for a full band, though the last may be shorter: 300 rows in bands of 128 come as 128,
    // 128 and 44.
    band.pixels.resize(stride * static_cast<size_t>(m_RowsPerBand));
    band.rows = rows->read(band.pixels.data(), m_RowsPerBand);
    if (band.rows == 0 || rows->failed()) return finish(true);
    if (m_Format == Format::RGB565) {
      toRGB565(band.pixels.data(), rows->width(), band.rows, below, next);
      band.pixels.resize(stride / 2 * static_cast<size_t>(band.rows));
      band.pixels.shrink_to_fit();
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The finished band is held outside the queue meanwhile, so with m_BandsAhead 2 a third one
    // exists in the worker's hands.
    m_Changed.wait(lock, [&] { return m_Stop || static_cast<int>(m_Ready.size()) < m_BandsAhead; });
    // Leaves without finish: only the destructor sets m_Stop, and it waits for the thread itself,
    // not for m_WorkerDone.
    if (m_Stop) return;
    m_Ready.push_back(std::move(band));
    m_Changed.notify_all();
  }
  finish(false);
}

void BandedTextureLoad::upload(const Band& band) {
  GLint previous = 0, unpack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  // Rows are packed without gaps: 3 pixels of RGB565 take 6 bytes, where an alignment of 4 would
  // make GL skip 2 more.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!m_Texture.name) {
    m_Texture.name = TextureLoader::createLinearTexture();
    // The size is read without the lock: decode wrote it before queuing the first band and does
    // not change it afterwards.
    m_Texture.width = m_Width;
    m_Texture.height = m_Height;
    if (m_Format == Format::RGB565)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, m_Width, m_Height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glBindTexture(GL_TEXTURE_2D, m_Texture.name);
  }
  if (m_Format == Format::RGB565)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, band.firstRow, m_Width, band.rows, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                    band.pixels.data());
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, band.firstRow, m_Width, band.rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    band.pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  m_RowsUploaded = band.firstRow + band.rows;
}

BandedTextureLoad::State BandedTextureLoad::pump(bool wait) {
  while (m_State == State::Loading) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (wait) m_Changed.wait(lock, [&] { return !m_Ready.empty() || m_WorkerDone; });
    // The queue is looked at before m_WorkerDone, so bands queued just before the worker ended are
    // still uploaded.
    if (m_Ready.empty()) {
      if (m_WorkerDone) {
        m_State = !m_WorkerFailed && m_SizeKnown && m_RowsUploaded == m_Height ? State::Done : State::Failed;
        if (m_State == State::Failed && m_Texture.name) {
          glDeleteTextures(1, &m_Texture.name);
          m_Texture = {};
        }
      }
      if (!wait) break;
      continue;
    }
    Band band = std::move(m_Ready.front());
    m_Ready.pop_front();
    // Let go before the GL calls, so the worker can queue its next band during the upload; the
    // notify tells it there is room.
    lock.unlock();
    m_Changed.notify_all();
    upload(band);
  }
  return m_State;
}

std::optional<TextureInfo> BandedTextureLoad::take() {
  if (m_State != State::Done || m_Taken) return std::nullopt;
  // From here the destructor leaves the texture alone, and a second call answers nothing.
  m_Taken = true;
  return m_Texture;
}

}  // namespace ov
