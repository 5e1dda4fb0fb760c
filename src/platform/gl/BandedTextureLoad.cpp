#include "platform/gl/BandedTextureLoad.h"

#include <GLES3/gl3.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/media/Image.h"

namespace ov {

BandedTextureLoad::BandedTextureLoad(std::string path, int rowsPerBand, int bandsAhead)
    : m_RowsPerBand(rowsPerBand > 0 ? rowsPerBand : 1), m_BandsAhead(bandsAhead > 0 ? bandsAhead : 1) {
  m_Worker = std::thread([this, path = std::move(path)]() mutable { decode(std::move(path)); });
}

BandedTextureLoad::~BandedTextureLoad() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stop = true;
  }
  m_Changed.notify_all();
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
  while (rows->rowsRead() < rows->height()) {
    Band band;
    band.firstRow = rows->rowsRead();
    band.pixels.resize(stride * static_cast<size_t>(m_RowsPerBand));
    band.rows = rows->read(band.pixels.data(), m_RowsPerBand);
    if (band.rows == 0 || rows->failed()) return finish(true);
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Stop || static_cast<int>(m_Ready.size()) < m_BandsAhead; });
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
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!m_Texture.name) {
    m_Texture.name = TextureLoader::createLinearTexture();
    m_Texture.width = m_Width;
    m_Texture.height = m_Height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glBindTexture(GL_TEXTURE_2D, m_Texture.name);
  }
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
    lock.unlock();
    m_Changed.notify_all();
    upload(band);
  }
  return m_State;
}

std::optional<TextureInfo> BandedTextureLoad::take() {
  if (m_State != State::Done || m_Taken) return std::nullopt;
  m_Taken = true;
  return m_Texture;
}

}  // namespace ov
