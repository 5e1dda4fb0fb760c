#pragma once
// A GL test's drawable at the size of a real window: the surface the test
// draws into (GLTest::surface(), or any current one) is resized, the device
// screen and the global state's screen size follow, and the drawable is
// bound. The destructor puts the old size back, so the next test starts on
// the small square surface it expects.
//
//   ovtest::ViewSize size(*GLTest::surface(), ovtest::kLandscape);   // 1024 x 768
//   ... build a Visual for size.width() x size.height(), draw ...
//   ov::Image frame = size.read();
//
// The header uses the core's screen state, so only binaries that link the
// core include it.

#include <utility>

#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/gl/GLSurface.h"
#include "platform/media/Image.h"

namespace ovtest {

struct Size {
  int width = 0, height = 0;
};

// The two shapes every drawing test should see: a tablet held landscape and
// one held portrait (one pixel a point).
inline constexpr Size kLandscape{1024, 768};
inline constexpr Size kPortrait{768, 1024};

class ViewSize {
 public:
  ViewSize(ov::GLSurface& surface, Size size)
      : m_Surface(surface), m_Old{surface.pixelWidth(), surface.pixelHeight()}, m_Size(size) {
    apply(m_Size);
  }
  ~ViewSize() { apply(m_Old); }
  ViewSize(const ViewSize&) = delete;
  ViewSize& operator=(const ViewSize&) = delete;

  int width() const { return m_Size.width; }
  int height() const { return m_Size.height; }

  // What the drawable holds now, rows from the top.
  ov::Image read() { return m_Surface.readPixels(); }

 private:
  void apply(Size s) {
    m_Surface.resize(s.width, s.height);
    ov::Device::setScreen(static_cast<float>(s.width), static_cast<float>(s.height), 1.0f);
    setScreenScale(1.0f);
    setScreenSize(s.width >= s.height ? 2 : 0, static_cast<float>(s.width), static_cast<float>(s.height));
    m_Surface.bindDrawable();
  }

  ov::GLSurface& m_Surface;
  Size m_Old, m_Size;
};

}  // namespace ovtest
