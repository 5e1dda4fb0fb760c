// swapcount: a preload library that notes every buffer swap of a GL
// program, for the window benchmark (bench/window/measure.sh).
//
//   LD_PRELOAD=/path/libswapcount.so SWAPCOUNT_FILE=/tmp/swaps.txt program ...
//
// Swaps through SDL_GL_SwapWindow, eglSwapBuffers and glXSwapBuffers are
// counted once each (SDL's own call of EGL or GLX inside its swap is not
// counted again). Draw calls are counted too, those called directly and
// those of function pointers fetched through glXGetProcAddress(ARB),
// eglGetProcAddress or SDL_GL_GetProcAddress, so a frame that draws the
// whole sky can be told from a splash picture's.
//
// A part of the back buffer put in the window alone (glXCopySubBufferMESA,
// called directly or through a looked-up pointer) counts as a swap too.
//
// The file gets, at the first swap, one line "renderer <GL_RENDERER>" (read
// while the swapped context is current), then one line a swap:
//   <seconds since the epoch, CLOCK_REALTIME, 9 decimals> <draw calls since the last swap>
// and for a part, after these, "part <width>x<height>".

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef unsigned int GLenum;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef unsigned char GLubyte;
typedef void* (*ProcLookup)(const char*);
typedef const GLubyte* (*GetStringFn)(GLenum);

#define GL_RENDERER 0x1F01
#define EXPORT __attribute__((visibility("default")))

static int g_Fd = -1;
static atomic_ulong g_Draws;
static atomic_int g_RendererWritten;
static __thread int t_InSwap;

__attribute__((constructor)) static void openOutput(void) {
  const char* path = getenv("SWAPCOUNT_FILE");
  if (path && *path) g_Fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

static void writeRenderer(ProcLookup lookup) {
  if (g_Fd < 0 || atomic_exchange(&g_RendererWritten, 1)) return;
  GetStringFn getString = lookup ? (GetStringFn)lookup("glGetString") : NULL;
  if (!getString) getString = (GetStringFn)dlsym(RTLD_DEFAULT, "glGetString");
  const GLubyte* renderer = getString ? getString(GL_RENDERER) : NULL;
  char line[512];
  int n = snprintf(line, sizeof line, "renderer %s\n", renderer ? (const char*)renderer : "unknown");
  if (n > 0) (void)!write(g_Fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
}

static void noteSwapOrPart(ProcLookup lookup, int width, int height) {
  if (g_Fd < 0) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  writeRenderer(lookup);
  char line[96];
  int n = width < 0 ? snprintf(line, sizeof line, "%lld.%09ld %lu\n", (long long)now.tv_sec, now.tv_nsec,
                               atomic_exchange(&g_Draws, 0))
                    : snprintf(line, sizeof line, "%lld.%09ld %lu part %dx%d\n", (long long)now.tv_sec, now.tv_nsec,
                               atomic_exchange(&g_Draws, 0), width, height);
  if (n > 0) (void)!write(g_Fd, line, (size_t)n);
}

static void noteSwap(ProcLookup lookup) { noteSwapOrPart(lookup, -1, -1); }

// ----------------------------------------------------------------- lookups
// Wrapped by the lookups below so that a program which fetches its GL entry
// points (as Qt does) still has its draws counted.

static void* lookupForWrapper(const char* name, void* real);

static void* (*s_GlxLookup)(const GLubyte*);
static void* (*s_GlxLookupArb)(const GLubyte*);
static void* (*s_EglLookup)(const char*);
static void* (*s_SdlLookup)(const char*);

static void* glxLookup(const char* name) {
  if (!s_GlxLookupArb) s_GlxLookupArb = next("glXGetProcAddressARB");
  return s_GlxLookupArb ? s_GlxLookupArb((const GLubyte*)name) : NULL;
}
static void* eglLookup(const char* name) {
  if (!s_EglLookup) s_EglLookup = next("eglGetProcAddress");
  return s_EglLookup ? s_EglLookup(name) : NULL;
}
static void* sdlLookup(const char* name) {
  if (!s_SdlLookup) s_SdlLookup = next("SDL_GL_GetProcAddress");
  return s_SdlLookup ? s_SdlLookup(name) : NULL;
}

EXPORT void* glXGetProcAddress(const GLubyte* name) {
  if (!s_GlxLookup) s_GlxLookup = next("glXGetProcAddress");
  return lookupForWrapper((const char*)name, s_GlxLookup ? s_GlxLookup(name) : NULL);
}
EXPORT void* glXGetProcAddressARB(const GLubyte* name) {
  return lookupForWrapper((const char*)name, glxLookup((const char*)name));
}
EXPORT void* eglGetProcAddress(const char* name) { return lookupForWrapper(name, eglLookup(name)); }
EXPORT void* SDL_GL_GetProcAddress(const char* name) { return lookupForWrapper(name, sdlLookup(name)); }

// ------------------------------------------------------------------ swaps

EXPORT void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = next("SDL_GL_SwapWindow");
  if (!t_InSwap) noteSwap(sdlLookup);
  ++t_InSwap;
  real(window);
  --t_InSwap;
}

EXPORT unsigned eglSwapBuffers(void* display, void* surface) {
  static unsigned (*real)(void*, void*);
  if (!real) real = next("eglSwapBuffers");
  if (!t_InSwap) noteSwap(eglLookup);
  ++t_InSwap;
  unsigned done = real(display, surface);
  --t_InSwap;
  return done;
}

EXPORT void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (!real) real = next("glXSwapBuffers");
  if (!t_InSwap) noteSwap(glxLookup);
  ++t_InSwap;
  real(display, drawable);
  --t_InSwap;
}

typedef void (*CopySubBufferFn)(void*, unsigned long, int, int, int, int);
static CopySubBufferFn s_LookedCopySubBuffer;

EXPORT void glXCopySubBufferMESA(void* display, unsigned long drawable, int x, int y, int width, int height) {
  static CopySubBufferFn real;
  if (!real) real = (CopySubBufferFn)next("glXCopySubBufferMESA");
  noteSwapOrPart(glxLookup, width, height);
  if (real) real(display, drawable, x, y, width, height);
}

static void lookedCopySubBuffer(void* display, unsigned long drawable, int x, int y, int width, int height) {
  noteSwapOrPart(glxLookup, width, height);
  s_LookedCopySubBuffer(display, drawable, x, y, width, height);
}

// ------------------------------------------------------------------ draws
// Each wrapper calls the entry point the program would have called: the
// next library's for a direct call, the looked-up one otherwise.

#define COUNT() atomic_fetch_add_explicit(&g_Draws, 1, memory_order_relaxed)

typedef void (*DrawArraysFn)(GLenum, GLint, GLsizei);
typedef void (*DrawElementsFn)(GLenum, GLsizei, GLenum, const void*);
typedef void (*DrawArraysInstancedFn)(GLenum, GLint, GLsizei, GLsizei);
typedef void (*DrawElementsInstancedFn)(GLenum, GLsizei, GLenum, const void*, GLsizei);
typedef void (*DrawRangeElementsFn)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*);

static DrawArraysFn s_DrawArrays;
static DrawElementsFn s_DrawElements;
static DrawArraysInstancedFn s_DrawArraysInstanced;
static DrawElementsInstancedFn s_DrawElementsInstanced;
static DrawRangeElementsFn s_DrawRangeElements;

EXPORT void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (!s_DrawArrays) s_DrawArrays = (DrawArraysFn)next("glDrawArrays");
  COUNT();
  s_DrawArrays(mode, first, count);
}
EXPORT void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (!s_DrawElements) s_DrawElements = (DrawElementsFn)next("glDrawElements");
  COUNT();
  s_DrawElements(mode, count, type, indices);
}
EXPORT void glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  if (!s_DrawArraysInstanced) s_DrawArraysInstanced = (DrawArraysInstancedFn)next("glDrawArraysInstanced");
  COUNT();
  s_DrawArraysInstanced(mode, first, count, instances);
}
EXPORT void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
  if (!s_DrawElementsInstanced) s_DrawElementsInstanced = (DrawElementsInstancedFn)next("glDrawElementsInstanced");
  COUNT();
  s_DrawElementsInstanced(mode, count, type, indices, instances);
}
EXPORT void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                const void* indices) {
  if (!s_DrawRangeElements) s_DrawRangeElements = (DrawRangeElementsFn)next("glDrawRangeElements");
  COUNT();
  s_DrawRangeElements(mode, start, end, count, type, indices);
}

// The looked-up entry points, kept for the wrappers handed out instead.
static DrawArraysFn s_LookedDrawArrays;
static DrawElementsFn s_LookedDrawElements;
static DrawArraysInstancedFn s_LookedDrawArraysInstanced;
static DrawElementsInstancedFn s_LookedDrawElementsInstanced;

static void lookedDrawArrays(GLenum mode, GLint first, GLsizei count) {
  COUNT();
  s_LookedDrawArrays(mode, first, count);
}
static void lookedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  COUNT();
  s_LookedDrawElements(mode, count, type, indices);
}
static void lookedDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  COUNT();
  s_LookedDrawArraysInstanced(mode, first, count, instances);
}
static void lookedDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                        GLsizei instances) {
  COUNT();
  s_LookedDrawElementsInstanced(mode, count, type, indices, instances);
}

static void* lookupForWrapper(const char* name, void* real) {
  if (!real || !name) return real;
  if (!strcmp(name, "glXCopySubBufferMESA")) {
    s_LookedCopySubBuffer = (CopySubBufferFn)real;
    return (void*)lookedCopySubBuffer;
  }
  if (!strcmp(name, "glDrawArrays")) {
    s_LookedDrawArrays = (DrawArraysFn)real;
    return (void*)lookedDrawArrays;
  }
  if (!strcmp(name, "glDrawElements")) {
    s_LookedDrawElements = (DrawElementsFn)real;
    return (void*)lookedDrawElements;
  }
  if (!strcmp(name, "glDrawArraysInstanced") || !strcmp(name, "glDrawArraysInstancedARB")) {
    s_LookedDrawArraysInstanced = (DrawArraysInstancedFn)real;
    return (void*)lookedDrawArraysInstanced;
  }
  if (!strcmp(name, "glDrawElementsInstanced") || !strcmp(name, "glDrawElementsInstancedARB")) {
    s_LookedDrawElementsInstanced = (DrawElementsInstancedFn)real;
    return (void*)lookedDrawElementsInstanced;
  }
  return real;
}
