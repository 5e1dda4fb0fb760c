#pragma once
// A large picture file made into a texture without ever holding the decoded
// picture whole next to GL's own copy: a worker thread decodes it a band of
// rows at a time (ImageRows) and the GL thread uploads each band into the
// texture as it comes (glTexSubImage2D). The worker stays at most a few bands
// ahead; ending the load early stops it. The texture is TextureLoader's kind
// (linear filters, clamped edges, no mipmaps), the file's top row at t = 0,
// RGBA (4 bytes a pixel) or, for an opaque picture, RGB 5-6-5 (2 bytes a
// pixel: the worker spreads each pixel's rounding error over its neighbours,
// Floyd-Steinberg across the bands, so smooth gradients show no steps).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/TextureLoader.h"

namespace ov {

class BandedTextureLoad {
 public:
  enum class State { Loading, Done, Failed };
  enum class Format { RGBA, RGB565 };

  // Starts decoding at once. rowsPerBand and bandsAhead bound the memory the
  // decoded bands take: at most bandsAhead bands of rowsPerBand rows wait.
  explicit BandedTextureLoad(std::string path, int rowsPerBand = 128, int bandsAhead = 2, Format format = Format::RGBA);
  // Stops the worker and deletes a texture nobody took; GL context current.
  ~BandedTextureLoad();
  BandedTextureLoad(const BandedTextureLoad&) = delete;
  BandedTextureLoad& operator=(const BandedTextureLoad&) = delete;

  // GL thread: uploads the bands decoded so far, or all of them when `wait`
  // (blocking until the worker ends). Done once every row is in the texture;
  // Failed for a missing, unreadable or damaged file (no texture is left).
  // The binding of the active unit and the unpack alignment are kept.
  State pump(bool wait);
  // The finished texture, once Done; the caller owns it from then on.
  std::optional<TextureInfo> take();

 private:
  struct Band {
    std::vector<uint8_t> pixels;
    int firstRow = 0, rows = 0;
  };
  void decode(std::string path);
  void upload(const Band& band);

  const Format m_Format;
  const int m_RowsPerBand, m_BandsAhead;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<Band> m_Ready;  // decoded, not yet uploaded
  int m_Width = 0, m_Height = 0;
  bool m_SizeKnown = false, m_WorkerDone = false, m_WorkerFailed = false, m_Stop = false;

  State m_State = State::Loading;
  int m_RowsUploaded = 0;
  TextureInfo m_Texture;
  bool m_Taken = false;
  std::thread m_Worker;  // last: it starts once everything above is made
};

}  // namespace ov
