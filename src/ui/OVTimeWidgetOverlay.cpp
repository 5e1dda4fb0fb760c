/*
 * Draws an hour dial and a day dial around the sky's local time and turns drags, flicks and wheel
 * turns on them into steps of the sky clock. The band that was touched sets the mode; moveBy turns
 * movement into steps, and a quick release leaves momentum that updateTime spends. Steps run from
 * touches and a timer or, with synced updates, from forceSyncedUpdate. The dials keep no position
 * of their own: each drawing reads the sky date again, so a step moves them by changing that date.
 */
#include "ui/OVTimeWidgetOverlay.h"

#include <langinfo.h>
#include <locale.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/OVTime.h"
#include "astro/OVTimeManager.h"
#include "core/Date_str.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"

using ov::kit::Color;
using ov::kit::Point;
using ov::kit::Rect;

namespace {

constexpr double kDay = 86400;

// A leap year of the sky's calendar (Julian before the reform).
bool isLeap(int year) { return daysInMonth(year, 2) == 29; }

// The dial's cell of a day of the year (0 for 1 January): by its month and
// day, so 1582, whose October lost ten days, still shows its dates.
int cellOf(int month, int day, bool leap) {
  int cell = day - 1;
  // Month lengths come from 2001, a common year, with February lengthened by hand: 1 March is cell
  // 31 + 28 = 59, or 60 in a leap year.
  for (int m = 1; m < month; ++m) cell += m == 2 && leap ? 29 : daysInMonth(2001, m);
  return cell;
}

// The short month names of the user's LC_TIME, January first.
std::vector<std::string> shortMonthNames() {
  std::vector<std::string> out;
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  // The user's locale may not be installed; the C locale then supplies English names.
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  // The names are copied into strings here because the C library's pointers may not outlive
  // freelocale.
  for (int m = 0; m < 12; ++m) out.emplace_back(nl_langinfo_l(ABMON_1 + m, loc));
  freelocale(loc);
  return out;
}

}  // namespace

OVTimeWidgetOverlay::OVTimeWidgetOverlay(Rect frame) : View(frame) {
  startRealTime();
  setAlpha(1);
  setBackgroundColor(Color::clear());
  setClipsToBounds(false);
  m_Pointer = ov::kit::Bitmap::named("arrow_solid_right_purple.png");
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  m_Frame = {0, 0, frame.width, isLandscape() ? screenW : screenH};
  float r = 0.3f, g = 0.5f, b = 1.0f, a = 0;
  OVPrefs::getObject().getColor(6, r, g, b, a);
  m_Red = r, m_Green = g, m_Blue = b;
  // The month names must be ready before initDays, which writes them into the day cells.
  m_Months = shortMonthNames();
  initHours();
  initDays();
  m_TimeGesture.initWithFrame(frame);
  m_Mode = kTimeMode;
  m_TimeStripSpeedScale = 0.5f;
  const bool compact = OVPrefs::getObject().isOn(OVPrefFlag::CompactTimeWidget);
  // Pixels per hour on the time dial. The wider spacing makes a pixel worth 3600 / 250 = 14.4
  // seconds, the compact one 24.
  m_TimeCellSpacing = compact ? 150 : 250;
  m_DateCellSpacing = compact ? 10 : 15;
  auto tap = std::make_shared<ov::kit::TapGestureRecognizer>([this](ov::kit::GestureRecognizer&) { tapHandler(); });
  addGestureRecognizer(tap);
  initPositions();
  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::doneLaunching, N::accelTime, N::orientationChanged, N::timeToNow, N::prefsWhenWhereChanged, N::timeChanged},
      [this](const ov::Notification& n) { handleNotifications(n); });
}

OVTimeWidgetOverlay::~OVTimeWidgetOverlay() {
  // The timers' callbacks hold a plain pointer to this view, so both timers are ended before it
  // goes.
  killSwipeTimer();
  stopRealTime();
  // Each cached layout holds one reference that drawText left in the map; it is given back here.
  for (auto* m : {&m_DialLayouts, &m_ButtonLayouts})
    for (auto& [text, layout] : *m)
      if (layout) g_object_unref(static_cast<PangoLayout*>(layout));
}

// On a screen 1000 high the date band runs from 150 to 550 with its centre at 350, and the time
// band from 550 to 950 with its centre at 750. An orientation change works everything out again.
void OVTimeWidgetOverlay::initPositions() {
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  const float hs = screenH, w = width();
  m_HeightOfControls = 0.4f * hs;
  m_DateFrame = {0, 0.15f * hs, w, 0.4f * hs};
  m_TimeFrame = {0, 0.55f * hs, w, 0.4f * hs};
  m_DateCenterY = 0.35f * hs;
  m_TimeCenterY = 0.75f * hs;
  // Without the pointer picture its rectangles still get a size, 12 x 12.
  const ov::kit::Size p = m_Pointer ? m_Pointer->size() : ov::kit::Size{12, 12};
  m_DatePointerRect = {0, m_DateCenterY, p.width, p.height};
  m_TimePointerRect = {0, m_TimeCenterY, p.width, p.height};
  const ov::kit::Size n = ov::kit::measureText("now", m_DialFont);
  switch (getDeviceClass()) {
    case 5: m_NowButtonDestFrame = {15, 0.15f * hs - 50, 4 * n.width, 6 * n.height}; break;
    case 4: m_NowButtonDestFrame = {15, 0.15f * hs - 30, 2 * n.width, 2 * n.height}; break;
    default: m_NowButtonDestFrame = {15, 0.15f * hs, 2 * n.width, 2 * n.height}; break;
  }
  setNeedsDisplay();
}

std::string OVTimeWidgetOverlay::hourLabel(int hour, bool twentyFourHours) {
  char text[16];
  if (twentyFourHours) {
    std::snprintf(text, sizeof text, "%2d:00", hour);
  } else {
    // Hour 0 becomes 12 a, 12 becomes 12 p and 13 becomes 1 p.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%2d:00 %s", h12, hour < 12 ? "a" : "p");
  }
  return text;
}

void OVTimeWidgetOverlay::initHours() {
  const bool h24 = OVPrefs::getObject().isSessionOn(OVSession24HourClock);
  // The labels depend on the clock style alone and are kept while it is unchanged; an empty list
  // is built in either style.
  if (!m_Hours.empty() && h24 == m_HoursAre24) return;
  m_HoursAre24 = h24;
  m_Hours.clear();
  for (int h = 0; h < 24; ++h) m_Hours.push_back(hourLabel(h, h24));
}

void OVTimeWidgetOverlay::initDays() {
  // One cell a day; a leap year has a cell for 29 February.
  for (bool leap : {false, true}) {
    // The cell order must match cellOf: index 59 is 1 March in the common table and 29 February in
    // the leap one.
    std::vector<std::string>& days = leap ? m_LeapDays : m_Days;
    days.clear();
    for (int m = 1; m <= 12; ++m) {
      const int count = m == 2 ? (leap ? 29 : 28) : daysInMonth(2001, m);
      for (int d = 1; d <= count; ++d)
        days.push_back(d == 1 ? m_Months[static_cast<size_t>(m - 1)] : d % 5 == 0 ? std::to_string(d) : "-");
    }
  }
}

Color OVTimeWidgetOverlay::getFadeValue(float y, double centre, double halfHeight) const {
  // The value e is 1 at the centre of the band and 0 at its edge. Halfway out it is 0.5, which
  // gives alpha 1 on a phone and 0.65 on a tablet; at 0.2 they are 0.4 and 0.26. Above 0.95 the
  // text also turns brighter, marking the current value.
  const double e = 1.0 - std::abs(y - centre) / halfHeight;
  if (e < 0) return {m_Red, m_Green, m_Blue, 0};
  if (e > 0.95) return {m_Red, std::min(1.0f, 2 * m_Green), std::min(1.0f, 2 * m_Blue), 1};
  const double k = getDeviceClass() == OVDeviceClassTablet ? 1.3 : 2.0;
  return {m_Red, m_Green, m_Blue, static_cast<float>(std::min(1.0, e * k))};
}

double OVTimeWidgetOverlay::getTimePerPixel() const {
  // Dragging one pixel at a spacing of 250 is worth 14.4 seconds in time mode. A mode that is
  // neither time nor date gives 0, so it moves nothing.
  if (m_Mode == kTimeMode) return 3600.0 / m_TimeCellSpacing;
  if (m_Mode == kDateMode) return kDay / m_TimeCellSpacing;
  return 0;
}

OVTimeWidgetOverlay::Shown OVTimeWidgetOverlay::localDate() const {
  // The local calendar of the sky date: the minutes count before the hour
  // wraps, so the first hour after local midnight shows its own date.
  const double sky = getSkyDate().seconds;
  Date_str local;
  // The zone offset is taken at the sky date, not today's, so the dials follow the offset in force
  // at the date shown.
  fillDateStrGMT(local, sky + getTimeZoneOffsetHours(sky) * 3600.0);
  Shown s;
  // Minutes become a fraction of the hour, so 13:30 is 13.5 and the dial glides between labels.
  s.timeOfDay = static_cast<float>(local.hour + local.min / 60.0);
  s.month = local.month;
  s.leapYear = isLeap(local.year);
  s.dayIndex = cellOf(local.month, local.day, s.leapYear);
  return s;
}

// ------------------------------------------------------------ drawing

void OVTimeWidgetOverlay::drawText(cairo_t* cr, const std::string& text, bool buttonFont, float x, float y,
                                   Color c) const {
  // Labels that have faded out are skipped before a layout is made or looked up for them.
  if (c.alpha <= 0) return;
  auto& cache = buttonFont ? m_ButtonLayouts : m_DialLayouts;
  auto it = cache.find(text);
  PangoLayout* layout = nullptr;
  if (it == cache.end()) {
    // A layout is made once for each text and font and then reused, since the same labels return
    // on every drawing.
    layout = ov::kit::makeLayout(cr, text, buttonFont ? m_ButtonFont : m_DialFont, 0, 1, ov::kit::TextAlignment::Left,
                                 false);
    cache.emplace(text, layout);
  } else {
    layout = static_cast<PangoLayout*>(it->second);
    // A reused layout may have been made for another cairo context and has to be matched to this
    // one before it is shown.
    pango_cairo_update_layout(cr, layout);
  }
  cairo_move_to(cr, x, y);
  ov::kit::setSourceColor(cr, c);
  pango_cairo_show_layout(cr, layout);
}

OVTimeWidgetOverlay::Drawn OVTimeWidgetOverlay::shownState() {
  const double sky = getSkyDate().seconds;
  // Rounding down rather than toward zero keeps minutes before the epoch apart: -30 seconds is
  // minute -1, while +30 seconds is minute 0.
  return {static_cast<long long>(std::floor((sky + getTimeZoneOffsetHours(sky) * 3600.0) / 60.0)),
          OVPrefs::getObject().getTimeState()};
}

void OVTimeWidgetOverlay::draw(cairo_t* cr) const {
  const Shown shown = localDate();
  // Remembers what is on screen, so that a clock tick can be compared with it and most redraws
  // avoided.
  m_Drawn = shownState();
  const Color dial{m_Red, m_Green, m_Blue, 1};

  // Time dial
  {
    const double t = shown.timeOfDay, sp = m_TimeCellSpacing;
    const double top = m_TimeFrame.y;
    const double bottom = static_cast<int>(top + m_HeightOfControls);
    const double half = m_TimeFrame.height / 2;
    const double centre = static_cast<int>(bottom - half);
    // The position of hour 0; later hours lie above it. With the centre at 750, a spacing of 250
    // and 13:30, y0 is 4125, so 13:00 lands at 875 and 14:00 at 625, on either side of the
    // pointer.
    double y0 = m_TimeCenterY + t * sp;
    int k0 = 0;
    // Near midnight one run of 24 labels would leave a gap, so the run is shifted by half a day.
    // At 0:30, y0 = 875 is above the bottom edge at 950; it becomes 3875 with the run starting at
    // hour 12, which puts 23:00 at 1125 and 0:00 at 875.
    if (y0 < bottom) {
      y0 += 12 * sp;
      // The same at the day's other end: at 23:30 the run starts at hour -12, and 0:00 appears at
      // 625 above 23:00 at 875.
      k0 = 12;
    } else if (y0 - 24 * sp > top) {
      y0 -= 12 * sp;
      k0 = -12;
    }
    const int n = static_cast<int>(m_Hours.size());
    for (int k = k0; k < k0 + n; ++k) {
      const double y = y0 - (k - k0) * sp;
      // A label just below the band is still visited because its ticks, drawn above it, may lie
      // inside; fading hides what falls outside.
      if (!(top - sp < y && y < bottom + sp)) continue;
      // Eleven ticks, five minutes apart, with a longer one at each quarter hour.
      for (int j = 1; j <= 11; ++j) {
        const double ty = y - j * sp / 12;
        drawText(cr, j % 3 == 0 ? "--" : "- ", false, m_TimeFrame.x + 10, static_cast<float>(ty),
                 getFadeValue(static_cast<float>(ty), centre, half));
      }
      // The second remainder step handles negative hours: -1 becomes 23, and 24 becomes 0.
      const int label = ((k % n) + n) % n;
      drawText(cr, m_Hours[static_cast<size_t>(label)], false, m_TimeFrame.x + 10, static_cast<float>(y),
               getFadeValue(static_cast<float>(y), centre, half));
    }
    if (m_Pointer) {
      cairo_save(cr);
      cairo_translate(cr, m_TimePointerRect.x, m_TimePointerRect.y);
      cairo_set_source_surface(cr, m_Pointer->surface(), 0, 0);
      cairo_paint_with_alpha(cr, 0.5);
      cairo_restore(cr);
    }
  }

  // Date dial
  {
    const std::vector<std::string>& days = shown.leapYear ? m_LeapDays : m_Days;
    const int count = static_cast<int>(days.size());
    const int hd = static_cast<int>(m_DateFrame.height);
    const int half = hd / 2;
    const double sp = m_DateCellSpacing;
    const int n = static_cast<int>(hd / sp);
    // The lowest cell, half a band below the current day. With a band of 400, a spacing of 15 and
    // day 100 it is (1500 - 200) / 15 = 86, so day 100 is at j = 14, which is y = 340, and its
    // text at 351 sits beside the centre at 350.
    const int i0 = static_cast<int>(static_cast<int>(sp * shown.dayIndex - half) / sp);
    const double top = m_DateFrame.y, bottom = m_DateFrame.y + hd;
    for (int j = 0; j < n; ++j) {
      const double y = bottom - j * sp;
      if (!(top < y && y < bottom)) continue;
      // Early January and late December wrap around within the same year's table: cell -8 of 365
      // shows cell 357, 24 December.
      const int i = ((i0 + j) % count + count) % count;
      drawText(cr, days[static_cast<size_t>(i)], false, 9, static_cast<float>(y + 11),
               getFadeValue(static_cast<float>(y + 11), top + half, m_DateFrame.height / 2));
    }
    if (m_Pointer) {
      // On tablets the lens-flare flag (73) also sets how far the pointer sits below the date.
      const bool flag73 = OVPrefs::getObject().isOn(OVPrefFlag::LensFlareFollowsSun);
      const float down = getDeviceClass() != OVDeviceClassTablet ? 11 : flag73 ? 3 : 5;
      cairo_save(cr);
      cairo_translate(cr, m_DatePointerRect.x, m_DatePointerRect.y + down);
      cairo_set_source_surface(cr, m_Pointer->surface(), 0, 0);
      cairo_paint_with_alpha(cr, 0.5);
      cairo_restore(cr);
    }
    const int month = std::clamp(shown.month, 1, 12);
    drawText(cr, m_Months[static_cast<size_t>(month - 1)], false, m_DateFrame.x + 33, static_cast<float>(top + half),
             dial);
  }

  // "now"
  Color now = dial;
  now.alpha = OVPrefs::getObject().getTimeState() == OVTimeStateRealTime ? 1.0f : 0.5f;
  drawText(cr, "now", true, m_Frame.x + m_NowButtonDestFrame.x, m_NowButtonDestFrame.y, now);
}

// ------------------------------------------------------------ touches

Point OVTimeWidgetOverlay::clampToBounds(Point p) const {
  // Points outside the dial (a touch that left the strip) count at its edge.
  return {std::clamp(p.x, 0.0f, width()), std::clamp(p.y, 0.0f, height())};
}

int OVTimeWidgetOverlay::selectObject(Point p) {
  const Rect n = m_NowButtonDestFrame;
  // The touch area starts 35 above the text and ends 15 above its lower edge.
  const Rect nowArea{n.x, n.y - 35, n.width, n.height + 20};
  int selection = kNothing;
  // Tested before the bands because this area can overlap the date band, which would otherwise
  // take the touch.
  if (nowArea.contains(p)) {
    selection = kNow;
    OVSounds::getObject().playBeep(8);
  } else if (m_TimeFrame.contains(p)) {
    selection = kTimeBand;
  } else if (m_DateFrame.contains(p)) {
    selection = kDateBand;
  }
  m_SelectedObject = selection;
  handleSelection(selection);
  return selection == kNothing ? -1 : selection;
}

void OVTimeWidgetOverlay::handleSelection(int selection) {
  namespace N = OVNotificationName;
  switch (selection) {
    case kNow: {
      auto& centre = ov::NotificationCenter::defaultCenter();
      centre.post(ov::Notification{N::timeChangedManually, std::nullopt, this});
      // This view observes the notification too; its handler restarts the minute timer that the
      // touch stopped.
      centre.post(ov::Notification{N::timeToNow, std::nullopt, this});
      setNeedsDisplay();
      m_TimeGesture.reset();
      break;
    }
    case kDateBand: m_Mode = kDateMode; break;
    case kTimeBand: m_Mode = kTimeMode; break;
    default: break;
  }
}

void OVTimeWidgetOverlay::touchesBegan(const ov::kit::Touch& t) {
  m_TimeGesture.reset();
  // This must come before selectObject, because choosing "now" there starts the same timer again.
  stopRealTime();
  killSwipeTimer();
  m_TimeIncrementMode = kIdle;
  m_DateDragTotal = 0;
  const Point p = clampToBounds(convertFromWindow(t.window));
  const int selection = selectObject(p);
  m_FlickStarted = selection == kDateBand || selection == kTimeBand;
  // A touch on "now" or outside the bands sets no start and so cannot turn into a flick.
  if (m_FlickStarted) m_TimeGesture.setStart(t.timestamp, p);
}

void OVTimeWidgetOverlay::applyStep(double seconds) {
  // One step is limited in both directions, so a single event cannot throw the date arbitrarily
  // far.
  seconds = std::clamp(seconds, -kLargestStep, kLargestStep);
  incrementNSDate(seconds);
  ov::NotificationCenter::defaultCenter().post(
      ov::Notification{OVNotificationName::timeChangedManually, std::nullopt, this});
}

void OVTimeWidgetOverlay::moveBy(float dy, bool fromTouch) {
  if (fromTouch) {
    double step = 0;
    if (m_Mode == kDateMode) {
      // While a date flick runs, further drags on the date dial do nothing.
      if (m_TimeGesture.canStillMove()) return;
      m_DateDragTotal += std::abs(dy);
      // Date drags count the path travelled: moves of 2 and 2 pixels reach 4, which passes 3 and
      // steps one day in the direction of the last move. The count then restarts at 0, so one
      // large move is also a single day.
      if (m_DateDragTotal > 3) {
        step = dy > 0 ? kDay : dy < 0 ? -kDay : 0;
        m_DateDragTotal = 0;
      }
    } else {
      // Ten pixels down at a spacing of 250 move the clock forward 144 seconds; the limit of 35
      // pixels makes 504 the most for one move.
      step = std::clamp(dy, -35.0f, 35.0f) * getTimePerPixel();
    }
    if (!m_SyncTimeUpdates) {
      if (step != 0) applyStep(step);
      m_IncrementSecs = step;
    } else {
      m_IncrementSecs = step;  // the step waiting for the sky view's next frame
    }
  } else if (m_SyncTimeUpdates && m_IncrementSecs != 0) {
    // A waiting step is applied once and then cleared, so a frame without new movement leaves the
    // clock where it is.
    applyStep(m_IncrementSecs);
    m_IncrementSecs = 0;
  }
  m_TimeIncrementMode = kDragging;
  setNeedsDisplay();
}

void OVTimeWidgetOverlay::touchesMoved(const ov::kit::Touch& t) {
  const Point p = clampToBounds(convertFromWindow(t.window));
  const Point prev = clampToBounds(convertFromWindow(t.previous));
  moveBy(p.y - prev.y, true);
}

void OVTimeWidgetOverlay::touchesEnded(const ov::kit::Touch& t) {
  const Point p = clampToBounds(convertFromWindow(t.window));
  m_TimeGesture.setEnd(t.timestamp, p);
  double dt = 0, dx = 0, dy = 0;
  m_TimeGesture.getAbsoluteDeltas(dt, dx, dy);
  // A slow release, or a touch that began outside the bands, ends without momentum.
  if (!m_FlickStarted || dt > kFlickTime) return;
  // Part of the travel becomes momentum: a 200 pixel flick starts with 100 on the time dial and 80
  // on the date dial.
  const double s = m_Mode == kDateMode ? 0.4 : m_TimeStripSpeedScale;
  m_TimeGesture.setCappedDeltas(0, s * dy);
  m_TimeGesture.setDampers(0.97, 0.97);
  m_TimeIncrementMode = kMomentum;
  m_DateMomentumTotal = 0;
  // With synced updates no timer is started; forceSyncedUpdate spends the momentum frame by frame.
  if (!m_SyncTimeUpdates) startMomentumTimer();
}

void OVTimeWidgetOverlay::touchesCancelled(const ov::kit::Touch&) {}

bool OVTimeWidgetOverlay::wheelScrolled(const ov::kit::WheelEvent& wheel) {
  const Point p = convertFromWindow(wheel.window);
  if (m_TimeFrame.contains(p))
    m_Mode = kTimeMode;
  else if (m_DateFrame.contains(p))
    m_Mode = kDateMode;
  else
    return true;  // kept from the sky under the strip
  killSwipeTimer();
  // Clearing the momentum also matters for the date dial, where moveBy ignores movement while a
  // flick is still running.
  m_TimeGesture.reset();
  // A notch turned away from the user moves the dial down, as a drag down does.
  const float notches = std::clamp(wheel.delta, -3.5f, 3.5f);
  // Each wheel event starts its own count, so leftovers from an earlier drag or turn cannot add a
  // day.
  m_DateDragTotal = 0;
  moveBy(notches * kWheelNotch, true);
  return true;
}

void OVTimeWidgetOverlay::startMomentumTimer() {
  // Any earlier timer is ended first; two running at once would spend the momentum twice as fast.
  killSwipeTimer();
  m_SwipeRefreshTimer = ov::RunLoop::main().scheduleTimer(1.0 / 60.0, true, [this](ov::Timer&) { updateTime(true); });
}

void OVTimeWidgetOverlay::updateTime(bool fromTimer) {
  if (!m_TimeGesture.canStillMove()) {
    if (fromTimer) killSwipeTimer();
    return;
  }
  const bool perpetual = OVPrefs::getObject().isOn(OVPrefFlag::PerpetualTimeMotion);
  // Perpetual motion skips the decay, so the dial keeps its speed until something resets the
  // gesture.
  if (!perpetual) m_TimeGesture.updateMomentumValues(0);
  double dt = 0, cx = 0, dy = 0;
  m_TimeGesture.getCappedDeltas(dt, cx, dy);
  double step = 0;
  if (dy != 0) {
    if (m_Mode == kTimeMode) {
      const float rate = getFrameRate();
      // The divisor grows with the frame rate because more updates run each second. At 60 frames
      // and a spacing of 250, a momentum of 100 gives 1440 / 5.5, about 262 seconds an update;
      // perpetual motion divides by a further 2.4, giving about 109.
      const double f = rate > 35 ? 5.5 : rate > 20 ? 4 : 3;
      step = dy * getTimePerPixel() / (perpetual ? 2.4 * f : f);
    } else {
      m_DateMomentumTotal += static_cast<float>(std::abs(dy));
      if (m_DateMomentumTotal > 1) {
        // Date momentum moves in whole days, one for each full 15 pixels: 80 gives 5 days and 14
        // gives none.
        step = std::floor(std::abs(dy) / 15) * kDay * (dy > 0 ? 1 : -1);
        m_DateMomentumTotal = 0;
      }
    }
  }
  // With synced updates the timer's call moves nothing; the clock advances on calls from
  // forceSyncedUpdate.
  if (!(m_SyncTimeUpdates && fromTimer)) {
    step = std::clamp(step, -kLargestStep, kLargestStep);
    incrementNSDate(step);
    m_IncrementSecs = step;
    ov::NotificationCenter::defaultCenter().post(
        ov::Notification{OVNotificationName::timeChangedManually, std::nullopt, this});
    setNeedsDisplay();
  }
  // Momentum that ran out during this update ends the timer now rather than one tick later.
  if (!m_TimeGesture.canStillMove() && fromTimer) killSwipeTimer();
}

void OVTimeWidgetOverlay::forceSyncedUpdate() {
  // The mode left by the last touch decides what a frame does: spend momentum, apply a waiting
  // drag step or, when idle, end a leftover timer.
  switch (m_TimeIncrementMode) {
    case kMomentum: updateTime(false); break;
    case kDragging: moveBy(0, false); break;
    default: killSwipeTimer(); break;
  }
}

void OVTimeWidgetOverlay::syncTimeUpdates(bool on) {
  // Switching either way ends the timer, so momentum is not driven by the timer and the frames
  // together.
  killSwipeTimer();
  m_SyncTimeUpdates = on;
}

void OVTimeWidgetOverlay::killSwipeTimer() {
  if (m_SwipeRefreshTimer) m_SwipeRefreshTimer->invalidate();
  m_SwipeRefreshTimer.reset();
}

void OVTimeWidgetOverlay::startRealTime() {
  stopRealTime();
  // One redraw a minute is enough for the dials to follow a running clock, as they show whole
  // minutes.
  m_RealTimeTimer = ov::RunLoop::main().scheduleTimer(60, true, [this](ov::Timer&) { setNeedsDisplay(); });
}

void OVTimeWidgetOverlay::stopRealTime() {
  if (m_RealTimeTimer) m_RealTimeTimer->invalidate();
  m_RealTimeTimer.reset();
}

void OVTimeWidgetOverlay::autoAdvanceClock(double, double scale, double delta) {
  m_TimeGesture.setCappedDeltas(0, scale * delta);
  stopRealTime();
  killSwipeTimer();
  // A single update a tenth of a second later, not a repeating run. A new request inside that time
  // replaces the waiting one.
  m_SwipeRefreshTimer = ov::RunLoop::main().scheduleTimer(0.1, false, [this](ov::Timer&) {
    updateTime(true);
    m_SwipeRefreshTimer.reset();
  });
}

void OVTimeWidgetOverlay::setOnScreen(bool on) {
  m_OnScreen = on;
  // Redraws were skipped while the strip was hidden, so it may be out of date; an unchanged minute
  // and clock state need no new drawing.
  if (on && shownState() != m_Drawn) setNeedsDisplay();
}

void OVTimeWidgetOverlay::tapHandler() {
  // With the momentum gone, a flick timer still running ends itself at its next tick.
  m_TimeGesture.reset();
  m_TimeIncrementMode = kIdle;
}

void OVTimeWidgetOverlay::handleNotifications(const ov::Notification& note) {
  namespace N = OVNotificationName;
  if (note.name == N::orientationChanged) {
    // initPositions asks for the redraw itself.
    initPositions();
  } else if (note.name == N::accelTime) {
    autoAdvanceClock(1.0 / 60.0, 1.0, 50);
  } else if (note.name == N::timeChanged) {
    // The clock ticks every frame; the dials show whole minutes of the local
    // date and "now" whether the clock runs, so they are drawn again only
    // when either is another (whoever moved the sky: the clock, a command, a
    // demo), and only where they show: the strip catches up as it comes out.
    if (m_OnScreen && shownState() != m_Drawn) setNeedsDisplay();
  } else if (note.name == N::timeToNow) {
    setNeedsDisplay();
    // A flick still running would carry the clock away from now again, so its momentum is dropped.
    m_TimeGesture.reset();
    startRealTime();
  } else {
    setNeedsDisplay();  // "doneLaunching", "prefsWhenWhereChanged"
  }
}
