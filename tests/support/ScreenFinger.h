#pragma once
// A finger on the screen for tests: taps, long presses and drags at the
// place a view shows, given to the screen's event path as the window gives
// them (ov::SurfaceEvent to Screen::handleSurfaceEvent, hit-tested by the
// kit), with time passing between the events as the test lets it pass
// (frames of the whole program, or virtual time for interface tests).
//
//   ovtest::ScreenFinger finger = shell.finger();  // or virtualTimeFinger(*m_Clock)
//   EXPECT_TRUE(finger.tap(*closeButton));         // false: something else is over its centre
//   finger.longPress(*row);
//   finger.drag(*window, {120, 0});
//
// Each gesture answers whether the kit's hit test at its first point found
// the view (or a view inside it) before the touch; the touch is given either
// way, so a test also sees what a covered control does to the user.

#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {
class PickerView;
class TableView;
class View;
struct IndexPath;
}  // namespace ov::kit

namespace ovtest {

class ScreenFinger {
 public:
  // Hands one event to the program: at once, or queued for the next frame.
  using Deliver = std::function<void(const ov::SurfaceEvent&)>;
  // Lets this many seconds pass (whole frames of 1/60 s in a shell).
  using Pass = std::function<void(double seconds)>;
  static constexpr double kFrame = 1.0 / 60;

  ScreenFinger(Deliver deliver, Pass pass) : m_Deliver(std::move(deliver)), m_Pass(std::move(pass)) {}

  // The window point of the view's centre (model geometry, as hit-testing uses).
  static ov::kit::Point centreOf(const ov::kit::View& view);
  // The view the kit's hit test finds at a window point (nullptr: the touch
  // goes to no view).
  static ov::kit::View* viewAt(ov::kit::Point window);
  // Whether a touch at the view's centre lands on the view or on a view
  // inside it.
  static bool reaches(const ov::kit::View& view);

  // A tap: down and up a frame apart.
  bool tap(const ov::kit::View& view);
  // Down, held for the seconds, up.
  bool longPress(const ov::kit::View& view, double seconds = 1.0);
  // Down at the centre, `steps` moves a frame apart to the centre + `by`
  // (window points), held still for `rest` seconds, up.
  bool drag(const ov::kit::View& view, ov::kit::Point by, int steps = 8, double rest = 0);

  // The same at window points.
  void tapAt(ov::kit::Point at);
  void longPressAt(ov::kit::Point at, double seconds = 1.0);
  void dragAt(ov::kit::Point from, ov::kit::Point by, int steps = 8, double rest = 0);
  // A tap at the middle of a table's row. A row not whole in the table's
  // visible part is first dragged there as a user would: the table's middle
  // moved by what brings the row to it, held still before the finger lifts
  // so that it does not glide, a few times at most. False when the row never
  // came whole into view (the tap is not given then), and when the kit's hit
  // test at the row's middle finds no view of the table: the table is not on
  // the screen, or something covers the row (the tap is given, as tap()
  // gives it).
  bool tapRow(ov::kit::TableView& table, ov::kit::IndexPath row);
  // Turns a picker's wheel to a row as a user does: once the wheel has come
  // to rest, drags begun on the wheel up or down the window, each held still
  // before the finger lifts, so each release settles the wheel on a row (and
  // the picker reports that row); the wheel's own row is tapped in the band.
  // A turn ends early when a release settles elsewhere than the drag aimed
  // (the screen put the wheel back). False when the kit's hit test at the
  // wheel finds no view of the picker (off the screen, or covered) before a
  // touch; that touch is given all the same, and the turn ends.
  bool turnWheel(ov::kit::PickerView& picker, int component, int row);
  // One event of touch 0 (the mouse) at a window point, then a frame.
  void press(ov::SurfaceEvent::Kind kind, ov::kit::Point at);

 private:
  Deliver m_Deliver;
  Pass m_Pass;
};

// A finger for interface tests without the program: each event goes to
// Screen::main() at once, stamped with the clock's time, and time passes on
// the virtual clock, turning the main loop in steps of `step` seconds.
ScreenFinger virtualTimeFinger(const std::shared_ptr<ov::VirtualClock>& clock, double step = 1.0 / 120);

}  // namespace ovtest
