#pragma once
// A named group around one layer's GL work, for GL debuggers and frame
// captures: it opens a debug group with the text (KHR_debug, or the older
// debug-marker extension, when the GL has one) and closes it when it goes out
// of scope, leaving vertex array 0 bound. Layer texts begin "Drawing".
//
//   {
//     CGLDebugGroup group("Drawing Horizon");
//     ... GL calls ...
//   }
//
// The text must outlive the group (a literal); nothing is allocated.

class CGLDebugGroup {
 public:
  explicit CGLDebugGroup(const char* text);
  ~CGLDebugGroup();
  CGLDebugGroup(const CGLDebugGroup&) = delete;
  CGLDebugGroup& operator=(const CGLDebugGroup&) = delete;

  // Tests: a function told the text of every group as it opens (nullptr
  // removes it).
  using Observer = void (*)(const char* text, void* context);
  static void setObserver(Observer observer, void* context);
};
