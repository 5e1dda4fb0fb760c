#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/OVShellOptions.h"
#include "platform/media/Image.h"
#include "support/TestSupport.h"

TEST(ShellOptions, ParsesTheCommandLineAndRejectsMistakes) {
  std::string error;
  auto o = OVShellOptions::parse({"--headless", "--frames", "3", "--size", "200x100", "--device", "phone"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 3);
  EXPECT_EQ(o->width, 200);
  EXPECT_EQ(o->height, 100);
  EXPECT_TRUE(o->phone);

  auto phone = OVShellOptions::parse({"--device", "phone"}, error);
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->width, 375);
  EXPECT_EQ(phone->height, 667);

  auto url = OVShellOptions::parse({"orvane://commandURL?year=2024"}, error);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->commandURL, "orvane://commandURL?year=2024");

  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "0"}, {"--frames", "x"}, {"--size", "10x"}, {"--size", "9000x20"},
           {"--device", "watch"}, {"--bogus"}, {"--headless", "stray"}}) {
    error.clear();
    EXPECT_FALSE(OVShellOptions::parse(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

// The real program, headless: it draws, writes the last frame, and ends
// normally with what a quit saves.
TEST(ShellHeadless, DrawsClearsToTheSkyBackgroundAndSavesOnExit) {
  std::string home = ovtest::makeTempDir("shell");
  std::string png = home + "/sky.png";
  std::string cmd = std::string("env XDG_DATA_HOME=") + home + "/data XDG_CONFIG_HOME=" + home + "/config " +
                    OV_ORVANE_BINARY + " --headless --frames 3 --size 64x48 --snapshot " + png + " >" + home +
                    "/out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto image = ov::Image::load(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 48);
  const uint8_t* p = image->pixel(32, 24);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 255);
  EXPECT_TRUE(std::filesystem::exists(home + "/data/orvane/defaultPrefs.plist"));
}
