#include "platform/media/SoundPlayer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"

namespace ov {

namespace {
constexpr int kRate = 22050;

}  // namespace

SoundPlayer& SoundPlayer::shared() { return Singleton<SoundPlayer>::get(); }

void SoundPlayer::resetForTesting() { Singleton<SoundPlayer>::reset(); }

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() {
  if (m_Device) {
    SDL_CloseAudioDevice(m_Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

SoundPlayer::SoundID SoundPlayer::registerSound(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  SDL_AudioSpec wave;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wave, &buffer, &length)) {
    OV_LOG_WARN("sound %s cannot be read: %s", path.c_str(), SDL_GetError());
    return 0;
  }
  // Everything is kept as 16-bit mono at the output rate, ready to mix.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, 1, kRate) < 0) {
    OV_LOG_WARN("sound %s has a format that cannot be converted", path.c_str());
    SDL_FreeWAV(buffer);
    return 0;
  }
  std::vector<uint8_t> work(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
  std::copy(buffer, buffer + length, work.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return 0;
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  auto samples = std::make_shared<std::vector<int16_t>>(static_cast<size_t>(bytes) / 2);
  std::memcpy(samples->data(), work.data(), samples->size() * 2);
  m_Sounds.push_back({path, samples});
  return static_cast<SoundID>(m_Sounds.size());
}

double SoundPlayer::duration(SoundID id) const {
  if (id == 0 || id > m_Sounds.size()) return 0;
  return static_cast<double>(m_Sounds[id - 1].samples->size()) / kRate;
}

void SoundPlayer::setOutputEnabled(bool on) { m_OutputEnabled = on; }

bool SoundPlayer::openOutput() {
  if (m_Device) return true;
  if (m_OutputFailed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    OV_LOG_INFO("no audio: %s; sounds are silent", SDL_GetError());
    m_OutputFailed = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SoundPlayer::mixCallback;
  want.userdata = this;
  m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!m_Device) {
    OV_LOG_INFO("no audio device: %s; sounds are silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_OutputFailed = true;
    return false;
  }
  SDL_PauseAudioDevice(m_Device, 0);
  return true;
}

void SoundPlayer::mixCallback(void* self, uint8_t* stream, int length) {
  auto* p = static_cast<SoundPlayer*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t n = static_cast<size_t>(length) / 2;
  std::vector<int32_t> acc(n, 0);
  {
    std::lock_guard<std::mutex> guard(p->m_VoicesLock);
    for (auto& v : p->m_Voices) {
      const size_t left = v.samples->size() - v.position;
      const size_t take = std::min(left, n);
      for (size_t i = 0; i < take; ++i) acc[i] += (*v.samples)[v.position + i];
      v.position += take;
    }
    p->m_Voices.erase(std::remove_if(p->m_Voices.begin(), p->m_Voices.end(),
                                     [](const Voice& v) { return v.position >= v.samples->size(); }),
                      p->m_Voices.end());
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

void SoundPlayer::play(SoundID id, std::function<void()> completed) {
  if (id == 0 || id > m_Sounds.size()) return;
  const Sound& s = m_Sounds[id - 1];
  if (m_Recorder) m_Recorder({Event::Kind::Sound, id, s.path});
  if (!m_OutputEnabled || !openOutput()) return;
  {
    std::lock_guard<std::mutex> guard(m_VoicesLock);
    m_Voices.push_back({s.samples, 0});
  }
  if (completed)
    RunLoop::main().scheduleTimer(duration(id), false, [completed = std::move(completed)](Timer&) { completed(); });
}

void SoundPlayer::impact() {
  if (m_Recorder) m_Recorder({Event::Kind::Impact, 0, {}});
}

}  // namespace ov
