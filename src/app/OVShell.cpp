#include "app/OVShell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "app/OVManagerMakers.h"
#include "app/OVStartPictures.h"
#include "catalogue/OVCloudManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVAppDelegate.h"
#include "core/OVBaseViewController.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsMisc.h"
#include "gfx/CGLFramebuffers.h"
#include "gfx/OVFontManager.h"
#include "gfx/OVFrameRequest.h"
#include "info/OVWhatsUpSlots.h"
#include "layers/BackgroundReads.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/OVDSOManager.h"
#include "online/OVUrlServices.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/device/Device.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/SharedSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Application.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/Screen.h"
#include "platform/media/Image.h"
#include "platform/media/SoundPlayer.h"
#include "platform/sensors/TimeZonePlace.h"
#include "skyview/OVDemoManager.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVSkyviewES2.h"
#include "ui/OVPopupMenu.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVEmptyViewController.h"
#include "ui/OVNightVisionFilter.h"
#include "ui/OVScreenSlots.h"

namespace {

std::string picturesAheadFile() { return ov::Paths::documentsDir() + "/start-pictures.list"; }

std::vector<std::string> readPicturesAhead() {
  const ov::AtomicFile::Contents file = ov::AtomicFile::load(picturesAheadFile(), OVStartPictures::kMostBytes);
  if (!file) return {};
  return OVStartPictures::parse(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

}  // namespace

OVShell::OVShell(OVShellOptions options) : m_Options(std::move(options)) {}

OVShell::~OVShell() {
  if (!m_PicturesNoted) {
    ov::Image::finishPrefetch();
    ov::Image::recordedLoads();
  }
  if (m_Surface) m_Surface->makeCurrent();
  if (m_Surface) dropKeptPictures();
  // After a reset for tests there is no screen left to let go of.
  if (ov::kit::Screen* screen = ov::kit::Screen::existing()) {
    if (m_Surface) screen->releaseGraphics();
    screen->compositor().setGLContentView(nullptr);
  }
  m_Skyview.reset();
  if (m_FrameClock) ov::Clock::install(nullptr);
  ov::kit::Application::shared().setDelegate(nullptr);
  if (m_CatchesQuitSignals) ov::releaseQuitSignals();
}

bool OVShell::start() {
  // The star catalogue is read on a worker while the window and the GL context are made.
  CGLStarGlobeTerravue::readCatalogueAhead();
  m_PicturesAhead = readPicturesAhead();
  ov::Image::prefetch(m_PicturesAhead);
  ov::Image::recordLoads();
  ov::Device::setIdiom(m_Options.phone ? ov::Device::Idiom::Phone : ov::Device::Idiom::Tablet);
  const bool window = !m_Options.headless && ov::GLSurface::displayAvailable();
  if (window) m_Surface = ov::GLSurface::createWindow("Orvane", m_Options.width, m_Options.height);
  if (!m_Surface) {
    if (window) OV_LOG_INFO("no window could be opened; drawing off-screen");
    m_Surface = ov::GLSurface::createHeadless(m_Options.width, m_Options.height);
  }
  if (!m_Surface) {
    std::fprintf(stderr, "orvane: no OpenGL ES 3.0 context could be made\n");
    return false;
  }
  if (m_Surface->isHeadless() && m_ShowsLikeAWindow) m_Surface->showLikeAWindowForTesting();
  if (m_Surface->isHeadless() && m_Options.frames < 0) {
    // Nobody can close an invisible window: draw a short run and stop.
    m_Options.frames = 60;
  }
  ov::Device::setKeyWindow(m_Surface.get());
  recordScreen();
  // The system's request to end the run (SIGTERM, or SIGINT from a
  // terminal) quits as a window's close does, with the quit's saves; a start
  // waiting for another instance gives up its wait for it. The program's main
  // catches it from its first line (a request noted since is kept); in a
  // window this takes the place of a handler the window system may have put
  // in (SDL's, whose quit event the loop would read only once the start is
  // done).
  m_CatchesQuitSignals = true;
  ov::catchQuitSignals();
  if (m_Surface->isHeadless()) {
    // Nobody watches or listens: animations advance one display frame per
    // drawn frame, so a snapshot after N frames shows the same picture on
    // every machine, and sounds stay silent.
    m_FrameClock = std::make_shared<ov::VirtualClock>(ov::Clock::current().wallTime());
    ov::Clock::install(m_FrameClock);
    ov::SoundPlayer::shared().setOutputEnabled(false);
    // Likewise what sky layers read in the background is in from their second frame on.
    BackgroundReads::setWait(BackgroundReads::Wait::AfterTheFirstPass);
  }

  // The delegate prepares the global state and schedules the launch step,
  // which makes the managers (registered here), starts the clock and posts
  // "doneLaunching".
  // The developer rows of the menus, read once a start.
  const char* developer = std::getenv("ORVANE_DEVELOPER");
  OVPopupMenu::setShowsDeveloperRows(developer && std::string_view(developer) == "1");
  // For measuring frame rates: a window draws every period, changed or not.
  const char* always = std::getenv("ORVANE_DRAW_ALWAYS");
  m_DrawAlways = always && std::string_view(always) == "1";
  if (!m_Surface->isHeadless()) m_KeepsPictures = true;
  registerManagerMakers();
  registerSkyLayers();
  if (m_SkyLayersHook) m_SkyLayersHook();
  OVDemoManager::getObject();  // plays what the Demos menu asks for
  m_Delegate = std::make_unique<OVAppDelegate>();
  ov::kit::Application& app = ov::kit::Application::shared();
  app.setDelegate(m_Delegate.get());
  app.setBadgeObserver(
      [this](int badge) { m_Surface->setTitle(badge > 0 ? "Orvane (" + std::to_string(badge) + ")" : "Orvane"); });
  if (!m_Options.commandURL.empty()) {
    // A command URL given as the first argument takes an inbox message's way
    // once the program has started.
    m_LaunchObserver.observe({OVNotificationName::doneLaunching}, [this](const ov::Notification&) {
      ov::dispatchMain([url = m_Options.commandURL] {
        ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL,
                                                     OVUtilsMisc::URLArgsToDictionary(url));
      });
    });
  }
  app.finishLaunching();
  OVPrefs::getObject();
  getOrientation();
  OVThemeManager::getObject().setTheme();
  m_Surface->makeCurrent();
  OVFontManager::getObject(true);  // before the sky view, whose layers label with its fonts
  app.becomeActive();
  // A window shows its first frames before the launch step; off-screen the
  // first frame already shows the started program.
  if (m_Surface->isHeadless() && m_LaunchesAtOnce) m_Delegate->launchNow();
  adoptSkyview();

  reportDamagedSettings();
  // A window draws at most once a display period and sleeps in between,
  // woken by events and by work dispatched to the main thread.
  m_Pacer.setPeriod(m_Surface->refreshPeriod());
  if (!m_Surface->isHeadless()) ov::RunLoop::main().setWakeHook(&ov::GLSurface::wakeEventWait);
  return true;
}

void OVShell::adoptSkyview() {
  // The display manager makes the sky view at launch and puts it in the
  // host view; the shell draws it under the interface from then on.
  if (m_Skyview || !OVSkyviewES2::exists()) return;
  m_Skyview = OVSkyviewES2::getShared();
  m_Skyview->frameDriver().setOncePerFrame(m_Surface->isHeadless());
  ov::kit::Screen::main().compositor().setGLContentView(m_Skyview.get());
}

void OVShell::reportDamagedSettings() {
  // The settings files read at start: the defaults and the flag store.
  std::vector<std::string> setAside, unreadable;
  const ov::SettingsFile::Read& defaults = ov::UserDefaults::standard().fileRead();
  const std::string defaultsName = std::filesystem::path(ov::UserDefaults::standard().path()).filename().string();
  if (defaults.outcome == ov::SettingsFile::Outcome::SetAside)
    setAside.push_back(defaults.setAside.empty() ? defaultsName
                                                 : std::filesystem::path(defaults.setAside).filename().string());
  if (defaults.outcome == ov::SettingsFile::Outcome::Unreadable) unreadable.push_back(defaultsName);
  const OVPrefSettings& flags = OVPrefs::getObject().userSettings();
  if (!flags.setAsidePath().empty())
    setAside.push_back(std::filesystem::path(flags.setAsidePath()).filename().string());
  if (flags.fileUnreadable()) unreadable.push_back(std::filesystem::path(flags.filePath()).filename().string());
  const std::vector<std::string> places = OVPrefs::getObject().takeReplacedPlaces();
  const bool notKept = ov::Paths::storesLastOnlyThisRun();
  if (setAside.empty() && unreadable.empty() && places.empty() && !notKept) return;
  auto list = [](const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
  };
  // One alert for everything found.
  std::string message;
  if (!setAside.empty())
    message = ov::localized(
                  "Your settings could not be read, so the defaults are in use. The damaged file "
                  "was kept as ") +
              list(setAside);
  if (!unreadable.empty())
    message += (message.empty() ? "" : "\n\n") +
               ov::localized(
                   "Your settings cannot be read now (their file's permissions or the disk), so the "
                   "defaults are in use until the next start; the file was left as it is: ") +
               list(unreadable);
  if (!places.empty())
    message += (message.empty() ? "" : "\n\n") +
               ov::localized("A place stored in your settings is no place on the Earth") + " (" + list(places) + "). " +
               ov::localized("It was set back: a home or away place to the default place, ") +
               ov::TimeZonePlace::current().name + ov::localized(", a device position to none.");
  if (notKept)
    message += (message.empty() ? "" : "\n\n") +
               ov::localized(
                   "No home folder was found ($HOME is not set and your user has no entry in the password "
                   "database), so nothing is stored: your settings, favourites and marks last until you quit.");
  OVError::alert(std::nullopt, message, ov::localized("OK"));
}

void OVShell::recordScreen() {
  const float w = static_cast<float>(m_Surface->pointWidth());
  const float h = static_cast<float>(m_Surface->pointHeight());
  const float scale = w > 0 ? static_cast<float>(m_Surface->pixelWidth()) / w : 1.0f;
  ov::Device::setScreen(w, h, scale);
  setScreenSize(h > w ? 1 : 2, w, h);
}

void OVShell::handleEvent(const ov::SurfaceEvent& event) {
  m_Pacer.setNeedsFrame();  // input, or the window changed
  if (ov::kit::Screen::main().handleSurfaceEvent(event)) return;
  switch (event.kind) {
    case ov::SurfaceEvent::Kind::Quit: m_Quit = true; break;
    case ov::SurfaceEvent::Kind::Resized:
      // The root controller hears the new size once, before the next frame
      // (a minimised window's empty size is no size).
      m_Pacer.setNeedsFrame();
      if (event.width > 0 && event.height > 0) m_PendingResize = true;
      break;
    case ov::SurfaceEvent::Kind::Exposed:
      ov::kit::View::noteChange(nullptr);  // the window shows the next frame whole
      break;
    case ov::SurfaceEvent::Kind::Hidden: ov::kit::Application::shared().enterBackground(); break;
    case ov::SurfaceEvent::Kind::Shown:
      m_Pacer.setNeedsFrame();
      ov::kit::Application::shared().becomeActive();
      break;
    default: break;
  }
}

void OVShell::drawFrame(bool sky) {
  m_Surface->makeCurrent();
  m_Surface->bindDrawable();
  const int w = m_Surface->pixelWidth(), h = m_Surface->pixelHeight();
  const float scale = static_cast<float>(w) / std::max(1, m_Surface->pointWidth());
  ov::kit::Screen& screen = ov::kit::Screen::main();
  // Animations up to now, so the damage holds what they moved.
  ov::kit::Animator::shared().tick();
  const OVDisplayManager* display = OVDisplayManager::existing();
  const bool skyShown = m_Skyview && (!display || display->isSkyOnScreen());
  m_ShowsParts = false;
  if (skyShown && !sky && m_KeptSky.holds(w, h) && drawDamage(w, h, scale)) {
    ++m_PartialFrames;
  } else {
    if (skyShown) {
      if (!sky && m_KeptSky.holds(w, h)) {
        copyFramebufferColour(m_KeptSky.framebuffer(), m_Surface->framebuffer(), w, h);
        m_Surface->bindDrawable();
      } else {
        m_Skyview->drawRect();
        // What a start left for later: the catalogue copy read through.
        if (!std::exchange(m_CopyCheckAsked, true)) OVDatabaseManager::checkWorkingCopyThrough();
        if (m_KeepsPictures) {
          m_KeptSky.keep(m_Surface->framebuffer(), w, h);
          m_Surface->bindDrawable();
        }
      }
    } else {
      m_KeptSky.forget();
      // Before the sky exists (the splash alone) or while a screen covers it.
      clearFramebufferColour(w, h, 0, 0, 0, 1);
    }
    // The kept sky, when it holds what the drawable shows, spares faded
    // panels over the sky pictures of their own, as in a pass of parts.
    const bool keptSky = m_KeepsPictures && skyShown && m_KeptSky.holds(w, h);
    // All of the interface is drawn now, with what the sky's drawing moved
    // on it (the picks' marks and the line to their popups follow the sky).
    ov::kit::View::takeDamage();
    screen.composite(m_Surface->framebuffer(), w, h, scale, keptSky ? m_KeptSky.texture() : 0);
    if (skyShown && !std::exchange(m_PicturesNoted, true)) notePicturesAhead();
    // Parts shown alone are drawn in the drawable itself: no copy of the screen is kept for them.
    const bool alone = partsShownAlone();
    if (m_KeepsPictures && skyShown && !alone) {
      m_KeptScreen.keep(m_Surface->framebuffer(), w, h);
      m_Surface->bindDrawable();
    } else if (alone) {
      m_KeptScreen.drop();  // a window's worth of pixels kept for nothing
    } else {
      m_KeptScreen.forget();
    }
  }
  // Night vision: the picture, sky and interface, red on black; of parts
  // shown alone only those parts, the rest of the window shows them red already.
  if (OVNightVisionFilter::wanted()) {
    OVNightVisionFilter& filter = OVNightVisionFilter::getObject();
    if (m_ShowsParts) {
      filter.apply(m_Surface->framebuffer(), w, h, m_Parts, m_PartCount);
    } else {
      filter.apply(m_Surface->framebuffer(), w, h);
    }
  }
  ++m_FrameCounter;
}

void OVShell::notePicturesAhead() {
  ov::Image::finishPrefetch();
  std::vector<std::string> used = ov::Image::recordedLoads();
  std::erase_if(used, [](const std::string& path) { return !OVStartPictures::isListable(path); });
  if (used.size() > OVStartPictures::kMostPaths) used.resize(OVStartPictures::kMostPaths);
  if (used == m_PicturesAhead) return;
  // Written after this frame is shown.
  ov::dispatchMain([text = OVStartPictures::text(used)] {
    if (!ov::AtomicFile::write(picturesAheadFile(), text))
      OV_LOG_INFO("the list of pictures to decode ahead at start was not written");
  });
}

bool OVShell::keptPicturesMade() const {
  return m_KeptSky.framebuffer() && (m_KeptScreen.framebuffer() || partsShownAlone());
}

bool OVShell::partsShownAlone() const { return m_Surface->presentsParts(); }

bool OVShell::drawDamage(int w, int h, float scale) {
  static_assert(kMostParts == ov::kit::View::Damage::kMostParts);
  // Shown alone, the parts are drawn in the drawable, whose other pixels the
  // window does not take; shown whole, in the kept screen, then copied.
  const bool alone = partsShownAlone();
  if (!alone && !m_KeptScreen.holds(w, h)) return false;
  const ov::kit::View::Damage damage = ov::kit::View::takeDamage();
  if (damage.whole) return false;
  // The damaged parts in whole pixels, origin upper left, with a margin for
  // the edges that filtering and rounding to whole pixels spread.
  m_PartCount = 0;
  ov::kit::Rect parts[kMostParts];
  for (int i = 0; i < damage.count; ++i) {
    constexpr int kMargin = 2;
    const ov::kit::Rect& r = damage.parts[i];
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x * scale)) - kMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y * scale)) - kMargin);
    const int x1 = std::min(w, static_cast<int>(std::ceil(r.maxX() * scale)) + kMargin);
    const int y1 = std::min(h, static_cast<int>(std::ceil(r.maxY() * scale)) + kMargin);
    if (x1 <= x0 || y1 <= y0) continue;
    m_Parts[m_PartCount] = {x0, y0, x1 - x0, y1 - y0};
    parts[m_PartCount++] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                            static_cast<float>(y1 - y0)};
  }
  // In each part the kept sky, then the interface over it, in one pass of
  // drawing (no copies between targets, which would make the renderer finish
  // what it has queued each time).
  const unsigned target = alone ? m_Surface->framebuffer() : m_KeptScreen.framebuffer();
  ov::kit::Screen::main().compositeParts(target, w, h, scale, parts, m_PartCount, m_KeptSky.texture());
  if (!alone) copyFramebufferColour(m_KeptScreen.framebuffer(), m_Surface->framebuffer(), w, h);
  m_ShowsParts = alone;
  m_Surface->bindDrawable();
  return true;
}

void OVShell::finish() {
  if (!m_Options.snapshot.empty()) {
    ov::Image picture = m_Surface->readPixels();
    // The screen is opaque: the alpha the layers' blending leaves in the
    // drawable is no part of the picture.
    for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
    if (picture.savePNG(m_Options.snapshot)) {
      std::error_code ec;
      auto where = std::filesystem::absolute(m_Options.snapshot, ec);
      std::printf("orvane: the picture of the screen is in %s\n", where.c_str());
    } else {
      OV_LOG_ERROR("cannot write the picture to %s", m_Options.snapshot.c_str());
    }
  }
  ov::RunLoop::main().setWakeHook(nullptr);
  OVSupervisor::getObject().stopDownloads();   // a transfer in flight ends at once
  ov::kit::Application::shared().terminate();  // the delegate saves the preferences
  OVUrlServices::quitAll();                    // the online services' transfers end; their workers are joined
  // Cloud work under way is cancelled: quitting never waits for the cloud,
  // and pending changes go up at the next start.
  OVCloudManager::shutdown();
  ov::UserDefaults::standard().synchronize();
  // Saves that waited for another instance's lock are made now.
  ov::SharedSettings::saveWaitingAtQuit();
  OVDSOManager::waitForReading();  // it reads through singletons that end with the program
  // Last: the catalogue's copy is left as a clean exit leaves it.
  OVDatabaseManager::endRunCleanly();
}

void OVShell::resetForTesting() {
  // What the screen's slots and menus hold goes first, as it did in the program.
  OVPopupMenu::resetForTesting();
  OVScreenSlots::resetForTesting();
  // Every singleton the run made, the newest first; those holding GL objects
  // go while the context is still current (the caller keeps the shell's
  // surface until afterwards).
  ov::Singletons::resetAllForTesting();
  // State that belongs to no instance.
  OVSkyLayers::resetForTesting();
  OVWhatsUpSlots::resetForTesting();  // the southern view
  OVError::resetForTesting();
  ov::cloud::CloudDatabase::setShared(nullptr);
  resetAppStateForTesting();
  ov::kit::Application::resetForTesting();
  ov::RunLoop::main().reset();
  ov::UserDefaults::resetStandardForTesting();
}

int OVShell::run() {
  if (!start()) return 1;
  while (turn()) {
  }
  finish();
  return 0;
}

bool OVShell::frameWanted() const { return m_Pacer.frameNeeded() || skyWanted(); }

bool OVShell::skyWanted() const {
  // The splash is drawn every period until the launch step makes the sky view.
  if (!m_Skyview || m_DrawAlways) return true;
  // Under a chart that hides all of it, the sky may turn and change unseen.
  if (skyCovered()) return false;
  return m_SkyOwed || m_Pacer.outsideChange() || m_FrameAsked || m_Settling ||
         m_Skyview->frameWanted(m_Surface->pixelWidth(), m_Surface->pixelHeight());
}

bool OVShell::skyCovered() const {
  const OVDisplayManager* display = OVDisplayManager::existing();
  return m_KeepsPictures && m_Skyview && display && (!display->isSkyOnScreen() || display->isSkyCovered());
}

void OVShell::prepareKeptPictures() {
  if (!m_KeepsPictures || !m_PreparesKeptPictures || std::exchange(m_KeptPicturesPrepared, true)) return;
  // The first sky frame would otherwise make the kept sky and screen and
  // have the renderer build its copies between them and the drawable: the
  // same copies once now, while the splash shows, and nothing kept yet.
  const int w = m_Surface->pixelWidth(), h = m_Surface->pixelHeight();
  m_Surface->makeCurrent();
  // Parts shown alone are drawn in the drawable: no screen is kept for them.
  const bool screen = !partsShownAlone();
  if (m_KeptSky.keep(m_Surface->framebuffer(), w, h) && (!screen || m_KeptScreen.keep(m_KeptSky.framebuffer(), w, h)))
    copyFramebufferColour(screen ? m_KeptScreen.framebuffer() : m_KeptSky.framebuffer(), m_Surface->framebuffer(), w,
                          h);
  m_KeptSky.forget();
  m_KeptScreen.forget();
  m_Surface->bindDrawable();
}

void OVShell::dropKeptPictures() {
  m_KeptSky.drop();
  m_KeptScreen.drop();
}

bool OVShell::turn() {
  ov::RunLoop& loop = ov::RunLoop::main();
  const ov::kit::Application& app = ov::kit::Application::shared();
  if (m_CatchesQuitSignals && ov::quitSignalled()) m_Quit = true;
  if (m_Quit || app.quitRequested()) return false;
  m_Surface->pollEvents([this](const ov::SurfaceEvent& e) { handleEvent(e); });
  if (m_FrameClock) m_FrameClock->advance(1.0 / 60.0);
  loop.runOnce();
  m_Pacer.noteTurn(loop.lastTurnShown());
  if (m_Quit || app.quitRequested()) return false;
  adoptSkyview();
  // While the splash shows and the launch step waits for its timer, the sky
  // layers made at start are made, a layer a turn, as far as they need no
  // sky view: the launch step and the first sky frame come sooner.
  if (!m_Skyview && m_FrameCounter > 0 && !OVSkyLayers::makeNextAhead()) prepareKeptPictures();
  if (m_PendingResize) {
    m_PendingResize = false;
    recordScreen();
    m_Delegate->rootViewController()->viewWillTransitionToSize(static_cast<float>(m_Surface->pointWidth()),
                                                               static_cast<float>(m_Surface->pointHeight()));
  }
  const bool window = !m_Surface->isHeadless();
  // Until the launch step makes the sky view the splash is drawn every period.
  if (m_Skyview && !m_Skyview->isAnimating()) {
    // Stopped (the window hidden, the application inactive): no frame and no
    // camera motion; events and timers go on. Off-screen the turn still
    // counts, so a run of N frames ends.
    if (window) {
      m_Surface->waitEvents(std::min(loop.secondsUntilNextTimer(), 1.0));
      return true;
    }
    ++m_FrameCounter;
    return m_Options.frames <= 0 || m_FrameCounter < m_Options.frames;
  }
  // A window draws when something on screen changed, at most once a display
  // period, and otherwise sleeps until an event, dispatched work or the next
  // timer. Off-screen every turn draws a frame, unless a test asks for a
  // window's frames.
  // The end of an interface animation runs its completion, which may change
  // the sky (a setting applied once a menu has closed): the sky is drawn anew.
  const bool animating = ov::kit::Animator::shared().isAnimating();
  if (m_WasAnimating && !animating) m_Pacer.setNeedsFrame();
  m_WasAnimating = animating;
  // Night vision turned on or off shows in every pixel, the sky's too (a
  // layer of its own keeps only the sky's red): the next frame is whole.
  if (const bool filtered = OVNightVisionFilter::wanted(); filtered != m_Filtered) {
    m_Filtered = filtered;
    m_Pacer.setNeedsFrame();
    ov::kit::View::noteChange(nullptr);
  }
  const bool outsideChange = m_Pacer.outsideChange();
  const bool sky = !m_KeepsPictures || skyWanted();
  // Off-screen, a test that asks draws the frames a window would draw, without
  // its waiting: a turn with nothing changed on screen draws nothing.
  if (window || m_ShowsLikeAWindow) {
    if (!frameWanted()) {
      m_Idled = true;
      if (window) m_Surface->waitEvents(std::min(loop.secondsUntilNextTimer(), 1.0));
      return true;
    }
    const double early = window ? m_Pacer.secondsUntilFrameAllowed(ov::Clock::current().monotonic()) : 0;
    if (early > 0) {
      loop.waitForWork(early);
      return true;
    }
    // After a rest the camera goes on from now, not with the updates of the time slept.
    if (m_Idled && m_Skyview) m_Skyview->frameDriver().restart();
    m_Idled = false;
  }
  const double started = ov::Clock::current().monotonic();
  // The sky shown again after a time covered goes on from now.
  if (m_SkyOwed && sky && m_Skyview) m_Skyview->frameDriver().restart();
  drawFrame(sky);
  m_Pacer.frameDrawn(started);
  // What the window keeps of the sky is as old as the last frame that drew it.
  if (m_KeepsPictures) m_SkyOwed = skyCovered() || (m_SkyOwed && !sky);
  // A layer still bringing its picture in asks for the next frame; input or
  // other outside work is followed by one more sky, which shows what it set
  // going (a layer's first pass, a view at rest).
  m_FrameAsked = OVFrameRequest::take();
  m_Settling = outsideChange;
  if (m_Options.frames > 0 && m_FrameCounter >= m_Options.frames) return false;
  if (m_ShowsParts) {
    m_Surface->presentParts(m_Parts, m_PartCount);
    ++m_PartsShown;
  } else {
    m_Surface->present();
  }
  return true;
}
