#pragma once
// The screen of the interface layer: the root of the view tree, which covers
// the window and lets touches through to the sky wherever no view takes them.
//
// The program shell drives it:
//   - composite(framebuffer, pixelWidth, pixelHeight, scale) after the sky is
//     drawn, every frame: brings animations up to date and draws the tree;
//   - handleSurfaceEvent(event) for each window event before the sky sees it:
//     answers true when the interface took it.
// Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/kit/Geometry.h"
#include "platform/kit/View.h"
#include "platform/media/Image.h"

namespace ov {
struct SurfaceEvent;
}

namespace ov::kit {

class Compositor;
class GestureRecognizer;

class Screen {
 public:
  enum class PointerKind { Down, Move, Up, Cancel };
  // Touches down at once that the interface follows; further ones are ignored.
  static constexpr int kMaxTouches = 10;

  static Screen& main();
  // The screen if one was made, else null; makes none.
  static Screen* existing();
  // A new, empty root; touches forgotten; GL names abandoned (tests).
  static void resetForTesting();

  Screen();
  ~Screen();

  const View::Ptr& rootView() const { return m_Root; }
  // The size in points (the root view's frame follows it).
  void setSize(Size points);
  Size size() const { return m_Root->frame().size(); }

  // Draws the tree over the framebuffer (GL context current). The root takes
  // the framebuffer's size divided by the scale. `under` (0: none): what the
  // framebuffer holds where the GL content view shows (Compositor::composite).
  void composite(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale, unsigned under = 0);
  // As composite, in these parts alone (framebuffer pixels, origin upper
  // left), each over what the texture `under` (0: the framebuffer) holds
  // there (Compositor::compositeParts).
  void compositeParts(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale, const Rect* parts, int count,
                      unsigned under);
  // Deletes the GL objects of the compositor (context current), e.g. before
  // the surface goes away.
  void releaseGraphics();
  // The number of view rasterisations so far (tests).
  uint64_t rasterCount() const;
  // The compositor, for its counters (tests, benchmarks).
  Compositor& compositor() { return *m_Compositor; }

  // One event of a touch (window points, origin upper left). A touch that
  // begins on a view that takes touches belongs to the interface until it
  // ends: all its events answer true. It goes to the recognisers of the view
  // and of its ancestors, then to the view; a recogniser that claims it
  // cancels it in the view. Events of a touch the interface does not hold
  // answer false.
  bool handleTouch(PointerKind kind, const Touch& touch);
  // The same for touch 0 (the mouse) now.
  bool handlePointer(PointerKind kind, float x, float y);
  // The wheel goes to the view under the pointer and up its superviews until
  // one takes it; over a view that takes touches it never reaches the sky.
  bool handleWheel(const WheelEvent& wheel);
  // The window's events: pointers, the wheel, keys and text as above and
  // below; others answer false.
  bool handleSurfaceEvent(const ov::SurfaceEvent& event);

  // Keys and text go to the first responder and up its superviews; text
  // only while the first responder wants text input. Answer whether a view
  // took them. An Escape no responder took closes the topmost view that
  // closes on it (View::closeOnEscape): the views shown, front to back.
  bool handleKey(const KeyEvent& key, bool down);
  bool handleText(std::string_view text);
  bool handleMarkedText(std::string_view text, int cursor, int selectionLength);

  // The view that gets keys and text first; nullptr for none. A view that
  // leaves the screen's tree stops being it.
  View* firstResponder() const;
  // Makes the view the first responder (nullptr: none); false when it cannot
  // become one. The window's text input is on while the first responder
  // wants text, with the input method's window beside the view.
  bool makeFirstResponder(View* view);

  // A recogniser recognised its gesture: the others following its touches
  // fail unless one of the two may recognise beside the other.
  void recognizerClaimed(const GestureRecognizer& winner);

  // Presentation: a disc of the colour follows each touch on the screen
  // (on top of everything, never hit), so an audience sees the touches.
  void setTouchMarkers(bool on, Color color);
  bool touchMarkersOn() const { return m_TouchMarkersOn; }
  // The marker of a touch now on the screen, if any (tests).
  const View* touchMarker(int64_t touchId) const;

  // The tree drawn in software over a transparent background, pixels at the
  // given scale (presented values, as composite draws them).
  Image snapshot(float scale) const;

 private:
  // What both passes do first: the root at the framebuffer's size, animations and text input up to
  // now. Answers the scale used (1 for a scale not above 0).
  float beginPass(int pixelWidth, int pixelHeight, float scale);
  struct TouchRecord {
    bool active = false;
    int64_t id = 0;
    uint64_t serial = 0;  // tells a record from a later one in the same place
    bool viewCancelled = false;
    Point last;  // window point of the touch's last event
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;  // reserved once, reused
  };
  TouchRecord* findTouch(int64_t id);
  void beginTouch(const Touch& touch, View* hit);
  void cancelViewsOf(const GestureRecognizer* recognizer, const Touch& touch);
  void endTouch(TouchRecord& record);
  bool stillCurrent(const TouchRecord& record, uint64_t serial) const {
    return record.active && record.serial == serial;
  }
  void updateTextInput();
  void moveTouchMarker(PointerKind kind, const Touch& touch);

  View::Ptr m_Root;
  bool m_TouchMarkersOn = false;
  Color m_TouchMarkerColor;
  std::map<int64_t, View::Ptr> m_TouchMarkers;
  std::unique_ptr<Compositor> m_Compositor;
  std::array<TouchRecord, kMaxTouches> m_Touches;
  uint64_t m_NextTouchSerial = 1;
  std::weak_ptr<View> m_FirstResponder;
  bool m_TextInputOn = false;
  Rect m_TextInputRect;
};

// Renders a view and its subviews into a Cairo context whose unit is one point
// of the view's superview (used by Screen::snapshot).
void renderTree(cairo_t* cr, const View& view);

// A box blur of the given radius (pixels), three passes, in place.
void boxBlur(Image& image, int radius);

}  // namespace ov::kit
