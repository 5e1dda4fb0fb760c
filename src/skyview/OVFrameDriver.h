#pragma once
// How many camera updates a drawn frame runs. Camera motion (momentum,
// slews, compass filters) is defined per update at 120 updates a second, so
// a window runs as many per frame as the time since the last frame asks (two
// at 60 frames a second), carrying the remainder to the next frame; after a
// stall it runs at most kMaxUpdatesPerFrame, so the view resumes rather than
// jumps. Off-screen runs, whose clock steps once a frame, run one per frame.
// Times are seconds of ov::Clock::current().monotonic().

class OVFrameDriver {
 public:
  static constexpr double kUpdatesPerSecond = 120.0;
  static constexpr int kMaxUpdatesPerFrame = 12;  // 0.1 s

  // One update a frame, whatever the time between frames.
  void setOncePerFrame(bool on) { m_OncePerFrame = on; }
  bool oncePerFrame() const { return m_OncePerFrame; }
  // The next frame starts afresh (one update), as after the animation restarts.
  void restart() { m_Started = false; }

  // The updates to run for a frame drawn at `now`.
  int updatesForFrame(double now);

 private:
  bool m_OncePerFrame = false;
  bool m_Started = false;
  double m_Last = 0;
  double m_Carry = 0;  // updates owed, below one
};
