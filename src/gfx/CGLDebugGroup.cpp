/*
 * Marks a span of GL work by opening a debug group on construction and closing it on destruction,
 * through whichever push and pop pair the extension string offers. The pair is looked up at the
 * first group and shared by later ones, so a context must be current by then. The observer hears
 * the text first, whether or not the GL has a pair.
 */
#include "gfx/CGLDebugGroup.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace {

using PushKHR = void (*)(GLenum source, GLuint id, GLsizei length, const char* message);
using PopKHR = void (*)();
using PushEXT = void (*)(GLsizei length, const char* marker);
using PopEXT = void (*)();

struct Entry {
  bool resolved = false;
  PushKHR pushKHR = nullptr;
  PopKHR popKHR = nullptr;
  PushEXT pushEXT = nullptr;
  PopEXT popEXT = nullptr;
};

Entry& entry() {
  static Entry e;
  if (!e.resolved) {
    e.resolved = true;
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all && std::strstr(all, "GL_KHR_debug")) {
      e.pushKHR = reinterpret_cast<PushKHR>(eglGetProcAddress("glPushDebugGroupKHR"));
      e.popKHR = reinterpret_cast<PopKHR>(eglGetProcAddress("glPopDebugGroupKHR"));
      // A half-found pair is dropped, so no push goes without its pop and the marker extension
      // still gets its turn.
      if (!e.pushKHR || !e.popKHR) e.pushKHR = nullptr, e.popKHR = nullptr;
    }
    if (!e.pushKHR && all && std::strstr(all, "GL_EXT_debug_marker")) {
      e.pushEXT = reinterpret_cast<PushEXT>(eglGetProcAddress("glPushGroupMarkerEXT"));
      e.popEXT = reinterpret_cast<PopEXT>(eglGetProcAddress("glPopGroupMarkerEXT"));
      if (!e.pushEXT || !e.popEXT) e.pushEXT = nullptr, e.popEXT = nullptr;
    }
  }
  return e;
}

CGLDebugGroup::Observer g_Observer = nullptr;
void* g_ObserverContext = nullptr;

}  // namespace

CGLDebugGroup::CGLDebugGroup(const char* text) {
  if (g_Observer) g_Observer(text, g_ObserverContext);
  const Entry& e = entry();
  // Both calls take null-terminated text: KHR_debug says so with length -1, the marker extension
  // with 0.
  if (e.pushKHR)
    e.pushKHR(0x824A /* GL_DEBUG_SOURCE_APPLICATION */, 0, -1, text);
  else if (e.pushEXT)
    e.pushEXT(0, text);
}

CGLDebugGroup::~CGLDebugGroup() {
  const Entry& e = entry();
  if (e.popKHR)
    e.popKHR();
  else if (e.popEXT)
    e.popEXT();
  glBindVertexArray(0);
}

void CGLDebugGroup::setObserver(Observer observer, void* context) {  // offered
  g_Observer = observer;
  g_ObserverContext = context;
}
