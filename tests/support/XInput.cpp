#include "support/XInput.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <vector>

namespace ovtest {

// The few entry points used, looked up in the libraries opened.
struct XInput::Api {
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  int (*free)(void*) = nullptr;
  KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
  Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
  Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  Bool (*queryExtension)(Display*, int*, int*, int*, int*) = nullptr;
  int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
};

namespace {

template <typename F>
bool find(void* library, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(library, name));
  return to != nullptr;
}

}  // namespace

XInput::XInput(const std::string& display) {
  m_X11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  m_Xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!m_X11 || !m_Xtst) {
    m_Error = "no X libraries to give input with: install the Debian packages libx11-6 and libxtst6";
    return;
  }
  m_Api = new Api;
  Api& a = *m_Api;
  const bool found = find(m_X11, "XOpenDisplay", a.openDisplay) && find(m_X11, "XCloseDisplay", a.closeDisplay) &&
                     find(m_X11, "XSync", a.sync) && find(m_X11, "XFree", a.free) &&
                     find(m_X11, "XKeysymToKeycode", a.keysymToKeycode) && find(m_X11, "XQueryTree", a.queryTree) &&
                     find(m_X11, "XGetWindowAttributes", a.getWindowAttributes) &&
                     find(m_X11, "XTranslateCoordinates", a.translateCoordinates) &&
                     find(m_Xtst, "XTestQueryExtension", a.queryExtension) &&
                     find(m_Xtst, "XTestFakeMotionEvent", a.fakeMotion) &&
                     find(m_Xtst, "XTestFakeButtonEvent", a.fakeButton) && find(m_Xtst, "XTestFakeKeyEvent", a.fakeKey);
  if (!found) {
    m_Error = "the X libraries lack the calls to give input with";
    return;
  }
  Display* d = a.openDisplay(display.c_str());
  if (!d) {
    m_Error = "cannot open the X display " + display;
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!a.queryExtension(d, &event, &error, &major, &minor)) {
    a.closeDisplay(d);
    m_Error = "the X server " + display + " has no XTEST extension";
    return;
  }
  m_Display = d;
}

XInput::~XInput() {
  if (m_Display) m_Api->closeDisplay(static_cast<Display*>(m_Display));
  delete m_Api;
  if (m_Xtst) dlclose(m_Xtst);
  if (m_X11) dlclose(m_X11);
}

bool XInput::windowOrigin(int width, int height, int& x, int& y) {
  if (!m_Display) return false;
  auto* d = static_cast<Display*>(m_Display);
  const Window root = DefaultRootWindow(d);
  Window rootOut = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!m_Api->queryTree(d, root, &rootOut, &parent, &children, &count)) return false;
  const std::vector<Window> windows(children, children + count);
  if (children) m_Api->free(children);
  for (Window w : windows) {
    XWindowAttributes attributes{};
    if (!m_Api->getWindowAttributes(d, w, &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.width != width || attributes.height != height) continue;
    Window child = 0;
    if (m_Api->translateCoordinates(d, w, root, 0, 0, &x, &y, &child)) return true;
  }
  return false;
}

void XInput::sync() { m_Api->sync(static_cast<Display*>(m_Display), False); }

void XInput::move(int x, int y) {
  if (!m_Display) return;
  m_Api->fakeMotion(static_cast<Display*>(m_Display), -1, x, y, CurrentTime);
  sync();
}

void XInput::press(unsigned button) {
  if (!m_Display) return;
  m_Api->fakeButton(static_cast<Display*>(m_Display), button, True, CurrentTime);
  sync();
}

void XInput::release(unsigned button) {
  if (!m_Display) return;
  m_Api->fakeButton(static_cast<Display*>(m_Display), button, False, CurrentTime);
  sync();
}

void XInput::click(int x, int y, unsigned button) {
  move(x, y);
  press(button);
  release(button);
}

void XInput::strike(unsigned long keysym) {
  if (!m_Display) return;
  auto* d = static_cast<Display*>(m_Display);
  const KeyCode code = m_Api->keysymToKeycode(d, keysym);
  if (code == 0) return;
  m_Api->fakeKey(d, code, True, CurrentTime);
  m_Api->fakeKey(d, code, False, CurrentTime);
  sync();
}

}  // namespace ovtest
