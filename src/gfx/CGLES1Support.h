#pragma once
// The fixed-function back end: counts its calls and draws nothing.

#include "gfx/CGLESProtocol.h"

class CGLES1Support : public CGLESProtocol {
 public:
  void drawInRect(ov::GLSurface* view, const CGLRect& rect) override;
  static int callCount();
  static void resetForTesting();

 private:
  void* m_Context = nullptr;
};
