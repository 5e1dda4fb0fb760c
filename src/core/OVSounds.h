#pragma once
// The interface's short sounds, played by index from two tables while the
// sound preference (flag 79) is on, and the haptic tap. Main thread only.

#include <cstdint>
#include <string>

class OVSounds {
 public:
  static constexpr int kBeepCount = 13;
  static constexpr int kMiscCount = 12;

  static OVSounds& getObject();
  static void resetForTesting();

  OVSounds();

  // Registers the named "wav" resource into a slot of a table; a file that is
  // missing or unreadable leaves the slot silent.
  void addSFX(uint32_t* table, int tableSize, const std::string& file, int index);
  // Indices outside the tables, empty slots and flag 79 off play nothing.
  void playBeep(int index);
  void playMisc(int index);
  // One haptic tap, whatever the sound preference says.
  void bounce(int unused);

  uint32_t beepSlot(int i) const { return i >= 0 && i < kBeepCount ? m_Beeps[i] : 0; }
  uint32_t miscSlot(int i) const { return i >= 0 && i < kMiscCount ? m_MiscSFX[i] : 0; }

 private:
  void play(uint32_t id);
  uint32_t m_Beeps[kBeepCount] = {};
  uint32_t m_MiscSFX[kMiscCount] = {};
};
