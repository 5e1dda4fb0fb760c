#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/SoundPlayer.h"
#include "support/TestSupport.h"

TEST(SoundPlayer, RegistersReadableWavsAndRefusesTheRest) {
  ov::SoundPlayer player;
  player.setOutputEnabled(false);
  std::vector<ov::SoundPlayer::Event> events;
  player.setRecorder([&](const ov::SoundPlayer::Event& e) { events.push_back(e); });

  const std::string dir = ovtest::makeTempDir("snd");
  std::ofstream(dir + "/text.wav") << "not a sound";
  EXPECT_EQ(player.registerSound(dir + "/text.wav"), 0u);
  EXPECT_EQ(player.registerSound(dir + "/absent.wav"), 0u);
  EXPECT_EQ(player.registerSound(""), 0u);

  const std::string plink = ov::Paths::resourcePath("plink", "wav");
  ASSERT_FALSE(plink.empty());
  const auto id = player.registerSound(plink);
  ASSERT_NE(id, 0u);
  EXPECT_NEAR(player.duration(id), 0.25, 0.01);
  player.play(id);
  player.play(0);
  player.play(id + 7);
  player.impact();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].path, plink);
  EXPECT_EQ(events[1].kind, ov::SoundPlayer::Event::Kind::Impact);
}

// With SDL's silent dummy device the whole output path runs: the device
// opens, the sound is mixed, and the completion comes once it has played.
TEST(SoundPlayer, PlaysThroughADeviceAndReportsCompletion) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ov::SoundPlayer player;
  const auto id = player.registerSound(ov::Paths::resourcePath("sipdot", "wav"));
  ASSERT_NE(id, 0u);
  bool done = false;
  player.play(id, [&] { done = true; });
  for (int i = 0; i < 200 && !done; ++i) {
    ov::RunLoop::main().runOnce();
    ov::RunLoop::main().waitForWork(0.005);
  }
  EXPECT_TRUE(done);
  unsetenv("SDL_AUDIODRIVER");
}
