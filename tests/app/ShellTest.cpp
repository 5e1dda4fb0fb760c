#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ShellHarness.h"
#include "app/OVShellOptions.h"
#include "astro/OVPrecession.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLMarkerManager.h"
#include "layers/CGLStarEngine.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/media/Image.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVSkyviewES2.h"
#include "solar3d/CGLAtmoPlanetVR.h"
#include "solar3d/CGLEarthVR.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLShadowManager.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "support/SettingsConditions.h"
#include "support/ProgramEnvironment.h"
#include "support/StartedBefore.h"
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

  auto help = OVShellOptions::parse({"--headless", "--help"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);

  auto url = OVShellOptions::parse({"orvane://commandURL?year=2024"}, error);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->commandURL, "orvane://commandURL?year=2024");
  auto last = OVShellOptions::parse({"--headless", "--frames", "3", "orvane://commandURL?class=4"}, error);
  ASSERT_TRUE(last) << error;
  EXPECT_EQ(last->commandURL, "orvane://commandURL?class=4");
  EXPECT_EQ(last->frames, 3);

  // clang-format off
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "0"}, {"--frames", "x"}, {"--frames", "99999999999999999999"},
           {"--size", "99999999999999999999x100"}, {"--size", "10x"}, {"--size", "9000x20"},
           {"--device", "watch"}, {"--bogus"}, {"--headless", "stray"},
           {"orvane://commandURL?a=1", "orvane://commandURL?b=2"}}) {
    // clang-format on
    error.clear();
    EXPECT_FALSE(OVShellOptions::parse(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

namespace {

// Runs the real program headless in its own user folders (a command URL
// first when given); answers its snapshot. What it printed is in out.txt.
std::optional<ov::Image> runHeadless(const std::string& home, int frames, const std::string& size,
                                     const std::string& commandURL = {}) {
  std::string png = home + "/sky.png";
  // No system bus: the machine has no location service. A run that hangs
  // is ended (and fails) after two minutes.
  std::string cmd = std::string("timeout -s KILL 120 env DBUS_SYSTEM_BUS_ADDRESS=unix:path=") + home +
                    "/no-bus XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " + OV_ORVANE_BINARY +
                    (commandURL.empty() ? "" : " '" + commandURL + "'") + " --headless --frames " +
                    std::to_string(frames) + " --size " + size + " --snapshot " + png + " >" + home + "/out.txt 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  return ov::Image::load(png);
}

// The sky at a fixed moment (the north point of Greenwich's horizon, where
// the first start looks, far from the Milky Way), so that two runs draw the
// same sky.
constexpr const char* kFixedMoment = "orvane://commandURL?year=2024&month=9&day=21&hour=1&min=0&GMT=1";

// Whether a pixel is sky without anything bright on it.
bool dark(const uint8_t* p) { return p[0] + p[1] + p[2] < 60; }

// The mean difference of R, G and B between two pictures over a square
// around a pixel.
double meanDifferenceAround(const ov::Image& a, const ov::Image& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]);
  return sum / (3 * n);
}

// The median of the sums of R, G and B over a square around a pixel.
int medianAround(const ov::Image& image, int cx, int cy, int half) {
  std::vector<int> sums;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      const uint8_t* p = image.pixel(x, y);
      sums.push_back(p[0] + p[1] + p[2]);
    }
  std::nth_element(sums.begin(), sums.begin() + sums.size() / 2, sums.end());
  return sums[sums.size() / 2];
}

// The sky is clear of the splash from this frame on.
constexpr int kSkyFrame = 61;

// The user folders of a program that started before, whose stored settings
// keep the sky dark: no lines, grids, ground, airglow, lens flare, enhanced
// Milky Way or interface. Answers the home.
std::string homeWithDarkSky() {
  return ovtest::startedBeforeFolders({OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator,
                                       OVPrefFlag::SkyGrid, OVPrefFlag::Meridian, OVPrefFlag::Horizon,
                                       OVPrefFlag::CelestialGrid, OVPrefFlag::Ground, OVPrefFlag::Crosshair,
                                       OVPrefFlag::LensFlare, OVPrefFlag::TimeStrip, OVPrefFlag::CompassDial,
                                       OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow});
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real program, headless, drawing until it is told to end, in the
// user's folders under `home`, its output in `out`; its process id (below
// zero when it could not be started).
pid_t startLongHeadlessRun(const std::string& home, const std::string& out) {
  // Everything the child needs is made before the fork.
  const std::string binary = OV_ORVANE_BINARY;
  std::vector<std::string> envText = ovtest::programEnvironment(home);
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  std::string a0 = binary, a1 = "--headless", a2 = "--frames", a3 = "1000000", a4 = "--size", a5 = "320x240";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execve(binary.c_str(), argv, env.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace

// The real program, headless: it draws, writes the last frame, and ends
// normally with what a quit saves.
TEST(ShellHeadless, DrawsClearsToTheSkyBackgroundAndSavesOnExit) {
  std::string home = homeWithDarkSky();
  auto image = runHeadless(home, kSkyFrame, "320x240", kFixedMoment);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 240);
  // Mostly dark sky between the stars, and opaque everywhere (the
  // labels' blending leaves other alpha in the drawable).
  int background = 0, opaque = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->pixel(x, y);
      background += dark(p);
      opaque += p[3] == 255;
    }
  EXPECT_GT(background, 320 * 240 / 2);
  EXPECT_EQ(opaque, 320 * 240);
  EXPECT_TRUE(std::filesystem::exists(home + "/data/orvane/defaultPrefs.plist"));
  // It went through the launch step, which counts the launches.
  EXPECT_EQ(ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber"), 1);
  ASSERT_TRUE(runHeadless(home, 1, "64x48"));
  EXPECT_EQ(ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber"), 2);
}

// A start notes the pictures it decoded up to its first sky frame (the
// fonts' atlases among them) in the user's folder, and the next start decodes
// those ahead while it makes its GL context: its sky is the same picture,
// pixel for pixel, in a wide window and a phone's, and a damaged list is only
// a slower start.
TEST(ShellHeadless, TheNextStartDecodesAheadThePicturesOfTheFirstSkyFrameAndDrawsTheSame) {
  for (const char* size : {"1024x768", "375x667"}) {
    SCOPED_TRACE(size);
    const std::string home = ovtest::startedBeforeFolders();
    const std::string list = home + "/data/orvane/start-pictures.list";
    // The folders' first start asks about the tutorial; the later ones are alike.
    ASSERT_TRUE(runHeadless(home, kSkyFrame, size, kFixedMoment));
    ASSERT_TRUE(std::filesystem::remove(list));
    const auto cold = runHeadless(home, kSkyFrame, size, kFixedMoment);
    ASSERT_TRUE(cold);
    const std::string noted = readText(list);
    for (const char* atlas : {"/fonts/Helvetica.32.png", "/fonts/Helvetica.Neue.Light.48.png"})
      EXPECT_NE(noted.find(atlas), std::string::npos) << atlas << " in\n" << noted;
    const auto warm = runHeadless(home, kSkyFrame, size, kFixedMoment);
    ASSERT_TRUE(warm);
    EXPECT_EQ(readText(list), noted);
    ASSERT_EQ(warm->pixels.size(), cold->pixels.size());
    EXPECT_TRUE(warm->pixels == cold->pixels);
    if (std::string_view(size) != "375x667") continue;
    std::ofstream(list) << std::string(100, '\0') << "\nrelative/path.png\n/no/such/picture.png\n" << noted;
    const auto damaged = runHeadless(home, kSkyFrame, size, kFixedMoment);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->pixels == cold->pixels);
    EXPECT_EQ(readText(list), noted);
  }
}

namespace {

// The shapes a start is drawn in: a tablet's window and a portrait phone.
struct StartShape {
  int width, height;
  bool phone;
};
constexpr StartShape kStartShapes[] = {{1024, 768, false}, {390, 844, true}};

// Whether two pictures of the screen are the same pixel for pixel below the
// top bar (which shows the wall clock's time, not the sky's).
bool sameBelowTheTopBar(const ov::Image& a, const ov::Image& b) {
  constexpr int kTopBar = 60;
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
  const size_t from = static_cast<size_t>(kTopBar) * static_cast<size_t>(a.width) * 4;
  return std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(from), a.pixels.end(),
                    b.pixels.begin() + static_cast<std::ptrdiff_t>(from));
}

// Whether the layers made at start exist, with what their first frame on
// the ground makes on first use: the markers' reference layers and the
// Moon's feature labels.
bool layersMadeAtStartExist() {
  const CGLSolarSystemVR* scene = CGLSolarSystemVR::getObject(false);
  const auto* earth = scene ? dynamic_cast<const CGLEarthVR*>(scene->m_Earth) : nullptr;
  return CGLStarEngine::getObject(false) && CGLMarkerManager::getObject(false) && earth && earth->getMoon() &&
         earth->getMoon()->craters() && CGLShadowManager::getObject(false);
}

// Turns a shell that launches after the splash, a frame a turn, until the
// launch step has made the sky view (at most three seconds of frames).
bool turnsUntilTheSky(ShellHarness& shell) {
  for (int turn = 0; turn < 180 && !OVSkyviewES2::exists(); ++turn) shell.frames(1);
  return OVSkyviewES2::exists();
}

}  // namespace

// A window's start makes the sky layers made at start while the splash
// shows and the launch step waits for its timer: the splash's first frame
// comes before any of them, and the sky's first frames are those of a start
// whose launch step made them.
TEST(ShellHeadless, TheLayersMadeAtStartAreMadeWhileTheSplashShowsAndDrawTheSameSky) {
  for (const StartShape& shape : kStartShapes) {
    SCOPED_TRACE(shape.phone ? "phone" : "tablet");
    // The first sky frame and the one half a second later, as the sky fades in.
    auto skyFrames = [&](bool ahead) {
      std::vector<ov::Image> pictures;
      ShellHarness shell(shape.width, shape.height, kFixedMoment, shape.phone);
      shell.keepSplash();
      shell.shell().launchAfterTheSplashForTesting();
      if (!shell.start()) return pictures;
      if (!ahead)
        for (OVSkyLayerSlot slot : {OVSkyLayerSlot::StarEngine, OVSkyLayerSlot::Markers, OVSkyLayerSlot::SolarSystem,
                                    OVSkyLayerSlot::ShadowMap})
          OVSkyLayers::registerAhead(slot, nullptr);
      shell.frames(1);
      EXPECT_FALSE(OVSkyviewES2::exists());
      EXPECT_EQ(CGLStarEngine::getObject(false), nullptr);
      shell.frames(4);
      EXPECT_FALSE(OVSkyviewES2::exists());
      EXPECT_EQ(layersMadeAtStartExist(), ahead);
      if (!turnsUntilTheSky(shell)) return pictures;
      pictures.push_back(shell.picture());
      shell.frames(30);
      pictures.push_back(shell.picture());
      return pictures;
    };
    const std::vector<ov::Image> made = skyFrames(false);
    const std::vector<ov::Image> ahead = skyFrames(true);
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(ahead.size(), 2u);
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(sameBelowTheTopBar(ahead[i], made[i]));
    }
  }
}

// A window keeps the last sky and the last screen it drew; it makes them, at
// the window's size, while the splash shows instead of in the first sky
// frame, and keeps nothing in them yet: the sky's first frames, and one
// after parts were drawn alone (the time strip's rings), are those of a
// window that made them then. A quit while the splash shows after they were made ends as any does.
TEST(ShellHeadless, AWindowsKeptPicturesAreMadeWhileTheSplashShowsAndTheSkyShowsAsBefore) {
  for (const StartShape& shape : kStartShapes) {
    SCOPED_TRACE(shape.phone ? "phone" : "tablet");
    auto skyFrames = [&](bool ahead, bool quit) {
      std::vector<ov::Image> pictures;
      ShellHarness shell(shape.width, shape.height, kFixedMoment, shape.phone);
      shell.keepSplash();
      shell.showTimeStrip();
      shell.showToolbar();
      shell.shell().launchAfterTheSplashForTesting();
      shell.shell().drawLikeAWindowForTesting();
      if (!ahead) shell.shell().keepPicturesOnlyFromTheSkyForTesting();
      if (!shell.start()) return pictures;
      shell.frames(1);
      EXPECT_FALSE(shell.shell().keptPicturesMade()) << "before the splash's first frame";
      shell.frames(8);
      EXPECT_FALSE(OVSkyviewES2::exists());
      EXPECT_EQ(shell.shell().keptPicturesMade(), ahead);
      if (quit) {
        shell.queue(ov::SurfaceEvent::Kind::Quit, {});
        EXPECT_FALSE(shell.shell().turn());
        return pictures;
      }
      if (!turnsUntilTheSky(shell)) return pictures;
      pictures.push_back(shell.picture());
      shell.frames(30);
      pictures.push_back(shell.picture());
      // Once the sky has faded in, the rings' steps are drawn alone.
      shell.frames(150);
      pictures.push_back(shell.picture());
      EXPECT_GT(shell.shell().partialFrameCount(), 0) << "no part was drawn alone";
      return pictures;
    };
    const std::vector<ov::Image> made = skyFrames(false, false);
    const std::vector<ov::Image> ahead = skyFrames(true, false);
    ASSERT_EQ(made.size(), 3u);
    ASSERT_EQ(ahead.size(), 3u);
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(sameBelowTheTopBar(ahead[i], made[i]));
    }
    skyFrames(true, true);
  }
}

// A quit while the splash still shows, after the layers made at start were
// made ahead (no sky view yet), ends as any quit does, and the next start
// in the same process makes them again and draws the sky.
TEST(ShellHeadless, AQuitWhileTheSplashShowsAfterTheLayersWereMadeAheadEndsCleanly) {
  {
    ShellHarness shell(1024, 768);
    shell.keepSplash();
    shell.shell().launchAfterTheSplashForTesting();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    ASSERT_TRUE(layersMadeAtStartExist());
    ASSERT_FALSE(OVSkyviewES2::exists());
    shell.queue(ov::SurfaceEvent::Kind::Quit, {});
    EXPECT_FALSE(shell.shell().turn());
  }
  EXPECT_FALSE(layersMadeAtStartExist());
  ShellHarness again(390, 844, kFixedMoment, true);
  again.keepSplash();
  again.shell().launchAfterTheSplashForTesting();
  ASSERT_TRUE(again.start());
  again.frames(5);
  EXPECT_TRUE(layersMadeAtStartExist());
  ASSERT_TRUE(turnsUntilTheSky(again));
  again.frames(60);
  // Stars: bright pixels in the sky's upper half.
  const ov::Image sky = again.picture();
  int bright = 0;
  for (int y = 100; y < 400; ++y)
    for (int x = 0; x < 390; ++x) bright += sky.pixel(x, y)[0] + sky.pixel(x, y)[1] + sky.pixel(x, y)[2] > 300;
  EXPECT_GT(bright, 20);
}

// A damaged settings file does not stop the program: it starts with the
// defaults and says so in a themed alert over the sky.
TEST(ShellHeadless, ADamagedSettingsFileIsReportedInAnAlert) {
  // The sky's frame at that moment, from settings damaged or not; the
  // damaged settings' flag 128 is lost with them, so the What's Up chart
  // opens at launch in both.
  auto skyFrame = [](bool damaged, std::string& home) -> std::optional<ov::Image> {
    ShellHarness shell(400, 300, kFixedMoment);
    home = shell.home();
    if (damaged)
      std::ofstream(home + "/data/orvane/defaultPrefs.plist") << "garbage";
    else
      ovtest::storeFlags({OVPrefFlag::ObservatoryDisplayFirst});
    if (!shell.start()) return std::nullopt;
    shell.frames(kSkyFrame - ShellHarness::kSettleFrames);
    return shell.picture();
  };
  std::string home, clean;
  auto image = skyFrame(true, home);
  ASSERT_TRUE(image);
  auto sky = skyFrame(false, clean);
  ASSERT_TRUE(sky);
  // The alert box covers the middle of the screen; the sky around is the
  // screen the defaults draw at that moment.
  EXPECT_GT(meanDifferenceAround(*image, *sky, 200, 150, 40), 10);
  const uint8_t *corner = image->pixel(395, 5), *skyCorner = sky->pixel(395, 5);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], skyCorner[c], 2) << c;
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(home + "/data/orvane"))
    aside += e.path().filename().string().rfind("defaultPrefs.plist.damaged", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// Whatever stands at the settings files' names instead of settings (a FIFO,
// which once held the start for ever; a link to /dev/zero, which filled the
// memory; a folder or a loop of links, which stopped the program; a file of
// 3 GB; a list nested 100,000 deep, which overflowed the stack), the real
// program starts with the defaults, keeps each thing aside, and writes good
// files at its quit.
TEST(ShellHeadless, WhatStandsInPlaceOfTheSettingsIsSetAsideAndTheStartGoesOn) {
  for (ovtest::NotSettings what : ovtest::kEveryNotSettings) {
    SCOPED_TRACE(ovtest::nameOf(what));
    const std::string home = ovtest::startedBeforeFolders();
    const std::string files[] = {home + "/config/orvane/defaults.plist", home + "/data/orvane/defaultPrefs.plist"};
    for (const std::string& file : files) ASSERT_TRUE(ovtest::placeNotSettings(file, what)) << file;
    ASSERT_TRUE(runHeadless(home, 1, "64x48")) << readText(home + "/out.txt");
    const std::string out = readText(home + "/out.txt");
    for (const std::string& file : files) {
      EXPECT_EQ(ovtest::setAsideCount(file), 1) << file;
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
      EXPECT_NE(out.find(file + " is damaged"), std::string::npos) << out;
    }
    EXPECT_EQ(ov::UserDefaults(files[0]).getInt("sessionNumber"), 1) << "counted from the start again";
  }
}

// Another instance stopped (or hung) while it held the catalogue copy's
// lock alone and both settings files' locks: the real program still starts
// and shows the sky (before, its splash froze for two minutes, and this
// run's limit ended it), runs on a copy in memory of the catalogue, leaves
// the copy as it is, and writes its settings at its quit.
TEST(ShellHeadless, AnInstanceStoppedWhileHoldingTheLocksHoldsNothingUp) {
  const std::string home = homeWithDarkSky();
  auto sky = runHeadless(home, kSkyFrame, "640x480", kFixedMoment);  // the copy is made; the sky as it shows
  ASSERT_TRUE(sky) << readText(home + "/out.txt");
  const std::string copy = home + "/data/orvane/" + OVDatabaseManager::kCatalogueFilename;
  const std::string locks[] = {copy + ".lock", home + "/config/orvane/defaults.plist.lock",
                               home + "/data/orvane/defaultPrefs.plist.lock"};
  const auto copyBefore = ov::AtomicFile::read(copy);
  ASSERT_TRUE(copyBefore);
  const int64_t sessions = ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber");

  // The other instance: takes the three locks alone and stops.
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    for (const std::string& lock : locks) {
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(2);
    }
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the other instance took its locks";

  auto image = runHeadless(home, kSkyFrame, "640x480", kFixedMoment);
  const std::string out = readText(home + "/out.txt");
  ::kill(other, SIGKILL);
  ::waitpid(other, &status, 0);
  ASSERT_TRUE(image) << out;
  // The sky shows round the store's alert (in the middle): left and right
  // of it, the sky of the run before.
  EXPECT_LT(meanDifferenceAround(*image, *sky, 60, 400, 20), 10);
  EXPECT_LT(meanDifferenceAround(*image, *sky, 590, 400, 20), 10);
  EXPECT_NE(out.find("works on a copy in memory"), std::string::npos) << out;
  EXPECT_EQ(ov::AtomicFile::read(copy), copyBefore) << "the copy is not touched";
  EXPECT_EQ(ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber"), sessions + 1)
      << "the launch's count arrived at the quit";
}

// Another instance is making or updating the catalogue copy (it holds the
// copy's lock alone and its heartbeat goes on): a start waits for it, up to a
// minute. A SIGTERM meanwhile ends the start within moments (before, it was
// noted and taken only once the wait was over, 57 s later), with status 0 and
// the quit's saves, and the copy the other instance holds is not touched.
TEST(ShellHeadless, ASigtermWhileAStartWaitsForAnotherInstancesCatalogueEndsItAtOnce) {
  const std::string home = homeWithDarkSky();
  ASSERT_TRUE(runHeadless(home, 2, "64x48")) << readText(home + "/out.txt");  // the copy is made
  const std::string documents = home + "/data/orvane";
  const std::string copy = documents + "/" + OVDatabaseManager::kCatalogueFilename;
  const auto copyBefore = ov::AtomicFile::read(copy);
  ASSERT_TRUE(copyBefore);
  const int64_t sessions = ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber");
  ASSERT_EQ(sessions, 1);

  // The other instance: the copy's lock alone, its file touched four times a second.
  const std::string lockFile = copy + ".lock";
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(2);
    for (;;) {
      ::futimens(fd, nullptr);
      ::usleep(250000);
    }
  }
  struct EndOther {
    pid_t pid;
    ~EndOther() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } endOther{other};
  // Its lock is taken once a second try of ours finds it busy.
  bool taken = false;
  for (int i = 0; i < 100 && !taken; ++i) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    taken = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    if (!taken) ::usleep(20000);
  }
  ASSERT_TRUE(taken) << "the other instance took the lock";

  const std::string out = home + "/out.txt";
  const pid_t pid = startLongHeadlessRun(home, out);
  ASSERT_GE(pid, 0);
  // It says when it starts to wait.
  bool waiting = false;
  for (int i = 0; i < 600 && !waiting; ++i) {
    waiting = readText(out).find("waiting for it") != std::string::npos;
    if (!waiting) ::usleep(100000);
  }
  int status = 0;
  if (!waiting) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the start never waited for the other instance: " << readText(out);
  }
  ::usleep(500000);  // well into its wait
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  pid_t ended = 0;
  while (ended == 0 && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(90)) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) ::usleep(50000);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  RecordProperty("secondsAfterSigterm", std::to_string(seconds));
  EXPECT_LT(seconds, 10.0) << "the program ended " << seconds << " s after SIGTERM";
  EXPECT_TRUE(ended != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "status") << "\n"
      << readText(out);
  EXPECT_EQ(ov::UserDefaults(home + "/config/orvane/defaults.plist").getInt("sessionNumber"), sessions + 1)
      << "the launch's count was saved at the quit";
  EXPECT_TRUE(ov::UserDefaults(home + "/config/orvane/defaults.plist").get("azimuth")) << "the look angle was saved";
  EXPECT_EQ(ov::AtomicFile::read(copy), copyBefore) << "the copy the other instance holds is not touched";
  EXPECT_EQ(readText(out).find("does not answer"), std::string::npos) << readText(out);
}

// A command URL as the first argument is applied once the program has
// started, before the first frame; a bad one changes nothing and the run
// still ends normally.
TEST(ShellHeadless, ACommandURLIsAppliedAndABadOneChangesNothing) {
  std::string home = ovtest::makeTempDir("shell");
  ASSERT_TRUE(runHeadless(home, 1, "64x48", "orvane://commandURL?year=2024&month=4&day=8&hour=18&min=20&GMT=1"));
  std::string out = readText(home + "/out.txt");
  EXPECT_NE(out.find("command URL: the sky shows 2024-04-08 18:20:00 UT"), std::string::npos) << out;

  ASSERT_TRUE(runHeadless(home, 1, "64x48", "orvane://commandURL?year=2024&month=13&day=8&ra=5"));
  out = readText(home + "/out.txt");
  EXPECT_NE(out.find("command URL: \"month\" is \"13\""), std::string::npos) << out;
  EXPECT_EQ(out.find("the sky shows"), std::string::npos) << out;
  EXPECT_EQ(out.find("aimed"), std::string::npos) << out;
}

// A command URL's right ascension and declination (J2000) turn the main view
// to that place of the sky's date, and a quit saves the look angle. Compass
// aiming is off (nothing here has a compass), and so are slews, which only
// the frame loop steps; chart mode makes the look angle 2 pi minus the right
// ascension and the declination, wherever the user is.
TEST(ShellHeadless, ACommandURLAimsTheViewAndTheQuitSavesThatLookAngle) {
  const std::string home = ovtest::isolateUserFolders();
  initAppState();  // the settings are stored in its documents folder
  ASSERT_EQ(getDocumentsPath().rfind(home, 0), 0u);
  OVPrefs::resetForTesting();
  stillSky();
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.savePrefs();
  OVPrefs::resetForTesting();
  resetAppStateForTesting();

  ASSERT_TRUE(runHeadless(home, 2, "64x48",
                          "orvane://commandURL?year=2024&month=4&day=8&hour=18&min=20&GMT=1&ra=5.5&dec=-5.4"));
  const std::string out = readText(home + "/out.txt");
  ASSERT_NE(out.find("command URL: aimed at RA 5.5000 h"), std::string::npos) << out;

  double ra = 5.5 * 15 / 57.29577951308232, dec = -5.4 / 57.29577951308232;
  precessJ2000ToDate(ra, dec, 2460408.5 + (18 * 60 + 20) / 1440.0);
  const ov::UserDefaults saved(home + "/config/orvane/defaults.plist");
  EXPECT_NEAR(saved.getDouble("azimuth"), 6.2831854820251465 - ra, 1e-6);
  EXPECT_NEAR(saved.getDouble("elevation"), dec, 1e-6);
  EXPECT_NEAR(saved.getDouble("fov"), 20 / 57.29577951308232, 1e-7);
}

TEST(ShellHeadless, HelpPrintsTheUsageAndEndsWell) {
  std::string home = ovtest::makeTempDir("shell");
  std::string cmd = std::string(OV_ORVANE_BINARY) + " --help >" + home + "/out.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(readText(home + "/out.txt").rfind("usage: orvane", 0), 0u);
}

// Without a location service or compass the program starts on the stored
// place with compass aiming and the device position off, and says nothing.
TEST(ShellHeadless, WithoutSensorsTheStoredPlaceStandsAndNoAlertShows) {
  std::string home = homeWithDarkSky();
  auto image = runHeadless(home, kSkyFrame, "400x300", kFixedMoment);
  ASSERT_TRUE(image);
  // An alert box would lay its panel (about 17 grey over black) there.
  EXPECT_LT(medianAround(*image, 200, 150, 10), 25) << "no alert box";
  auto saved = ov::PropertyList::readFile(home + "/data/orvane/defaultPrefs.plist");
  ASSERT_TRUE(saved && saved->dict());
  const ov::Data* flags = saved->dict()->at("flag").data();
  ASSERT_TRUE(flags && flags->size() == 240);
  for (OVPrefFlag flag : {OVPrefFlag::CompassAiming, OVPrefFlag::UseDevicePosition}) {
    const int n = OVPrefFlags::number(flag);  // bit n % 8 of byte n / 8
    EXPECT_FALSE((*flags)[n / 8] >> (n % 8) & 1) << n;
  }
  // The first start stored the time zone's city (TZ=UTC: Greenwich) as home.
  ov::UserDefaults defaults(home + "/config/orvane/defaults.plist");
  EXPECT_EQ(defaults.getString("city"), "Greenwich");
  EXPECT_NEAR(defaults.getDouble("homeLat", 0) * 57.29577951308232, 51.4778, 1e-3);
}

// A headless run ended by SIGTERM (a service manager stopping it, a kill from
// a terminal) quits as a window's close does: status 0, with the quit's saves
// (the look angle in the settings, the catalogue copy left as a clean end leaves it).
TEST(ShellHeadless, ASigtermEndsTheRunWithTheQuitsSaves) {
  const std::string home = homeWithDarkSky();
  const std::string documents = home + "/data/orvane";
  const std::string out = home + "/out.txt";
  const pid_t pid = startLongHeadlessRun(home, out);
  ASSERT_GE(pid, 0);
  // Running: its first sky frame noted the pictures it decoded.
  bool running = false;
  for (int i = 0; i < 1200 && !running; ++i) {
    running = std::filesystem::exists(documents + "/start-pictures.list");
    if (!running) ::usleep(100000);
  }
  int status = 0;
  if (!running) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program never showed its sky: " << readText(out);
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  pid_t ended = 0;
  for (int i = 0; i < 600 && ended == 0; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) ::usleep(100000);
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program did not end within a minute of SIGTERM";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "status") << "\n"
      << readText(out);
  EXPECT_TRUE(ov::UserDefaults(home + "/config/orvane/defaults.plist").get("azimuth")) << "the look angle was saved";
  for (const auto& e : std::filesystem::directory_iterator(documents))
    EXPECT_FALSE(e.path().string().ends_with(".in-use")) << e.path() << ": the catalogue copy is marked in use";
}
