/*
 * Gives the program a GL drawing target: a window made through SDL, or a framebuffer object on an
 * EGL context without a surface. The base class keeps what both share: the current surface, the
 * queued events and the text input state. bindDrawable readies the target for drawing, and present
 * or presentParts shows the result and records in m_LastPresented what was shown. The window's
 * pollEvents hands on SDL's events and then the queued ones, while wakeEventWait pushes an event
 * of its own to end a wait in waitEvents.
 */
#include "platform/gl/GLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/gl/SDLEvents.h"

namespace ov {

namespace {
GLSurface* s_Current = nullptr;
// The event type that wakes a waiting window loop (0: no window), and whether
// one is queued already.
std::atomic<uint32_t> s_WakeEvent{0};
// True from the push of a wake event until pollEvents takes it out, which keeps many wakes from
// filling SDL's queue.
std::atomic<bool> s_WakePending{false};
}  // namespace

void GLSurface::wakeEventWait() {
  const uint32_t type = s_WakeEvent.load();
  // The exchange claims the push: of several threads calling at once, only the one that finds
  // false goes on.
  if (type == 0 || s_WakePending.exchange(true)) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  // SDL answers 0 for an event that was filtered out and a negative number on failure. The flag
  // must fall again then, or every later wake would be dropped.
  if (SDL_PushEvent(&e) <= 0) s_WakePending = false;
}

GLSurface::~GLSurface() {
  // Another surface may have become current since, and then the pointer is left to it.
  if (s_Current == this) s_Current = nullptr;
}

void GLSurface::becameCurrent() { s_Current = this; }

// Keeps only the state and the rectangle; the window's version also passes them to SDL.
void GLSurface::startTextInput(float x, float y, float width, float height) {
  m_TextInput = true;
  m_TextInputRect[0] = x;
  m_TextInputRect[1] = y;
  m_TextInputRect[2] = width;
  m_TextInputRect[3] = height;
}

void GLSurface::stopTextInput() { m_TextInput = false; }

GLSurface* GLSurface::current() { return s_Current; }

void GLSurface::deliverQueued(const std::function<void(const SurfaceEvent&)>& handler) {
  while (!m_Queued.empty()) {
    // Copied and taken out before the handler runs, so the handler may queue events itself; the
    // loop delivers those as well.
    SurfaceEvent e = m_Queued.front();
    m_Queued.pop_front();
    // A time of 0 counts as not set, and the event gets the moment of its delivery.
    if (e.timestamp == 0) e.timestamp = Clock::current().monotonic();
    handler(e);
  }
}

// Without a current surface both sizes are 0 and the answer is false.
bool GLSurface::drawableSize(int& width, int& height) {
  width = height = 0;
  if (!s_Current) return false;
  width = s_Current->pixelWidth();
  height = s_Current->pixelHeight();
  return true;
}

void GLSurface::bindDrawable() {
  makeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
  glViewport(0, 0, pixelWidth(), pixelHeight());
}

Image GLSurface::readPixels() {
  makeCurrent();
  Image image;
  image.width = pixelWidth();
  image.height = pixelHeight();
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  // For a window this is framebuffer 0, read from its back buffer. A swap leaves that undefined,
  // so the picture has to be read before present. The binding and the pack alignment stay as set
  // here.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  image.flipVertically();  // GL rows run bottom to top
  return image;
}

bool GLSurface::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wl && *wl);
}

namespace {

// ---------------------------------------------------------------- window

class WindowSurface final : public GLSurface {
 public:
  ~WindowSurface() override {
    // With 0 here, later calls of wakeEventWait return without pushing anything.
    s_WakeEvent = 0;
    // The context goes before the window it was made for, and both before SDL's video subsystem.
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    if (m_Window) SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const std::string& title, int width, int height) {
    // Keeps SDL from asking an X11 compositor to step aside for this window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      OV_LOG_WARN("no window: %s", SDL_GetError());
      return false;
    }
    // On X the context comes through GLX where it offers OpenGL ES 3.0 (SDL
    // takes EGL by itself where it does not): Mesa's software renderer then
    // hands a frame to the X server in shared memory, where through EGL it
    // copies it down the socket (a 1024 x 768 swap 3.0 -> 1.2 ms, the X
    // server's own time 1.1 -> 0.3 ms). Should that context fail, EGL is tried.
    if (openWith(title, width, height, "0") || openWith(title, width, height, "1")) {
      // Through EGL the window's surface is the current one (an off-screen
      // context elsewhere in the process has none).
      m_SwapPath = eglGetCurrentSurface(EGL_DRAW) != EGL_NO_SURFACE ? "EGL" : "GLX";
      OV_LOG_INFO("window: OpenGL ES through %s, %s", m_SwapPath, glGetString(GL_RENDERER));
      // The copy of parts is a GLX function, so it is looked for only when the path is "GLX".
      if (m_SwapPath[0] == 'G') findPartCopy();
      return true;
    }
    return false;
  }

  const char* swapPath() const override { return m_SwapPath; }

  // One attempt with SDL's OpenGL ES driver hint ("1": EGL always).
  bool openWith(const std::string& title, int width, int height, const char* esDriver) {
    // Clears away what a failed attempt left. The driver hint counts only when SDL loads its GL
    // library, so the context and window go first, the library is unloaded, and the hint is set
    // before the next window loads it again.
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Context = nullptr;
    m_Window = nullptr;
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, esDriver);
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_Window) {
      OV_LOG_WARN("no window: %s", SDL_GetError());
      return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
      OV_LOG_WARN("no OpenGL ES 3.0 context%s: %s", *esDriver == '1' ? " through EGL" : "", SDL_GetError());
      return false;
    }
    // Asks for swaps in step with the display's refresh. The answer is not looked at, so a driver
    // that refuses does not stop the window from opening.
    SDL_GL_SetSwapInterval(1);
    // SDL starts with text input on; it is turned on only while a text view
    // is the first responder.
    SDL_StopTextInput();
    const uint32_t wake = SDL_RegisterEvents(1);
    // SDL answers the largest value when it has no event types left. s_WakeEvent then keeps its 0,
    // and wakeEventWait does nothing.
    if (wake != static_cast<uint32_t>(-1)) s_WakeEvent = wake;
    becameCurrent();
    return true;
  }

  bool isHeadless() const override { return false; }
  void makeCurrent() override {
    SDL_GL_MakeCurrent(m_Window, m_Context);
    becameCurrent();
  }
  // 0 is the window's own framebuffer, which the context provides.
  unsigned framebuffer() const override { return 0; }
  // Pixels of the drawable, not the window's size in points: on a display scaled by 2, a window
  // 800 points wide can have 1600 pixels. pointWidth and pointHeight answer the size in points.
  int pixelWidth() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return w;
  }
  int pixelHeight() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return h;
  }
  int pointWidth() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    return w;
  }
  int pointHeight() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    return h;
  }
  void present() override {
    SDL_GL_SwapWindow(m_Window);
    // A swap shows the whole drawable, so the record is one rectangle that covers it.
    m_LastPresented.assign(1, PixelRect{0, 0, pixelWidth(), pixelHeight()});
  }
  bool presentsParts() const override { return m_CopyPart != nullptr; }
  void presentParts(const PixelRect* parts, int count) override {
    // Without the copy function the whole back buffer is swapped and the parts are ignored.
    // presentsParts tells a caller beforehand which of the two will happen.
    if (!m_CopyPart) {
      present();
      return;
    }
    // The back buffer's parts go to the window; the back buffer stays.
    const int h = pixelHeight();
    m_LastPresented.clear();
    for (int i = 0; i < count; ++i) {
      const PixelRect& part = parts[i];
      // Empty parts are neither copied nor recorded.
      if (part.width <= 0 || part.height <= 0) continue;
      // Parts count y from the top, GLX from the bottom: in a drawable 600 high, a part at y 10
      // with height 20 starts at 600 - 10 - 20 = 570.
      m_CopyPart(m_XDisplay, m_XDrawable, part.x, h - part.y - part.height, part.width, part.height);
      m_LastPresented.push_back(part);
    }
  }
  void resize(int width, int height) override { SDL_SetWindowSize(m_Window, width, height); }
  void setTitle(const std::string& title) override { SDL_SetWindowTitle(m_Window, title.c_str()); }

  double refreshPeriod() const override {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    // A display that is unknown or reports a rate of 0 is taken to run at 60 Hz.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
  }

  void waitEvents(double seconds) override {
    // Written as a negation so that NaN returns at once, as 0 and negative times do.
    if (!(seconds > 0)) return;
    // Rounded up, since 0.2 ms cut down to 0 would not sleep at all and a loop around this would
    // spin. The cap of an hour keeps the number within int, even for an infinite wait.
    const int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
    // With no event to fill in, SDL leaves the one that ended the wait in its queue, where
    // pollEvents finds it.
    SDL_WaitEventTimeout(nullptr, ms);
  }

  void pollEvents(const std::function<void(const SurfaceEvent&)>& handler) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == s_WakeEvent.load()) {
        // Lowered as the event leaves the queue, so the next wakeEventWait pushes a new one. The
        // wake itself is not handed on, as its work was to end the wait.
        s_WakePending = false;
        continue;
      }
      SDLEventContext context;
      int w = 0, h = 0;
      // Read again for each event, because the handler may have resized the window while it dealt
      // with the one before.
      SDL_GetWindowSize(m_Window, &w, &h);
      context.windowWidth = static_cast<float>(w);
      context.windowHeight = static_cast<float>(h);
      // Both clocks are read side by side, so now and ticksNow describe the same moment.
      context.now = Clock::current().monotonic();
      context.ticksNow = SDL_GetTicks();
      context.modifiers = keyModifiers(static_cast<uint16_t>(SDL_GetModState()));
      SurfaceEvent out;
      if (translateSDLEvent(e, context, out)) handler(out);
    }
    deliverQueued(handler);
  }

  void startTextInput(float x, float y, float width, float height) override {
    GLSurface::startTextInput(x, y, width, height);
    SDL_Rect r{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
    SDL_SetTextInputRect(&r);
    // When input is already on, a call only moves the rectangle and does not start input over.
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  }
  void stopTextInput() override {
    GLSurface::stopTextInput();
    SDL_StopTextInput();
  }

 private:
  // GLX's copy of a part of the back buffer to the window
  // (GLX_MESA_copy_sub_buffer; Mesa's software renderer has it): a frame that
  // changed a small part of the screen puts that part alone into the window,
  // where a swap copies all of it (ORVANE_PRESENT_PARTS=0: whole swaps only).
  // The entry points come through SDL's lookup, as X's types do not
  // mix with OpenGL ES's headers.
  void findPartCopy() {
    const char* wanted = std::getenv("ORVANE_PRESENT_PARTS");
    if (wanted && std::string_view(wanted) == "0") return;
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using CurrentContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = const char* (*)(void*, int);
    // An X display pointer travels as void* and a drawable as unsigned long, the type behind
    // Xlib's ids, so no X header is needed.
    auto display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto context = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto queryContext = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto extensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopyPart>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    // Each early return here leaves m_CopyPart null, which keeps the window on whole swaps.
    if (!display || !drawable || !context || !queryContext || !extensions || !copy) return;
    void* x = display();
    const unsigned long window = drawable();
    // Both are null or 0 when no GLX context is current on this thread.
    if (!x || !window) return;
    constexpr int kGLXScreen = 0x800C;
    int screen = 0;
    // glXQueryContext answers 0 on success; otherwise the first screen is assumed.
    if (queryContext(x, context(), kGLXScreen, &screen) != 0) screen = 0;
    const char* names = extensions(x, screen);
    // An address from the lookup does not prove that the function works, as GLX may hand one out
    // for an extension it lacks. The list of extensions decides.
    if (!names || !std::strstr(names, "GLX_MESA_copy_sub_buffer")) return;
    m_XDisplay = x;
    m_XDrawable = window;
    // Set last, once the display and drawable that presentParts passes along are in place.
    m_CopyPart = copy;
  }

  using CopyPart = void (*)(void*, unsigned long, int, int, int, int);
  SDL_Window* m_Window = nullptr;
  SDL_GLContext m_Context = nullptr;
  const char* m_SwapPath = "";
  CopyPart m_CopyPart = nullptr;
  void* m_XDisplay = nullptr;
  unsigned long m_XDrawable = 0;
};

// ---------------------------------------------------------------- off-screen

class HeadlessSurface final : public GLSurface {
 public:
  ~HeadlessSurface() override {
    if (m_Display != EGL_NO_DISPLAY) {
      // Framebuffers and renderbuffers belong to the context, so it is made current to delete them
      // and let go before it is destroyed. If open got no context, the names are all 0 and
      // deleteTargets makes no GL call.
      eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
      deleteTargets();
      eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (m_Context != EGL_NO_CONTEXT) eglDestroyContext(m_Display, m_Context);
      eglTerminate(m_Display);
    }
  }

  bool open(int width, int height) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Without the extension m_Display keeps EGL_NO_DISPLAY, and the next test answers false.
    if (getPlatformDisplay) m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_Display == EGL_NO_DISPLAY) {
      OV_LOG_WARN("EGL: no surfaceless display");
      return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(m_Display, &major, &minor)) {
      OV_LOG_WARN("EGL: cannot initialise (0x%x)", eglGetError());
      // Reset so that the destructor skips a display that was not initialised.
      m_Display = EGL_NO_DISPLAY;
      return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no config is not a failure: the context is then asked for without one, as drawing
    // goes to a framebuffer object and not to an EGL surface.
    if (!eglChooseConfig(m_Display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    m_Context = eglCreateContext(m_Display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (m_Context == EGL_NO_CONTEXT) {
      OV_LOG_WARN("EGL: no OpenGL ES 3.0 context (0x%x)", eglGetError());
      return false;
    }
    // The targets are made with GL calls, which need the context current first.
    makeCurrent();
    createTargets(width, height);
    return true;
  }

  bool isHeadless() const override { return true; }
  const char* swapPath() const override { return "off-screen"; }
  void makeCurrent() override {
    // No surface is bound, so drawing has to go to m_Framebuffer; framebuffer 0 has no storage
    // here.
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
    becameCurrent();
  }
  unsigned framebuffer() const override { return m_Framebuffer; }
  int pixelWidth() const override { return m_Width; }
  int pixelHeight() const override { return m_Height; }
  // There is no display scale off-screen, so points and pixels are the same.
  int pointWidth() const override { return m_Width; }
  int pointHeight() const override { return m_Height; }
  void present() override {
    m_LastPresented.assign(1, PixelRect{0, 0, m_Width, m_Height});
    if (m_Shown) {
      copyToShown(m_LastPresented[0]);
      // A swap leaves the back buffer's pixels undefined: a loud colour
      // shows any that a later frame took for the picture shown.
      glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // No swap follows that would hand the commands to the driver, so they are flushed here.
    glFlush();
  }
  // True only after showLikeAWindowForTesting, which lets a test take the same path as a window
  // that copies parts.
  bool presentsParts() const override { return m_Shown != 0; }
  void presentParts(const PixelRect* parts, int count) override {
    if (!m_Shown) {
      present();
      return;
    }
    m_LastPresented.clear();
    for (int i = 0; i < count; ++i) {
      if (parts[i].width <= 0 || parts[i].height <= 0) continue;
      // The drawable keeps its pixels here, unlike in present, just as the window's copy of parts
      // keeps its back buffer.
      copyToShown(parts[i]);
      m_LastPresented.push_back(parts[i]);
    }
    glFlush();
  }
  Image shownPixels() override {
    // Without a separate shown picture, the drawable itself is what would be shown.
    if (!m_Shown) return readPixels();
    makeCurrent();
    Image image;
    image.width = m_Width;
    image.height = m_Height;
    image.pixels.resize(static_cast<size_t>(m_Width) * m_Height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Shown);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.flipVertically();
    return image;
  }
  void showLikeAWindowForTesting() override {
    makeCurrent();
    // A second call keeps the picture shown so far.
    if (!m_Shown) createShown();
  }
  // There is no window to send input, so the queued events are the only ones.
  void pollEvents(const std::function<void(const SurfaceEvent&)>& handler) override { deliverQueued(handler); }
  void resize(int width, int height) override {
    makeCurrent();
    // Noted first, because deleteTargets sets m_Shown to 0. The new shown picture starts black, so
    // what was shown before the resize is gone.
    const bool shown = m_Shown != 0;
    deleteTargets();
    createTargets(width, height);
    if (shown) createShown();
  }

 private:
  // The picture a window would show, kept apart from the drawable.
  void createShown() {
    glGenFramebuffers(1, &m_Shown);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Shown);
    glGenRenderbuffers(1, &m_ShownColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_ShownColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_Width, m_Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ShownColor);
    // Starts black, so an area that no present has reached yet stands out in shownPixels.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
  }
  void copyToShown(const PixelRect& part) {
    // Cuts the part to the drawable: with a width of 100, x -10 and width 30 become 0 to 20. The
    // lower bound x0 on the far edge turns a part that lies wholly outside into an empty one,
    // which the next test drops.
    const int x0 = std::clamp(part.x, 0, m_Width), x1 = std::clamp(part.x + part.width, x0, m_Width);
    const int y0 = std::clamp(part.y, 0, m_Height), y1 = std::clamp(part.y + part.height, y0, m_Height);
    if (x1 <= x0 || y1 <= y0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Shown);
    // Turns rows counted from the top into GL's from the bottom: in a height of 100, rows 10 to 30
    // become 70 to 90. Source and destination are the same rectangle, so nothing is scaled.
    glBlitFramebuffer(x0, m_Height - y1, x1, m_Height - y0, x0, m_Height - y1, x1, m_Height - y0, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Binds the drawable for both reading and drawing again, so that later drawing does not land
    // in the shown picture.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
  }
  void createTargets(int width, int height) {
    // The names below are overwritten without being deleted, so resize calls deleteTargets first.
    m_Width = width;
    m_Height = height;
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glGenRenderbuffers(1, &m_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    // One buffer holds both depth and stencil, with the 24 and 8 bits the window asks for too.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    OV_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE);
    glViewport(0, 0, width, height);
  }
  void deleteTargets() {
    if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Color) glDeleteRenderbuffers(1, &m_Color);
    if (m_Depth) glDeleteRenderbuffers(1, &m_Depth);
    if (m_Shown) glDeleteFramebuffers(1, &m_Shown);
    if (m_ShownColor) glDeleteRenderbuffers(1, &m_ShownColor);
    // Zero stands for not made, so a second call deletes nothing, and presentsParts answers false
    // until createShown runs again.
    m_Framebuffer = m_Color = m_Depth = m_Shown = m_ShownColor = 0;
  }

  EGLDisplay m_Display = EGL_NO_DISPLAY;
  EGLContext m_Context = EGL_NO_CONTEXT;
  GLuint m_Framebuffer = 0, m_Color = 0, m_Depth = 0;
  GLuint m_Shown = 0, m_ShownColor = 0;  // showLikeAWindowForTesting
  int m_Width = 0, m_Height = 0;
};

}  // namespace

std::unique_ptr<GLSurface> GLSurface::createWindow(const std::string& title, int width, int height) {
  auto surface = std::make_unique<WindowSurface>();
  // When open fails, the surface goes out of scope here and its destructor releases what was
  // already made.
  if (!surface->open(title, width, height)) return nullptr;
  return surface;
}

std::unique_ptr<GLSurface> GLSurface::createHeadless(int width, int height) {
  auto surface = std::make_unique<HeadlessSurface>();
  if (!surface->open(width, height)) return nullptr;
  return surface;
}

}  // namespace ov
