#include "support/ScreenFinger.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "platform/kit/View.h"
#include "support/VirtualTime.h"

namespace ovtest {

using ov::kit::Point;
using K = ov::SurfaceEvent::Kind;

Point ScreenFinger::centreOf(const ov::kit::View& view) {
  return view.convertToWindow({view.bounds().x + view.width() / 2, view.bounds().y + view.height() / 2});
}

ov::kit::View* ScreenFinger::viewAt(Point window) {
  ov::kit::Screen* screen = ov::kit::Screen::existing();
  if (!screen) return nullptr;
  const auto& root = screen->rootView();
  return root->hitTest(root->convertFromWindow(window));
}

bool ScreenFinger::reaches(const ov::kit::View& view) {
  const ov::kit::View* hit = viewAt(centreOf(view));
  return hit && hit->isDescendantOf(&view);
}

void ScreenFinger::press(ov::SurfaceEvent::Kind kind, Point at) {
  ov::SurfaceEvent e;
  e.kind = kind;
  e.x = at.x;
  e.y = at.y;
  m_Deliver(e);
  m_Pass(kFrame);
}

void ScreenFinger::tapAt(Point at) {
  press(K::PointerDown, at);
  press(K::PointerUp, at);
}

void ScreenFinger::longPressAt(Point at, double seconds) {
  press(K::PointerDown, at);
  m_Pass(std::max(0.0, seconds - kFrame));
  press(K::PointerUp, at);
}

void ScreenFinger::dragAt(Point from, Point by, int steps, double rest) {
  press(K::PointerDown, from);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    press(K::PointerMove, {from.x + by.x * f, from.y + by.y * f});
  }
  if (rest > 0) m_Pass(rest);
  press(K::PointerUp, {from.x + by.x, from.y + by.y});
}

bool ScreenFinger::tap(const ov::kit::View& view) {
  const bool reached = reaches(view);
  tapAt(centreOf(view));
  return reached;
}

bool ScreenFinger::longPress(const ov::kit::View& view, double seconds) {
  const bool reached = reaches(view);
  longPressAt(centreOf(view), seconds);
  return reached;
}

bool ScreenFinger::drag(const ov::kit::View& view, Point by, int steps, double rest) {
  const bool reached = reaches(view);
  dragAt(centreOf(view), by, steps, rest);
  return reached;
}

bool ScreenFinger::tapRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  for (int attempt = 0;; ++attempt) {
    table.layoutIfNeeded();
    const ov::kit::Rect row = table.rectForRow(path), shown = table.bounds();
    const bool whole = row.y >= shown.y - 0.5f && row.maxY() <= shown.maxY() + 0.5f;
    if (whole) {
      const Point at = table.convertToWindow({row.midX(), row.midY()});
      const ov::kit::View* hit = viewAt(at);
      tapAt(at);
      return hit && hit->isDescendantOf(&table);
    }
    if (attempt == 8 || !table.isScrollEnabled()) return false;
    // At most a little less than half the visible height a drag, so that the
    // finger stays on the table.
    const float reach = std::max(shown.height / 2 - 8, 1.0f);
    const float by = std::clamp(shown.midY() - row.midY(), -reach, reach);
    dragAt(centreOf(table), {0, by}, 8, 0.25);
    m_Pass(0.5);  // a spring-back at an edge settles
  }
}

bool ScreenFinger::turnWheel(ov::kit::PickerView& picker, int component, int row) {
  picker.layoutIfNeeded();
  const ov::kit::Rect column = picker.componentRect(component);
  const float height = picker.height(), rowHeight = picker.rowHeight();
  const auto at = [&](float y) { return picker.convertToWindow({column.midX(), y}); };
  const auto reached = [&](float y) {
    const ov::kit::View* hit = viewAt(at(y));
    return hit && hit->isDescendantOf(&picker);
  };
  // The wheel's glide onto a row; a wheel still gliding is let come to rest
  // first, as the user sees it do.
  const float settle = 0.3;
  m_Pass(settle);
  if (picker.selectedRow(component) == row) {
    const bool onPicker = reached(height / 2);
    tapAt(at(height / 2));
    m_Pass(settle);
    return onPicker;
  }
  const float windowHeight = ov::kit::Screen::main().size().height;
  while (picker.selectedRow(component) != row) {
    const int from = picker.selectedRow(component);
    // The finger moving up brings the later rows into the band: it sets down
    // half a row inside the picker's lower edge and may go on up to half a
    // row inside the window's upper edge (the other way round for earlier
    // rows), in whole rows.
    const float start = row > from ? height - rowHeight / 2 : rowHeight / 2;
    const float startY = at(start).y;
    const float reach = row > from ? startY - rowHeight / 2 : windowHeight - rowHeight / 2 - startY;
    const int most = std::max(1, static_cast<int>(reach / rowHeight));
    const int rows = std::clamp(row - from, -most, most);
    const bool onPicker = reached(start);
    dragAt(at(start), {0, -static_cast<float>(rows) * rowHeight}, 8, 0.1);
    m_Pass(settle);
    if (!onPicker) return false;
    if (picker.selectedRow(component) != from + rows) break;
  }
  return true;
}

ScreenFinger virtualTimeFinger(const std::shared_ptr<ov::VirtualClock>& clock, double step) {
  return ScreenFinger(
      [clock](const ov::SurfaceEvent& e) {
        ov::SurfaceEvent stamped = e;
        stamped.timestamp = clock->monotonic();
        ov::kit::Screen::main().handleSurfaceEvent(stamped);
      },
      [clock, step](double seconds) { advanceVirtualTime(*clock, seconds, step); });
}

}  // namespace ovtest
