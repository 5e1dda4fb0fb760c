#pragma once
// Where the sky is drawn: a window with an OpenGL ES 3.0 context (SDL2), or an
// off-screen framebuffer in a surfaceless EGL context (Mesa) when there is no
// display. Both answer the framebuffer to draw into and read their pixels back.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Image.h"

namespace ov {

// Keys held with an event.
enum KeyModifier : unsigned { ModifierShift = 1, ModifierControl = 2, ModifierAlt = 4, ModifierSuper = 8 };

// The touch of the mouse's right button.
inline constexpr int64_t kRightButtonTouch = -1;

// What the window reports between frames.
struct SurfaceEvent {
  // Hidden: minimised or hidden; Shown: restored or shown again; Exposed:
  // the window's picture was lost (uncovered) and must be shown whole again.
  // Key: a key went down (again while it repeats); KeyUp: it came up.
  // TextInput: text typed or committed by the input method; TextEditing: the
  // input method's text being composed (empty when composing ends). Both come
  // only while text input is on (startTextInput).
  enum class Kind {
    // clang-format off
    Quit, Resized, PointerDown, PointerMove, PointerUp, Wheel, Key, Hidden, Shown, KeyUp, TextInput, TextEditing, Exposed
    // clang-format on
  };
  Kind kind = Kind::Quit;
  float x = 0, y = 0;      // points, origin upper left (pointers and the wheel)
  float delta = 0;         // wheel steps, positive away from the user
  int key = 0;             // SDL key code for Key and KeyUp
  unsigned modifiers = 0;  // KeyModifier bits held
  bool repeat = false;     // Key: held down and repeating
  // Pointer events: which touch. The mouse is 0 (its right button
  // kRightButtonTouch); a finger on a touch screen is its own number (SDL's
  // finger id + 1) while it stays down.
  int64_t touchId = 0;
  // How many fingers the touch stands for: the right button drags as two.
  int fingers = 1;
  double timestamp = 0;  // when it happened, seconds of ov::Clock::current().monotonic()
  // TextInput and TextEditing: UTF-8, NUL-terminated; for TextEditing the
  // cursor and the selection length, in characters of the composed text.
  char text[32] = {};
  int editStart = 0, editLength = 0;
  int width = 0, height = 0;  // points, for Resized
};

class GLSurface {
 public:
  virtual ~GLSurface();

  // A window of the given size in points; nullptr when no display can be opened.
  static std::unique_ptr<GLSurface> createWindow(const std::string& title, int width, int height);
  // An off-screen surface of the given size in pixels; nullptr when EGL fails.
  static std::unique_ptr<GLSurface> createHeadless(int width, int height);
  // Whether a display is there to open a window on.
  static bool displayAvailable();

  virtual bool isHeadless() const = 0;
  // How a frame reaches the screen: "GLX" or "EGL" for a window on X (EGL
  // elsewhere), "off-screen" without a window.
  virtual const char* swapPath() const = 0;
  virtual void makeCurrent() = 0;
  // The framebuffer object that stands for the screen (0 for a window).
  virtual unsigned framebuffer() const = 0;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual int pointWidth() const = 0;
  virtual int pointHeight() const = 0;
  // Shows the frame (a window swaps; off-screen nothing to do).
  virtual void present() = 0;
  // A rectangle of the drawable in pixels, origin upper left.
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
  };
  // Whether presentPart shows a part of the drawable alone, leaving the rest
  // of what the window shows as it was (a window whose GL can copy a part of
  // its back buffer to the screen; off-screen when a test asks).
  virtual bool presentsParts() const { return false; }
  // Shows these parts of the drawable alone: the frame changed nothing
  // outside them (none: nothing at all). Without presentsParts, the whole.
  virtual void presentParts(const PixelRect* parts, int count) { present(); }
  // What the last present showed anew: the whole drawable, or the parts.
  const std::vector<PixelRect>& lastPresented() const { return m_LastPresented; }
  // Delivers pending events; answers false once nothing more will come.
  virtual void pollEvents(const std::function<void(const SurfaceEvent&)>& handler) = 0;
  // Queues an event for the next pollEvents, after the window system's own,
  // as if it had come from there (tests and benchmarks drive an off-screen
  // surface this way). An event without a time stamp (0) is stamped with the
  // clock when it is delivered.
  void queueEvent(const SurfaceEvent& event) { m_Queued.push_back(event); }
  // Changes the off-screen size (a window follows the user).
  virtual void resize(int width, int height) = 0;
  // The window's title (nothing off-screen).
  virtual void setTitle(const std::string& title) {}

  // Seconds between two refreshes of the display the window is on (0 off-screen).
  virtual double refreshPeriod() const { return 0; }
  // Sleeps until an event comes, wakeEventWait is called or the time is up
  // (nothing to wait for off-screen). The event stays queued for pollEvents.
  virtual void waitEvents(double seconds) {}
  // Ends a waitEvents early; safe from any thread (the run loop calls it
  // when work is dispatched to the main thread).
  static void wakeEventWait();

  // Text input: while on, typing arrives as TextInput and TextEditing events,
  // and the input method's window is placed beside the rectangle (window
  // points) where the text is edited. Off by default.
  virtual void startTextInput(float x, float y, float width, float height);
  virtual void stopTextInput();
  bool isTextInputActive() const { return m_TextInput; }
  // The rectangle given last, x, y, width, height.
  const float* textInputRect() const { return m_TextInputRect; }

  // The pixels of the framebuffer, rows top to bottom.
  Image readPixels();
  // The pixels the window shows, rows top to bottom: those presented last
  // (the framebuffer's own off-screen, unless a test asked the surface to
  // show like a window).
  virtual Image shownPixels() { return readPixels(); }
  // Off-screen, for tests: presents as a window does, into a picture of
  // its own that shownPixels reads: whole frames and parts alone
  // (presentsParts), and after a whole frame the drawable's pixels are lost,
  // as a swap leaves a window's back buffer.
  virtual void showLikeAWindowForTesting() {}

  // Makes the context current, binds the view's drawable (the window's own
  // framebuffer, or the off-screen one) and sets the viewport to all of it.
  void bindDrawable();
  // The surface whose context was made current last; nullptr when none.
  static GLSurface* current();
  // The size in pixels of the current surface's drawable; false and 0 x 0
  // when no surface is current.
  static bool drawableSize(int& width, int& height);

 protected:
  // Called by makeCurrent: this surface's context is now the current one.
  void becameCurrent();
  // Hands the queued events to the handler (pollEvents calls it last).
  void deliverQueued(const std::function<void(const SurfaceEvent&)>& handler);
  std::vector<PixelRect> m_LastPresented;  // keeps its capacity

 private:
  std::deque<SurfaceEvent> m_Queued;
  bool m_TextInput = false;
  float m_TextInputRect[4] = {0, 0, 0, 0};
};

}  // namespace ov
