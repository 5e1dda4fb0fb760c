#pragma once
// The program shell: opens the window (or the off-screen surface), starts the
// application core, puts the sky view under the interface and runs the main
// loop until the user quits or the frame count asked for is reached.
//
// Tests and benchmarks drive it by hand: start(), then turn() until it
// answers false, then finish(); input goes in through surface().queueEvent.

#include <functional>
#include <memory>

#include "app/OVFramePacer.h"
#include "app/OVShellOptions.h"
#include "gfx/CGLKeptPicture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GLSurface.h"

class OVAppDelegate;
class OVSkyviewES2;

class OVShell {
 public:
  explicit OVShell(OVShellOptions options);
  ~OVShell();

  // Answers the process's exit status.
  int run();

  // Opens the surface and starts the program; false when no GL context could be made.
  bool start();
  // One turn of the loop: events, due timers and dispatched work, then a
  // frame while the sky animates. False once the program quits or the frame
  // count is reached (the last frame is not presented).
  bool turn();
  // Writes the snapshot, terminates the application, saves the settings.
  void finish();
  ov::GLSurface& surface() { return *m_Surface; }
  // Runs in start() after this build's layers are registered and before the
  // sky view is made: tests put layers of their own into slots there.
  void setSkyLayersHook(std::function<void()> hook) { m_SkyLayersHook = std::move(hook); }
  long frameCount() const { return m_FrameCounter; }
  // Whether the screen would show something new: an event, dispatched work
  // or a timer that is not quiet, an interface change or animation, a layer
  // still bringing its picture in, the frame after an interface change, or
  // the sky view's own reasons. A window draws only then.
  bool frameWanted() const;
  // Whether the sky itself would look otherwise (else a window's frame shows
  // the sky of the last one again under the changed interface).
  bool skyWanted() const;
  // Whether a window shows nothing of the sky: a chart over all of it, or a
  // screen in its place (a panel pushed over it on a phone). The sky is then
  // not drawn, and is drawn anew once it shows again.
  bool skyCovered() const;

  // Tests: forgets the program's singletons, so another shell can start in
  // the same process.
  static void resetForTesting();
  // Off-screen, draws as a window does: nothing in a turn in which nothing on
  // the screen changed, the sky only when it changed, and of the interface
  // only the part that changed, shown alone into a picture of the window that
  // the surface's shownPixels reads (before start).
  void drawLikeAWindowForTesting() { m_KeepsPictures = m_ShowsLikeAWindow = true; }
  // Off-screen, every turn draws a whole frame, as `--headless` does (before start).
  void drawEveryTurnForTesting() { m_KeepsPictures = m_ShowsLikeAWindow = false; }
  // Off-screen, starts as a window does: the splash shows until the
  // delegate's launch timer runs the launch step (before start).
  void launchAfterTheSplashForTesting() { m_LaunchesAtOnce = false; }
  // Off-screen, drawing as a window does: the kept pictures are made at the
  // first sky frame, not while the splash shows (before start).
  void keepPicturesOnlyFromTheSkyForTesting() { m_PreparesKeptPictures = false; }
  // Whether the kept pictures a window draws from exist, kept or not: the
  // sky, and the screen where parts are not shown alone (tests).
  bool keptPicturesMade() const;
  // Whether a copy of the screen is kept (tests).
  bool keepsAScreen() const { return m_KeptScreen.framebuffer() != 0; }
  // Frames that drew only a damaged part of the interface (tests, benchmarks).
  long partialFrameCount() const { return m_PartialFrames; }
  // Frames that showed those parts alone: the others were swapped whole.
  long partsShownCount() const { return m_PartsShown; }

 private:
  void drawFrame(bool sky = true);
  // Whether a frame that changed parts alone shows them alone.
  bool partsShownAlone() const;
  // Draws the interface changed since the last frame over the kept sky in
  // the damaged parts alone: straight into the drawable where the parts are
  // shown alone, else into the kept screen, which is then shown whole; false
  // when that cannot be (nothing kept, another size, the whole screen
  // damaged).
  bool drawDamage(int width, int height, float scale);
  void dropKeptPictures();
  // While the splash shows, once the layers made ahead are made: the kept
  // pictures at the window's size, copied to and from once (nothing kept).
  void prepareKeptPictures();
  // At the first sky frame: the decoding ahead ends and the pictures this
  // start decoded are kept (when they changed) for the next start.
  void notePicturesAhead();
  void handleEvent(const ov::SurfaceEvent& event);
  void recordScreen();
  void adoptSkyview();
  void reportDamagedSettings();

  OVShellOptions m_Options;
  std::unique_ptr<ov::GLSurface> m_Surface;
  std::shared_ptr<OVSkyviewES2> m_Skyview;
  std::function<void()> m_SkyLayersHook;
  std::unique_ptr<OVAppDelegate> m_Delegate;
  ov::ObserverToken m_LaunchObserver;
  std::shared_ptr<ov::VirtualClock> m_FrameClock;  // headless runs: one 1/60 s step a frame
  OVFramePacer m_Pacer;
  bool m_Quit = false;
  bool m_CatchesQuitSignals = false;  // SIGTERM and SIGINT quit as a window's close does
  bool m_PendingResize = false;
  long m_FrameCounter = 0;
  bool m_FrameAsked = false;  // a layer asked for another frame
  bool m_Settling = false;    // the last frame showed an outside change
  bool m_SkyOwed = false;     // a frame was drawn while the sky was hidden: the kept sky may be old
  // A window keeps the last sky drawn, to show it again under an interface
  // that alone changed (a ring turning on the time strip), so that a change
  // of a small part of the interface is drawn in that part alone (and, in
  // night vision, turned red there alone). Where the surface cannot show
  // parts alone, it also keeps the last picture of the whole screen, which
  // the parts are drawn into and which is then shown whole.
  CGLKeptPicture m_KeptSky, m_KeptScreen;
  bool m_KeepsPictures = false;        // a window, or a test that asks
  bool m_PreparesKeptPictures = true;  // while the splash shows, unless a test asks
  bool m_KeptPicturesPrepared = false;
  bool m_ShowsLikeAWindow = false;           // off-screen, a test that asks
  bool m_LaunchesAtOnce = true;              // off-screen, unless a test asks
  bool m_WasAnimating = false;               // the interface animated at the last turn
  bool m_Filtered = false;                   // night vision's filter was wanted at the last turn
  bool m_Idled = false;                      // the window slept since the last frame
  bool m_DrawAlways = false;                 // ORVANE_DRAW_ALWAYS=1: every period, changed or not
  bool m_CopyCheckAsked = false;             // the catalogue copy's check, once the sky is on screen
  std::vector<std::string> m_PicturesAhead;  // what this start decodes ahead (the last start's list)
  bool m_PicturesNoted = false;              // the first sky frame's pictures noted for the next start
  long m_PartialFrames = 0;
  long m_PartsShown = 0;
  // The parts of the drawable the last frame drew alone, and whether the
  // surface shows them alone (else it shows the whole).
  static constexpr int kMostParts = 4;  // as many as the interface's damage holds
  ov::GLSurface::PixelRect m_Parts[kMostParts];
  int m_PartCount = 0;
  bool m_ShowsParts = false;
};
