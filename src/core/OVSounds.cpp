/*
 * Registers two fixed tables of sound files when the object is built and plays them by index
 * afterwards. The constructor passes each name to addSFX, which finds the resource, registers it
 * with the shared player and keeps the returned id in the slot. Playing goes from index to slot to
 * id, where 0 means silence.
 */
#include "core/OVSounds.h"

#include <cstdlib>
#include <memory>

#include "core/OVPrefs.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/media/SoundPlayer.h"

namespace {

// The position of a name is the index callers pass, so reordering changes which sound they hear.
// The constructor's loop over this table has no null check, so each of the 13 slots needs a name.
constexpr const char* kBeepFiles[OVSounds::kBeepCount] = {"cursor", "cursor1", "planbeep", "blip_1",   "boing",
                                                          "next2",  "plink",   "werp",     "shrtbeep", "bleeps",
                                                          "werb",   "star1",   "enter"};
// Slot 7 of the misc table stays empty.
constexpr const char* kMiscFiles[OVSounds::kMiscCount] = {"servo", "sipdot", "sparkles", "servo2",
                                                          "zoom1", "harp",   "stop",     nullptr,
                                                          "next",  "chops",  "whirbuz",  "window_slide2"};

}  // namespace

OVSounds& OVSounds::getObject() { return ov::Singleton<OVSounds>::get(); }

void OVSounds::resetForTesting() { ov::Singleton<OVSounds>::reset(); }

OVSounds::OVSounds() {
  // Other parts of the program draw from the process-wide generator.
  std::srand(static_cast<unsigned>(ov::Clock::current().wallTime()));
  for (int i = 0; i < kBeepCount; ++i) addSFX(m_Beeps, kBeepCount, kBeepFiles[i], i);
  for (int i = 0; i < kMiscCount; ++i)
    if (kMiscFiles[i]) addSFX(m_MiscSFX, kMiscCount, kMiscFiles[i], i);
}

void OVSounds::addSFX(uint32_t* table, int tableSize, const std::string& file, int index) {
  if (index < 0 || index >= tableSize) return;
  const std::string path = ov::Paths::resourcePath(file, "wav");
  if (path.empty()) {
    // A missing sound costs its slot, not the program.
    OV_LOG_WARN("sound %s.wav is not among the built-in files; its slot stays silent", file.c_str());
    return;
  }
  // An id of 0 is a failed registration; the slot then keeps what it held, which is 0 during
  // construction.
  if (uint32_t id = ov::SoundPlayer::shared().registerSound(path)) table[index] = id;
}

void OVSounds::play(uint32_t id) {
  // The preference is read at each call, so switching it takes effect with the next sound.
  if (id == 0 || !OVPrefs::getObject().isOn(OVPrefFlag::SoundEffects)) return;
  ov::SoundPlayer::shared().play(id, [] { OV_LOG_DEBUG("Playing system sound\n"); });
}

void OVSounds::playBeep(int index) { play(beepSlot(index)); }

void OVSounds::playMisc(int index) { play(miscSlot(index)); }

void OVSounds::bounce(int) { ov::SoundPlayer::shared().impact(); }
