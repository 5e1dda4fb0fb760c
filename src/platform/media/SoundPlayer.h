#pragma once
// Short interface sounds: WAV files loaded once and played through SDL audio,
// mixed so that they may overlap. Without an audio device, or with output
// switched off (headless runs, tests), every play is silent; a recorder hears
// every play and impact either way. Main thread only, except the mixing.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ov {

class SoundPlayer {
 public:
  using SoundID = uint32_t;  // 0: no sound

  struct Event {
    enum class Kind { Sound, Impact } kind = Kind::Sound;
    SoundID id = 0;
    std::string path;  // of the sound
  };

  static SoundPlayer& shared();
  // Forgets sounds, recorder and output state (tests).
  static void resetForTesting();

  SoundPlayer();
  ~SoundPlayer();

  // Loads a WAV file; 0 when it is missing or not a WAV SDL can read.
  SoundID registerSound(const std::string& path);
  // Plays a registered sound; 0 and unknown ids play nothing. The completion
  // runs on the main loop once a sound that was heard has played.
  void play(SoundID id, std::function<void()> completed = {});
  // The tap a phone would give; there is nothing to feel here, so it is only
  // told to the recorder.
  void impact();
  // Switches output; off, plays are silent (the recorder still hears them).
  void setOutputEnabled(bool on);
  bool isOutputEnabled() const { return m_OutputEnabled; }
  void setRecorder(std::function<void(const Event&)> recorder) { m_Recorder = std::move(recorder); }
  // Seconds a registered sound lasts (0 for none).
  double duration(SoundID id) const;

 private:
  struct Sound {
    std::string path;
    std::shared_ptr<const std::vector<int16_t>> samples;  // mono, at the output rate
  };
  struct Voice {
    std::shared_ptr<const std::vector<int16_t>> samples;
    size_t position = 0;
  };
  bool openOutput();
  static void mixCallback(void* self, uint8_t* stream, int length);

  std::vector<Sound> m_Sounds;
  std::function<void(const Event&)> m_Recorder;
  bool m_OutputEnabled = true;
  bool m_OutputFailed = false;
  uint32_t m_Device = 0;
  std::mutex m_VoicesLock;
  std::vector<Voice> m_Voices;
};

}  // namespace ov
