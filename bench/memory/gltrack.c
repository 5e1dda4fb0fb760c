// gltrack: a preload library that keeps a table of a GL program's live
// textures, renderbuffers and buffers, for finding where the renderer's memory
// goes (Mesa's software renderer keeps every one in the process's heap).
//
//   LD_PRELOAD=/path/libgltrack.so GLTRACK_FILE=/tmp/gl.txt GLTRACK_AT=1,30,300 program ...
//
// At each buffer swap named in GLTRACK_AT (counted from 1) the file gets the
// live objects, the largest first: kind, name, width x height, levels given
// (or "+mips" for glGenerateMipmap), bytes (all levels), and the address of
// the program's call that made it (module+offset, for addr2line).
// Only direct calls are seen (the program links libGLESv2). Off-screen
// (--headless) frames end in glFlush: GLTRACK_FLUSH=1 counts those as swaps.
// Programs are listed too: each one linked, live or deleted, the swap it was
// linked before, the swap it was first used before (glUseProgram; "never"
// when not yet) and the address of the link call; then how many were linked,
// are live and were ever used.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Each exported function stands in for the GL or SDL call of the same name, records what it learns
// from the arguments and forwards the call through the next library's symbol. Bind calls only
// remember names per target, and the later storage calls look those names up to decide which table
// entry to size. Deletes free the entry, while programs go to a table of their own that keeps the
// deleted ones. The swap hooks advance one counter, and when its value is in the requested list
// both tables are written out.
typedef unsigned int GLenum;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef long GLsizeiptr;
#define EXPORT __attribute__((visibility("default")))

#define GL_TEXTURE0 0x84C0
#define GL_TEXTURE_2D 0x0DE1
#define GL_TEXTURE_CUBE_MAP 0x8513
#define GL_TEXTURE_CUBE_MAP_POSITIVE_X 0x8515
#define GL_TEXTURE_3D 0x806F
#define GL_TEXTURE_2D_ARRAY 0x8C1A

enum { kTex = 0, kBuf = 1, kRb = 2 };
// One slot of the object table. A slot with used at 0 is free and may be taken by a later object
// of another kind. Kind is part of the key because GL numbers textures, buffers and renderbuffers
// separately, so texture 5 and buffer 5 can exist together.
typedef struct {
  int kind, used;
  GLuint name;
  // mips is a flag set by glGenerateMipmap, not a count. faces counts the level 0 cube faces seen
  // so far, at most 6, and stays 0 for other textures.
  int w, h, d, levels, mips, faces;
  long base;   // bytes of level 0 (all faces/layers)
  long given;  // bytes of all levels given
  char where[128];
} Obj;

#define MAX 8192
static Obj g_Objs[MAX];
static int g_Unit;
static GLuint g_Bound[64][4];  // unit x (2d, cube, 3d, array)
static GLuint g_Buffer[16];    // by target index
static GLuint g_Renderbuffer;
static long g_Swaps;
static const char* g_At;
static FILE* g_Out;

static void* next(const char* n) { return dlsym(RTLD_NEXT, n); }

// The six cube face targets share the slot of the cube map itself, because faces are uploaded by
// face target but bound by the cube target. Whatever is not 2D, cube or 3D falls into slot 3.
static int targetSlot(GLenum t) {
  if (t == GL_TEXTURE_2D) return 0;
  if (t == GL_TEXTURE_CUBE_MAP || (t >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && t < GL_TEXTURE_CUBE_MAP_POSITIVE_X + 6))
    return 1;
  if (t == GL_TEXTURE_3D) return 2;
  return 3;
}

// Scans the whole table for a match before using the first free slot, since a live entry may lie
// behind a freed one. Returns NULL for name 0, for an unknown name when make is 0, and for a new
// name when all slots are taken; callers then skip the bookkeeping and still forward the call.
static Obj* find(int kind, GLuint name, int make) {
  if (!name) return NULL;
  Obj* free = NULL;
  for (int i = 0; i < MAX; ++i) {
    if (g_Objs[i].used && g_Objs[i].kind == kind && g_Objs[i].name == name) return &g_Objs[i];
    if (!g_Objs[i].used && !free) free = &g_Objs[i];
  }
  if (!make || !free) return NULL;
  // The slot may hold a deleted object's sizes and caller, which would otherwise leak into the new
  // one.
  memset(free, 0, sizeof *free);
  free->used = 1, free->kind = kind, free->name = name;
  return free;
}

// Turns a return address into an offset from its module's load address, which stays the same from
// run to run. When dladdr finds no module, where keeps its earlier content, so a caller with an
// uninitialised Obj must empty it first.
static void noteCaller(Obj* o, void* ret) {
  Dl_info info;
  if (dladdr(ret, &info) && info.dli_fname) {
    const char* base = strrchr(info.dli_fname, '/');
    snprintf(o->where, sizeof o->where, "%s+0x%lx", base ? base + 1 : info.dli_fname,
             (unsigned long)((char*)ret - (char*)info.dli_fbase));
  }
}

static int bpp(GLenum internal, GLenum format, GLenum type) {
  // The packed type decides before the internal format, because an unsized format such as RGB does
  // not tell the texel size by itself.
  if (type == 0x8363) return 2;  // UNSIGNED_SHORT_5_6_5
  switch (internal) {
    case 0x1903:
    case 0x8229:
    case 0x1906:
    case 0x1909: return 1;  // RED, R8, ALPHA, LUMINANCE
    case 0x190A:
    case 0x822B: return 2;   // LUMINANCE_ALPHA, RG8
    case 0x8D62: return 2;   // RGB565
    case 0x881A: return 8;   // RGBA16F
    case 0x8814: return 16;  // RGBA32F
    case 0x81A5:
    case 0x81A6: return 4;  // DEPTH16/24
    case 0x88F0: return 4;  // DEPTH24_STENCIL8
  }
  (void)format;
  // Formats not listed are estimated at 4 bytes a texel, three-channel ones included.
  return 4;
}

// Records one level of the texture bound to the active unit. ret must be taken in the exported
// function itself, since here __builtin_return_address would point into this library.
static void texImage(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLsizei d, GLenum format,
                     GLenum type, void* ret) {
  Obj* o = find(kTex, g_Bound[g_Unit][targetSlot(target)], 1);
  if (!o) return;
  // The cast makes the product long before it can overflow an int. The 2D path passes depth 0,
  // which counts as one layer.
  long bytes = (long)w * h * (d ? d : 1) * bpp(internal, format, type);
  if (level == 0) {
    // A new level 0 size starts the sums again. An equal size does not, so that the six faces of a
    // cube map add up.
    if (o->w != w || o->h != h) o->given = 0, o->levels = 0, o->faces = 0;
    o->w = w, o->h = h, o->d = d;
    if (targetSlot(target) == 1) {
      if (++o->faces > 6) o->faces = 6;
      // For a 256 x 256 cube map at 4 bytes a texel a face is 262144 bytes, and base grows with
      // each face to 1572864 after the sixth.
      o->base = bytes * o->faces;
    } else
      o->base = bytes;
    noteCaller(o, ret);
  }
  o->given += bytes;
  if (level + 1 > o->levels) o->levels = level + 1;
}

// Entries are never removed: deletion only clears live, so the report can still show programs that
// are gone. The swap fields hold the number of the coming swap, counted from 1, which leaves 0 in
// firstUsedAt free to mean never used.
typedef struct {
  GLuint name;
  int live;
  long linkedAt, firstUsedAt, uses;
  char where[512];
} Prog;
#define MAX_PROGS 1024
static Prog g_Progs[MAX_PROGS];
static int g_ProgCount;

// GL may hand out a deleted program's name again, so only a live entry matches, and the search
// runs from the newest back.
static Prog* findProg(GLuint name) {
  for (int i = g_ProgCount - 1; i >= 0; --i)
    if (g_Progs[i].name == name && g_Progs[i].live) return &g_Progs[i];
  return NULL;
}

static void dumpPrograms(void) {
  int live = 0, used = 0, usedLive = 0;
  for (int i = 0; i < g_ProgCount; ++i) {
    const Prog* p = &g_Progs[i];
    char first[32] = "never";
    if (p->firstUsedAt) snprintf(first, sizeof first, "%ld", p->firstUsedAt);
    fprintf(g_Out, "program %5u %-7s linked before swap %-5ld first used before swap %-6s uses %-8ld %s\n", p->name,
            p->live ? "live" : "deleted", p->linkedAt, first, p->uses, p->where);
    live += p->live;
    used += p->firstUsedAt != 0;
    usedLive += p->live && p->firstUsedAt != 0;
  }
  fprintf(g_Out, "total programs: %d linked, %d live, %d ever used, %d live and used\n", g_ProgCount, live, used,
          usedLive);
}

static void dump(void) {
  if (!g_Out) return;
  long total[3] = {0, 0, 0};
  int count[3] = {0, 0, 0};
  fprintf(g_Out, "== swap %ld\n", g_Swaps);
  FILE* status = fopen("/proc/self/status", "r");
  char line[256];
  while (status && fgets(line, sizeof line, status))
    if (!strncmp(line, "VmHWM", 5) || !strncmp(line, "VmRSS", 5) || !strncmp(line, "RssAnon", 7)) fputs(line, g_Out);
  if (status) fclose(status);
  // selection sort by size, largest first (a few hundred objects)
  static char done[MAX];
  // done is static, so marks from the previous dump must be cleared or those objects would be
  // missing from this one.
  memset(done, 0, sizeof done);
  static const char* kinds[3] = {"texture", "buffer", "renderbuffer"};
  for (;;) {
    // Starting below zero lets objects of 0 bytes be picked too; the loop ends only when no
    // unmarked live object is left.
    long best = -1;
    int at = -1;
    for (int i = 0; i < MAX; ++i) {
      if (!g_Objs[i].used || done[i]) continue;
      // Generated levels never pass through the upload hooks, so a mipmapped texture is estimated
      // from level 0: each level has a quarter of the texels before it, and 1 + 1/4 + 1/16 + ...
      // approaches 4/3. A base of 4194304 bytes gives 5592405.
      long b = g_Objs[i].kind == kTex && g_Objs[i].mips ? g_Objs[i].base * 4 / 3 : g_Objs[i].given;
      if (b > best) best = b, at = i;
    }
    if (at < 0) break;
    done[at] = 1;
    Obj* o = &g_Objs[at];
    total[o->kind] += best;
    ++count[o->kind];
    if (o->kind == kTex)
      fprintf(g_Out, "%-12s %5u %5dx%-5d levels %d%s %10ld  %s\n", kinds[o->kind], o->name, o->w, o->h, o->levels,
              o->mips ? "+mips" : "", best, o->where);
    else if (best >= 65536)
      fprintf(g_Out, "%-12s %5u %5dx%-5d %20ld  %s\n", kinds[o->kind], o->name, o->w, o->h, best, o->where);
  }
  for (int k = 0; k < 3; ++k) fprintf(g_Out, "total %s: %d, %.1f MB\n", kinds[k], count[k], total[k] / 1048576.0);
  dumpPrograms();
  fflush(g_Out);
}

// Runs when the library is loaded, before the program's main. Without a path or when the file
// cannot be opened g_Out stays NULL, and the dumps are skipped while calls are still forwarded.
__attribute__((constructor)) static void start(void) {
  const char* path = getenv("GLTRACK_FILE");
  if (path && *path) g_Out = fopen(path, "w");
  g_At = getenv("GLTRACK_AT");
}

static void swapped(void) {
  ++g_Swaps;
  if (!g_At) return;
  char key[32];
  snprintf(key, sizeof key, "%ld", g_Swaps);
  const char* p = g_At;
  while (p && *p) {
    size_t n = strcspn(p, ",");
    // The lengths must agree as well as the characters, or swap 3 would match the entry 30. With
    // "1,30,300" at swap 30, "1" fails on length, "30" matches and the search stops.
    if (n == strlen(key) && !strncmp(p, key, n)) {
      dump();
      break;
    }
    p += n;
    if (*p == ',') ++p;
  }
}

__attribute__((destructor)) static void finish(void) {
  if (g_Out) fprintf(g_Out, "== at exit (after %ld swaps)\n", g_Swaps);
}

// Must open the function body, as it declares the static pointer real that the rest uses.
// RTLD_NEXT searches after this library; a plain lookup could return the hook itself and recurse
// without end.
#define REAL(ret, name, args) \
  static ret(*real) args;     \
  if (!real) real = next(#name)

EXPORT void glActiveTexture(GLenum unit) {
  REAL(void, glActiveTexture, (GLenum));
  // GL_TEXTURE0 + 3 becomes 3. The mask keeps any value inside the 64 rows of g_Bound.
  g_Unit = (int)(unit - GL_TEXTURE0) & 63;
  real(unit);
}
EXPORT void glBindTexture(GLenum target, GLuint name) {
  REAL(void, glBindTexture, (GLenum, GLuint));
  g_Bound[g_Unit][targetSlot(target)] = name;
  real(target, name);
}
EXPORT void glDeleteTextures(GLsizei n, const GLuint* names) {
  REAL(void, glDeleteTextures, (GLsizei, const GLuint*));
  for (int i = 0; i < n; ++i) {
    Obj* o = find(kTex, names[i], 0);
    if (o) o->used = 0;
    // GL unbinds a deleted texture, so the remembered bindings are cleared too; a later upload
    // would otherwise bring the dead name back into the table.
    for (int u = 0; u < 64; ++u)
      for (int s = 0; s < 4; ++s)
        if (g_Bound[u][s] == names[i]) g_Bound[u][s] = 0;
  }
  real(n, names);
}
EXPORT void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                         GLenum type, const void* data) {
  REAL(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*));
  texImage(target, level, (GLenum)internal, w, h, 0, format, type, __builtin_return_address(0));
  real(target, level, internal, w, h, border, format, type, data);
}
EXPORT void glTexImage3D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint border,
                         GLenum format, GLenum type, const void* data) {
  REAL(void, glTexImage3D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*));
  texImage(target, level, (GLenum)internal, w, h, d, format, type, __builtin_return_address(0));
  real(target, level, internal, w, h, d, border, format, type, data);
}
EXPORT void glCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border,
                                   GLsizei size, const void* data) {
  REAL(void, glCompressedTexImage2D, (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*));
  Obj* o = find(kTex, g_Bound[g_Unit][targetSlot(target)], 1);
  if (o) {
    // The byte count comes from the caller, as compressed blocks have no whole bytes per texel.
    // Level 0 restarts the sum and the smaller levels then add to it.
    if (level == 0) o->w = w, o->h = h, o->base = size, o->given = 0, noteCaller(o, __builtin_return_address(0));
    o->given += size;
    if (level + 1 > o->levels) o->levels = level + 1;
  }
  real(target, level, internal, w, h, border, size, data);
}
EXPORT void glTexStorage2D(GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h) {
  REAL(void, glTexStorage2D, (GLenum, GLsizei, GLenum, GLsizei, GLsizei));
  Obj* o = find(kTex, g_Bound[g_Unit][targetSlot(target)], 1);
  if (o) {
    long b = (long)w * h * bpp(internal, 0, 0);
    // All levels are allocated by this one call, so several are estimated as a full chain: 512 x
    // 512 at 4 bytes is 1048576 for one level and 1398101 with more.
    o->w = w, o->h = h, o->levels = levels, o->base = b, o->given = levels > 1 ? b * 4 / 3 : b;
    noteCaller(o, __builtin_return_address(0));
  }
  real(target, levels, internal, w, h);
}
EXPORT void glGenerateMipmap(GLenum target) {
  REAL(void, glGenerateMipmap, (GLenum));
  // Does not create an entry: without a recorded level 0 there would be no size to estimate from.
  Obj* o = find(kTex, g_Bound[g_Unit][targetSlot(target)], 0);
  if (o) o->mips = 1;
  real(target);
}

// The low four bits tell the buffer targets apart: GL_ARRAY_BUFFER 0x8892 gives 2 and
// GL_ELEMENT_ARRAY_BUFFER 0x8893 gives 3.
static int bufferSlot(GLenum t) { return (int)(t & 15); }
EXPORT void glBindBuffer(GLenum target, GLuint name) {
  REAL(void, glBindBuffer, (GLenum, GLuint));
  g_Buffer[bufferSlot(target)] = name;
  real(target, name);
}
EXPORT void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  REAL(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum));
  Obj* o = find(kBuf, g_Buffer[bufferSlot(target)], 1);
  // Each call replaces the buffer's storage, so the size is set and not added. Width and height
  // only make the report line read size x 1.
  if (o) o->given = size, o->w = (int)size, o->h = 1, noteCaller(o, __builtin_return_address(0));
  real(target, size, data, usage);
}
EXPORT void glDeleteBuffers(GLsizei n, const GLuint* names) {
  REAL(void, glDeleteBuffers, (GLsizei, const GLuint*));
  for (int i = 0; i < n; ++i) {
    Obj* o = find(kBuf, names[i], 0);
    if (o) o->used = 0;
  }
  real(n, names);
}
EXPORT void glBindRenderbuffer(GLenum target, GLuint name) {
  REAL(void, glBindRenderbuffer, (GLenum, GLuint));
  g_Renderbuffer = name;
  real(target, name);
}
EXPORT void glRenderbufferStorage(GLenum target, GLenum internal, GLsizei w, GLsizei h) {
  REAL(void, glRenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei));
  Obj* o = find(kRb, g_Renderbuffer, 1);
  if (o) o->w = w, o->h = h, o->given = (long)w * h * bpp(internal, 0, 0), noteCaller(o, __builtin_return_address(0));
  real(target, internal, w, h);
}
EXPORT void glDeleteRenderbuffers(GLsizei n, const GLuint* names) {
  REAL(void, glDeleteRenderbuffers, (GLsizei, const GLuint*));
  for (int i = 0; i < n; ++i) {
    Obj* o = find(kRb, names[i], 0);
    if (o) o->used = 0;
  }
  real(n, names);
}

EXPORT void glLinkProgram(GLuint name) {
  REAL(void, glLinkProgram, (GLuint));
  Prog* p = findProg(name);
  // Linking a live program again reuses its entry: the link swap and callers are renewed, while
  // first use and the use count stay.
  if (!p && g_ProgCount < MAX_PROGS) p = &g_Progs[g_ProgCount++], memset(p, 0, sizeof *p);
  if (p) {
    p->name = name, p->live = 1, p->linkedAt = g_Swaps + 1;
    // The link call and the callers above it: the one that named the program
    // is a frame or three up.
    void* frames[6];
    int n = backtrace(frames, 6);
    p->where[0] = 0;
    // Frame 0 is this function itself, so the list starts at its caller.
    for (int i = 1; i < n; ++i) {
      Obj tmp;
      tmp.where[0] = 0;
      noteCaller(&tmp, frames[i]);
      size_t used = strlen(p->where);
      // Appends at the current end; the size limit cuts a long list short and keeps it terminated.
      snprintf(p->where + used, sizeof p->where - used, "%s%s", i > 1 ? " " : "", tmp.where);
    }
  }
  real(name);
}
EXPORT void glUseProgram(GLuint name) {
  REAL(void, glUseProgram, (GLuint));
  Prog* p = findProg(name);
  if (p) {
    if (!p->firstUsedAt) p->firstUsedAt = g_Swaps + 1;
    ++p->uses;
  }
  real(name);
}
EXPORT void glDeleteProgram(GLuint name) {
  REAL(void, glDeleteProgram, (GLuint));
  Prog* p = findProg(name);
  if (p) p->live = 0;
  real(name);
}

EXPORT void SDL_GL_SwapWindow(void* window) {
  REAL(void, SDL_GL_SwapWindow, (void*));
  // Counted before the real swap, so a dump shows the objects as they stand when the frame is
  // handed over.
  swapped();
  real(window);
}
EXPORT void glFlush(void) {
  REAL(void, glFlush, (void));
  static int flushes = -1;
  // The environment is read once, at the first flush; -1 means not read yet. Being set is enough,
  // whatever the value.
  if (flushes < 0) flushes = getenv("GLTRACK_FLUSH") != NULL;
  real();
  if (flushes) swapped();
}
