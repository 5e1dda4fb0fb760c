#pragma once
// Animations of a view's frame, bounds origin, alpha and scale, and delayed work, all timed
// by the injectable clock (ov::Clock::current()) and run from the main loop:
// while anything animates, a timer on ov::RunLoop::main() moves the presented
// values on, so tests step virtual time and turn runOnce().
//
//   kit::animate(0.3, [&] { view->setAlpha(0); }, [&](bool finished) { ... });
//
// Inside the block the setters change the model values at once; the presented
// values follow from where they are now. Setting an animated value again,
// inside a new block or outside any block, ends the running animation of that
// value and its block's completion gets finished = false.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {

class View;

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

using Completion = std::function<void(bool finished)>;

void animate(double duration, double delay, Curve curve, const std::function<void()>& changes,
             Completion completion = {});
void animate(double duration, const std::function<void()>& changes, Completion completion = {});
// As animate, with every value changed in the block running `repeatCount`
// times from where it stood to its new value, each run starting again from
// there (0 or less: without end, until the value is set again, which
// completes the block with finished = false). A scrolling strip:
//
//   kit::animateRepeating(w / 40, 0, Curve::Linear, 0, [&] { strip->setBoundsOrigin({w, 0}); });
void animateRepeating(double duration, double delay, Curve curve, int repeatCount, const std::function<void()>& changes,
                      Completion completion = {});
// As animate, with the presented values moving on only every `step` seconds,
// each time to where the curve stands then, and to the end once the duration
// has passed: a decoration that moves now and then (a glint's fall) has the
// screen drawn again a step, not every display period.
void animateInSteps(double duration, double step, Curve curve, const std::function<void()>& changes,
                    Completion completion = {});

// Keyframes: the presented value passes evenly through `values` over
// `duration`, and the run repeats `repeatCount` times (0 or less: without
// end, until the value is set again). The model value becomes the last key
// at once. Alpha and rotation only.
//
//   kit::animateKeyframes(*ring, Animator::Property::Rotation, {0, 3.14f}, 8, 0);  // turns forever
//
// A decoration that moves without end may move in steps: with `step` > 0 the
// presented value changes only every `step` seconds (and the screen is drawn
// again only then), not at the display's rate.
enum class KeyframeProperty { Alpha, Rotation };
void animateKeyframes(View& view, KeyframeProperty property, std::vector<float> values, double duration,
                      int repeatCount, Completion completion = {}, double step = 0);

// Runs the work once on the main loop after the delay (seconds of the clock).
TimerHandle performAfterDelay(double seconds, std::function<void()> work);

// The eased fraction of a curve at time fraction t (0..1).
double curveValue(Curve curve, double t);

class Animator {
 public:
  enum class Property { Frame, BoundsOrigin, Alpha, Scale, Rotation, BorderColor };

  static Animator& shared();

  // Moves every presented value to the clock's present and runs the
  // completions of the blocks that are done. The screen calls it before it
  // draws; the main-loop timer calls it in between.
  void tick();
  bool isAnimating() const { return !m_Tracks.empty() || !m_Groups.empty(); }
  // Whether the screen should be drawn at the display's rate: an animation
  // runs, past its delay, that moves smoothly (not in steps) and shows
  // (View::visibleExtent). Stepped ones and those nobody sees change the
  // screen only through the view changes they note.
  bool wantsFrames() const;
  // Stops everything without running completions (tests).
  void resetForTesting();

  // Called by the view setters after the model value changed.
  void modelChanged(View& view, Property property);
  // Whether a value of the view is being animated now (tests).
  bool isAnimating(const View& view, Property property) const;

 private:
  friend void animate(double, double, Curve, const std::function<void()>&, Completion);
  friend void animateRepeating(double, double, Curve, int, const std::function<void()>&, Completion);
  friend void animateInSteps(double, double, Curve, const std::function<void()>&, Completion);
  friend void animateKeyframes(View&, KeyframeProperty, std::vector<float>, double, int, Completion, double);
  struct Group {
    Completion completion;
    int remaining = 0;
    bool interrupted = false;
  };
  struct Context {
    double duration, delay;
    Curve curve;
    std::shared_ptr<Group> group;
    int repeat = 1;
    double step = 0;
  };
  struct Track {
    std::weak_ptr<View> view;
    Property property;
    Rect fromFrame, toFrame;
    float from = 0, to = 0;
    Color fromColor, toColor;
    std::vector<float> keys;  // keyframes (from and to unused)
    int repeat = 1;           // runs; 0 or less: without end
    double start = 0, duration = 0;
    double step = 0;  // seconds between presented steps (0: every tick)
    Curve curve = Curve::EaseInOut;
    std::shared_ptr<Group> group;
  };
  void endTrack(size_t index, bool interrupted);
  void endRunning(View& view, Property property);
  void ensureTimer();
  // A group for a new block: one whose block is done and that nobody holds
  // any more, else a new one.
  std::shared_ptr<Group> newGroup();
  static void present(View& view, const Track& track, double fraction);

  std::vector<Context> m_Contexts;
  std::vector<Track> m_Tracks;
  std::vector<std::shared_ptr<Group>> m_Groups;
  // Kept so that blocks that come and go (a glint's fall every few seconds)
  // allocate nothing: groups done, the list tick hands their completions
  // from, and the timer, rescheduled at each change of pace.
  std::vector<std::shared_ptr<Group>> m_SpareGroups, m_Done;
  TimerHandle m_Timer;
  bool m_TimerRunning = false;
};

}  // namespace ov::kit
