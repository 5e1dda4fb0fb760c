#include <filesystem>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/OVSounds.h"
#include "platform/media/SoundPlayer.h"

namespace {

class SoundsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    OVSounds::resetForTesting();
    ov::SoundPlayer::resetForTesting();
    ov::SoundPlayer::shared().setOutputEnabled(false);
    ov::SoundPlayer::shared().setRecorder([this](const ov::SoundPlayer::Event& e) {
      heard.push_back(e.kind == ov::SoundPlayer::Event::Kind::Impact ? "impact"
                                                                     : std::filesystem::path(e.path).stem().string());
    });
  }
  void TearDown() override {
    OVSounds::resetForTesting();
    ov::SoundPlayer::resetForTesting();
    CoreTest::TearDown();
  }
  std::vector<std::string> heard;
};

}  // namespace

TEST_F(SoundsTest, EveryBuiltInSoundIsRegisteredInItsSlot) {
  const char* beeps[] = {"cursor", "cursor1",  "planbeep", "blip_1", "boing", "next2", "plink",
                         "werp",   "shrtbeep", "bleeps",   "werb",   "star1", "enter"};
  const char* misc[] = {"servo", "sipdot", "sparkles", "servo2", "zoom1",   "harp",
                        "stop",  "",       "next",     "chops",  "whirbuz", "window_slide2"};
  prefs().turnOn(OVPrefFlag::SoundEffects);
  auto& s = OVSounds::getObject();
  for (int i = 0; i < OVSounds::kBeepCount; ++i) {
    EXPECT_NE(s.beepSlot(i), 0u) << beeps[i];
    s.playBeep(i);
  }
  for (int i = 0; i < OVSounds::kMiscCount; ++i) s.playMisc(i);
  std::vector<std::string> expected(std::begin(beeps), std::end(beeps));
  for (const char* m : misc)
    if (*m) expected.push_back(m);
  EXPECT_EQ(heard, expected) << "misc 7 is the empty slot";
  for (int i = 0; i < OVSounds::kBeepCount; ++i)
    EXPECT_LT(ov::SoundPlayer::shared().duration(s.beepSlot(i)), 1.0) << "short sounds";
}

TEST_F(SoundsTest, TheSoundPreferenceGatesSoundsButNotTheTap) {
  auto& s = OVSounds::getObject();
  prefs().turnOff(OVPrefFlag::SoundEffects);
  s.playBeep(6);
  s.playMisc(8);
  s.bounce(0);
  EXPECT_EQ(heard, std::vector<std::string>{"impact"});
  prefs().turnOn(OVPrefFlag::SoundEffects);
  s.playBeep(6);
  s.playMisc(8);
  EXPECT_EQ(heard, (std::vector<std::string>{"impact", "plink", "next"}));
}

TEST_F(SoundsTest, IndicesOutsideTheTablesPlayNothing) {
  prefs().turnOn(OVPrefFlag::SoundEffects);
  auto& s = OVSounds::getObject();
  for (int i : {-1, 13, 1000}) s.playBeep(i);
  for (int i : {-5, 7, 12, 13}) s.playMisc(i);
  EXPECT_TRUE(heard.empty());
}

TEST_F(SoundsTest, AMissingSoundFileLeavesItsSlotSilent) {
  auto& s = OVSounds::getObject();
  uint32_t table[3] = {0, 0, 0};
  s.addSFX(table, 3, "no_such_sound", 1);
  EXPECT_EQ(table[1], 0u);
  s.addSFX(table, 3, "plink", 5);  // beyond the table: ignored
  s.addSFX(table, 3, "plink", 2);
  EXPECT_NE(table[2], 0u);
}
