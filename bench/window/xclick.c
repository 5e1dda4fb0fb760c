// xclick: one click of a mouse button at a point of an X screen, given
// through the server's XTEST extension as a user's click (the window under
// the pointer gets it), for the window benchmark (bench/window/measure.sh).
// The X libraries are opened at run time, so no development package is
// needed.
//
//   cc -O2 -o xclick xclick.c -ldl
//   xclick DISPLAY X Y [BUTTON]     (pixels from the screen's upper left; button 1 unless given)
//
// Ends with 0 once the server has the press and release, 1 on any failure.

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct Display Display;
typedef Display* (*OpenDisplayFn)(const char*);
typedef int (*CloseDisplayFn)(Display*);
typedef int (*SyncFn)(Display*, int);
typedef int (*FakeMotionFn)(Display*, int, int, int, unsigned long);
typedef int (*FakeButtonFn)(Display*, unsigned, int, unsigned long);

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: xclick DISPLAY X Y [BUTTON]\n");
    return 1;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  if (!x11 || !xtst) {
    fprintf(stderr, "xclick: install the Debian packages libx11-6 and libxtst6\n");
    return 1;
  }
  OpenDisplayFn openDisplay = (OpenDisplayFn)dlsym(x11, "XOpenDisplay");
  CloseDisplayFn closeDisplay = (CloseDisplayFn)dlsym(x11, "XCloseDisplay");
  SyncFn sync = (SyncFn)dlsym(x11, "XSync");
  FakeMotionFn motion = (FakeMotionFn)dlsym(xtst, "XTestFakeMotionEvent");
  FakeButtonFn button = (FakeButtonFn)dlsym(xtst, "XTestFakeButtonEvent");
  if (!openDisplay || !closeDisplay || !sync || !motion || !button) {
    fprintf(stderr, "xclick: the X libraries lack the calls needed\n");
    return 1;
  }
  Display* d = openDisplay(argv[1]);
  if (!d) {
    fprintf(stderr, "xclick: cannot open the display %s\n", argv[1]);
    return 1;
  }
  const unsigned which = argc > 4 ? (unsigned)atoi(argv[4]) : 1;
  const struct timespec held = {0, 50 * 1000 * 1000};
  motion(d, -1, atoi(argv[2]), atoi(argv[3]), 0);
  sync(d, 0);
  button(d, which, 1, 0);
  sync(d, 0);
  nanosleep(&held, NULL);
  button(d, which, 0, 0);
  sync(d, 0);
  closeDisplay(d);
  return 0;
}
