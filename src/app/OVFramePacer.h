#pragma once
// When the window loop draws: a frame once something that shows has changed
// (input, dispatched work or a timer that is not quiet ran, the interface
// changed where it shows or animates smoothly where it shows, the window was
// resized or shown; the sky view says
// for itself when the sky would look otherwise), at most one a display period, since the
// buffer swap does not always wait for the display. Frames keep to the
// display's beat from their starts: a frame that took longer than a period
// is followed at once, never by a further wait, and a frame that started a
// period or more late takes the beat it started in, so a slow frame costs
// only the beats it overran. While nothing changes
// the loop draws nothing and sleeps until an event or the next timer.
// Times are seconds of ov::Clock::current().monotonic().

#include <cstdint>

class OVFramePacer {
 public:
  // period: seconds between display refreshes; 0 draws whenever asked.
  explicit OVFramePacer(double period = 0) : m_Period(period) {}
  void setPeriod(double period) { m_Period = period; }

  // Something outside the interface that shows changed.
  void setNeedsFrame() { m_Needs = true; }
  // A turn of the loop ran this many dispatched items and timers that are not quiet.
  void noteTurn(int ran) {
    if (ran > 0) m_Needs = true;
  }
  // Whether there is anything new to show.
  bool frameNeeded() const;
  // Whether something outside the interface's own changes and animations
  // asked for the frame (input, dispatched work, a timer that is not quiet,
  // a resize): it may have changed the sky too.
  bool outsideChange() const { return m_Needs; }
  // Seconds to wait before the frame may be drawn (0: now).
  double secondsUntilFrameAllowed(double now) const;
  // A frame that started at `started` was drawn, showing the interface as it is.
  void frameDrawn(double started);

 private:
  double m_Period;
  bool m_Needs = true;
  uint64_t m_Shown = 0;
  double m_NextFrame = -1e300;  // when the next frame is due
};
