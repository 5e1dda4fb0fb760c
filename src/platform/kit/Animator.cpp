/*
 * Moves presented view values towards their model values over time. A block pushes a context and
 * runs its changes; the view setters reach modelChanged, which turns each change into a track, or
 * presents it at once when there is nothing to animate. Tracks of one block share a group that
 * counts those still running. A timer calls tick, which presents every track's value for the
 * current time, drops the ended ones and then runs the completions of groups whose count is zero.
 * All of it shares one Animator and its lists, so the entry points assert the main thread.
 */
#include "platform/kit/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/kit/View.h"

namespace ov::kit {

namespace {

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double t) {
  // One coordinate of the curve at parameter s. The end points 0 and 1 are fixed, so the first
  // term vanishes and the last has no factor.
  auto coord = [](double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  // Solve x(s) = t by bisection (x is monotonic for these curves).
  double lo = 0, hi = 1, s = t;
  // Forty halvings narrow s to about 1e-12, far finer than the float values it ends up in.
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (coord(x1, x2, s) < t)
      lo = s;
    else
      hi = s;
  }
  return coord(y1, y2, s);
}

float lerp(float a, float b, double f) { return static_cast<float>(a + (b - a) * f); }

Color lerp(Color a, Color b, double f) {
  return {lerp(a.red, b.red, f), lerp(a.green, b.green, f), lerp(a.blue, b.blue, f), lerp(a.alpha, b.alpha, f)};
}

// The value of evenly spaced keyframes at fraction f of a run.
float keyValue(const std::vector<float>& keys, double f) {
  // These two exits also keep keys[i + 1] below in range. With 13 keys and f = 0.3, pos is 3.6:
  // the result lies 0.6 of the way from key 3 to key 4.
  if (keys.size() == 1 || f <= 0) return keys.front();
  if (f >= 1) return keys.back();
  const double pos = f * static_cast<double>(keys.size() - 1);
  const size_t i = static_cast<size_t>(pos);
  return lerp(keys[i], keys[i + 1], pos - static_cast<double>(i));
}

}  // namespace

double curveValue(Curve curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case Curve::Linear: return t;
    case Curve::EaseIn: return bezier(0.42, 0, 1, 1, t);
    case Curve::EaseOut: return bezier(0, 0, 0.58, 1, t);
    case Curve::EaseInOut: break;
  }
  return bezier(0.42, 0, 0.58, 1, t);
}

void animate(double duration, double delay, Curve curve, const std::function<void()>& changes, Completion completion) {
  animateRepeating(duration, delay, curve, 1, changes, std::move(completion));
}

void animateRepeating(double duration, double delay, Curve curve, int repeatCount, const std::function<void()>& changes,
                      Completion completion) {
  assertMainThread();
  Animator& a = Animator::shared();
  auto group = a.newGroup();
  group->completion = std::move(completion);
  // While the block runs, its context is on top of the stack, where modelChanged looks for it. A
  // block started inside another pushes its own, so the inner timing holds until it is popped.
  a.m_Contexts.push_back({std::max(duration, 0.0), std::max(delay, 0.0), curve, group, repeatCount});
  if (changes) changes();
  a.m_Contexts.pop_back();
  // A block that changed nothing still completes, on the next turn of the loop.
  a.m_Groups.push_back(group);
  a.ensureTimer();
}

void animateInSteps(double duration, double step, Curve curve, const std::function<void()>& changes,
                    Completion completion) {
  assertMainThread();
  Animator& a = Animator::shared();
  auto group = a.newGroup();
  group->completion = std::move(completion);
  a.m_Contexts.push_back({std::max(duration, 0.0), 0.0, curve, group, 1, std::max(step, 0.0)});
  if (changes) changes();
  a.m_Contexts.pop_back();
  // The group is listed only after its changes have run: listed earlier with a count of zero, it
  // would look done to a tick run from inside the block.
  a.m_Groups.push_back(group);
  a.ensureTimer();
}

void animate(double duration, const std::function<void()>& changes, Completion completion) {
  animate(duration, 0, Curve::EaseInOut, changes, std::move(completion));
}

void animateKeyframes(View& view, KeyframeProperty property, std::vector<float> values, double duration,
                      int repeatCount, Completion completion, double step) {
  assertMainThread();
  if (values.empty()) return;
  Animator& a = Animator::shared();
  const Animator::Property p =
      property == KeyframeProperty::Alpha ? Animator::Property::Alpha : Animator::Property::Rotation;
  // The old track must go first, or two tracks would move the same value; its block completes with
  // finished = false.
  a.endRunning(view, p);
  // The model value is the last key; the presented one follows the keys.
  if (p == Animator::Property::Alpha)
    view.m_Alpha = std::clamp(values.back(), 0.0f, 1.0f);
  else
    view.m_Rotation = values.back();
  auto group = a.newGroup();
  group->completion = std::move(completion);
  Animator::Track track;
  track.property = p;
  // A view that no shared_ptr owns leaves this empty, and the next tick ends the track as
  // interrupted.
  track.view = view.weak_from_this();
  track.keys = std::move(values);
  track.repeat = repeatCount;
  track.start = Clock::current().monotonic();
  track.duration = std::max(duration, 0.0);
  track.curve = Curve::Linear;
  track.step = std::max(step, 0.0);
  track.group = group;
  ++group->remaining;
  // Shows the first key right away instead of waiting for the first tick.
  a.present(view, track, 0.0);
  a.m_Tracks.push_back(std::move(track));
  a.m_Groups.push_back(group);
  a.ensureTimer();
}

TimerHandle performAfterDelay(double seconds, std::function<void()> work) {
  return RunLoop::main().scheduleTimer(seconds, false, [work = std::move(work)](Timer&) { work(); });
}

Animator& Animator::shared() {
  static Animator animator;
  return animator;
}

void Animator::resetForTesting() {
  m_Contexts.clear();
  m_Tracks.clear();
  m_Groups.clear();
  m_SpareGroups.clear();
  m_Done.clear();
  if (m_Timer) m_Timer->invalidate();
  m_Timer.reset();
  m_TimerRunning = false;
}

std::shared_ptr<Animator::Group> Animator::newGroup() {
  while (!m_SpareGroups.empty()) {
    std::shared_ptr<Group> group = std::move(m_SpareGroups.back());
    // Once popped, a spare group with a count of 1 is held by this function alone, so resetting it
    // cannot disturb another block.
    m_SpareGroups.pop_back();
    if (group.use_count() != 1) continue;  // someone kept it: it stays theirs
    *group = Group{};
    return group;
  }
  return std::make_shared<Group>();
}

// Writes the value at fraction f (0 the start, 1 the end) to the presented state. The view is told
// only when the value really differs, so a track standing still, in its delay or between steps,
// causes no redraw.
void Animator::present(View& view, const Track& track, double f) {
  View::Presented& p = view.m_Presented;
  const View::Presented before = p;
  switch (track.property) {
    case Property::Frame: {
      const Rect& a = track.fromFrame;
      const Rect& b = track.toFrame;
      p.frame = {lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.width, b.width, f), lerp(a.height, b.height, f)};
      if (p.frame != before.frame) View::noteMoved(view, before.frame, before.rotation, before.scale);
      break;
    }
    case Property::BoundsOrigin:
      p.boundsOrigin = {lerp(track.fromFrame.x, track.toFrame.x, f), lerp(track.fromFrame.y, track.toFrame.y, f)};
      if (p.boundsOrigin != before.boundsOrigin) View::noteChange(&view);  // the subviews move
      break;
    case Property::Alpha:
      p.alpha = track.keys.empty() ? lerp(track.from, track.to, f) : keyValue(track.keys, f);
      if (p.alpha != before.alpha) View::noteMoved(view, before.frame, before.rotation, before.scale);
      break;
    case Property::Rotation:
      p.rotation = track.keys.empty() ? lerp(track.from, track.to, f) : keyValue(track.keys, f);
      if (p.rotation != before.rotation) View::noteMoved(view, before.frame, before.rotation, before.scale);
      break;
    case Property::BorderColor:
      p.borderColor = lerp(track.fromColor, track.toColor, f);
      if (!(p.borderColor == before.borderColor)) view.setNeedsDisplay();
      break;
    case Property::Scale:
      p.scale = lerp(track.from, track.to, f);
      if (p.scale != before.scale) View::noteMoved(view, before.frame, before.rotation, before.scale);
      break;
  }
}

// Only counts the track out; the completion waits for tick. One interrupted track is enough to
// make its whole block report finished = false. Erasing shifts the later tracks down by one, so a
// caller's index then names the next track.
void Animator::endTrack(size_t index, bool interrupted) {
  Track& t = m_Tracks[index];
  if (t.group) {
    --t.group->remaining;
    if (interrupted) t.group->interrupted = true;
  }
  m_Tracks.erase(m_Tracks.begin() + static_cast<long>(index));
}

void Animator::endRunning(View& view, Property property) {
  for (size_t i = 0; i < m_Tracks.size(); ++i) {
    auto v = m_Tracks[i].view.lock();
    // At most one track exists for a view and property, because both places that add one call this
    // first; the search can stop at the first match.
    if (v.get() == &view && m_Tracks[i].property == property) {
      endTrack(i, true);
      break;
    }
  }
}

bool Animator::isAnimating(const View& view, Property property) const {
  for (const Track& t : m_Tracks)
    if (t.property == property && t.view.lock().get() == &view) return true;
  return false;
}

// Starts from the presented value, not the old model value, so a change made in mid-animation goes
// on from what is on screen.
void Animator::modelChanged(View& view, Property property) {
  assertMainThread();
  // A running animation of this value ends here.
  endRunning(view, property);
  Track track;
  track.property = property;
  if (property == Property::BoundsOrigin) {
    // A bounds origin travels in the x and y of the frame fields, with no size; present reads it
    // back from there.
    track.fromFrame = {view.m_Presented.boundsOrigin.x, view.m_Presented.boundsOrigin.y, 0, 0};
    track.toFrame = {view.m_BoundsOrigin.x, view.m_BoundsOrigin.y, 0, 0};
  } else {
    track.fromFrame = view.m_Presented.frame;
    track.toFrame = view.m_Frame;
  }
  switch (property) {
    case Property::Alpha: track.from = view.m_Presented.alpha, track.to = view.m_Alpha; break;
    case Property::Rotation: track.from = view.m_Presented.rotation, track.to = view.m_Rotation; break;
    // Frame, bounds origin and border colour land here too, harmlessly: present does not read from
    // and to for them.
    default: track.from = view.m_Presented.scale, track.to = view.m_Scale; break;
  }
  track.fromColor = view.m_Presented.borderColor;
  track.toColor = view.m_BorderColor;

  std::shared_ptr<View> owner = view.weak_from_this().lock();
  // A delay alone is enough to animate: with a duration of 0 the old value holds until the delay
  // is over, then jumps. Outside a block, or for a view without a shared owner, the new value
  // shows at once.
  const bool animated = !m_Contexts.empty() && owner && (m_Contexts.back().duration > 0 || m_Contexts.back().delay > 0);
  if (!animated) {
    present(view, track, 1.0);
    return;
  }
  const Context& c = m_Contexts.back();
  track.view = owner;
  track.start = Clock::current().monotonic() + c.delay;
  track.duration = c.duration;
  track.curve = c.curve;
  track.repeat = c.repeat;
  track.step = c.step;
  track.group = c.group;
  ++c.group->remaining;
  m_Tracks.push_back(track);
  ensureTimer();
}

bool Animator::wantsFrames() const {
  const double now = Clock::current().monotonic();
  Rect extent;
  for (const Track& t : m_Tracks) {
    // Stepped tracks and those still in their delay do not call for the display's rate.
    if (t.step > 0 || now < t.start) continue;
    const auto view = t.view.lock();
    if (!view) continue;
    // Where the change shows: the view's own subtree for its bounds origin and
    // border, else its place in the superview.
    const bool own = t.property == Property::BoundsOrigin || t.property == Property::BorderColor;
    if (View::visibleExtent(own ? view.get() : view->superview(), extent)) return true;
  }
  return false;
}

void Animator::ensureTimer() {
  // Only stepped tracks: the timer wakes the loop at their pace, not at the
  // display's. Tracks change the pace as they come and go.
  constexpr double kSmooth = 1.0 / 120.0;
  // The shortest step wins: steps of 0.5 and 0.2 give 0.2. A single smooth track overrides them
  // all with 1/120.
  double interval = 0;
  for (const Track& t : m_Tracks) {
    if (t.step <= 0) {
      interval = kSmooth;
      break;
    }
    interval = interval > 0 ? std::min(interval, t.step) : t.step;
  }
  // Blocks that changed nothing complete at the next tick.
  if (interval <= 0 || std::any_of(m_Groups.begin(), m_Groups.end(), [](const auto& g) { return g->remaining <= 0; }))
    interval = kSmooth;
  // Tick calls this every time, so a timer already at the right pace is left as it is.
  if (m_Timer && m_TimerRunning && m_Timer->isValid() && m_Timer->interval() == interval) return;
  m_TimerRunning = true;
  if (m_Timer) {
    // This also revives the timer that tick invalidated when nothing was left to move.
    RunLoop::main().reschedule(m_Timer, interval);
    return;
  }
  m_Timer = RunLoop::main().scheduleTimer(interval, true, [this](Timer&) { tick(); });
  m_Timer->setQuiet(true);  // what it moves shows as view changes, which the window loop watches
}

void Animator::tick() {
  // One reading of the clock serves all tracks, so values started together stay in step.
  const double now = Clock::current().monotonic();
  for (size_t i = 0; i < m_Tracks.size();) {
    Track& t = m_Tracks[i];
    auto view = t.view.lock();
    if (!view) {
      endTrack(i, true);
      // No ++i after endTrack: the next track has moved into this index.
      continue;
    }
    if (now < t.start) {
      present(*view, t, 0.0);
      ++i;
      continue;
    }
    // A stepped track shows the value of the last whole step.
    const double elapsed = t.step > 0 ? std::floor((now - t.start) / t.step) * t.step : now - t.start;
    // With a step of 0.25 and a duration of 1, a track 0.6 s old counts as 0.5 s old and shows
    // fraction 0.5. A duration of 0 is over at once, even when set to repeat without end.
    double fraction = t.duration > 0 ? elapsed / t.duration : 1.0;
    // With a step of 0.4 and a duration of 1, the last whole step at 1 s is only 0.8; without this
    // the track would run on until 1.2 s.
    if (t.repeat == 1 && now - t.start >= t.duration) fraction = 1.0;  // the last step is the end
    if (t.repeat != 1 && t.duration > 0) {
      // Repeated runs: the fraction of the run under way, until the last ends.
      const double runs = std::floor(fraction);
      // Three runs of 2 s, 5 s in: the fraction is 2.5, so two runs are over and the third is at
      // 0.5. At 6 s runs reaches 3 and the track ends.
      if (t.repeat <= 0 || runs < t.repeat)
        fraction -= runs;
      else
        fraction = 1.0;
    }
    if (fraction >= 1.0) {
      // Present first: endTrack erases the track that t refers to.
      present(*view, t, 1.0);
      endTrack(i, false);
      continue;
    }
    present(*view, t, curveValue(t.curve, fraction));
    ++i;
  }
  // The list of groups done is a member, so it keeps its capacity; a tick
  // run from a completion finds it taken and makes its own.
  std::vector<std::shared_ptr<Group>> done;
  done.swap(m_Done);
  // Finished groups leave m_Groups before any completion runs, so a completion that starts a block
  // or calls tick neither meets them again nor upsets this loop.
  for (auto it = m_Groups.begin(); it != m_Groups.end();) {
    if ((*it)->remaining <= 0) {
      done.push_back(*it);
      it = m_Groups.erase(it);
    } else {
      ++it;
    }
  }
  // Stopping comes before the completions; one that starts an animation gets the timer going again
  // through ensureTimer.
  if (!isAnimating() && m_Timer && m_TimerRunning) {
    m_Timer->invalidate();  // kept for the next animation
    m_TimerRunning = false;
  } else if (isAnimating()) {
    ensureTimer();  // at the pace of the tracks left
  }
  // Completions may start new animations.
  for (auto& g : done)
    if (g->completion) g->completion(!g->interrupted);
  for (auto& g : done) {
    g->completion = nullptr;  // what it held goes now
    // A count of 1 means that only this list still holds the group, so newGroup may reuse it.
    if (g.use_count() == 1) m_SpareGroups.push_back(std::move(g));
  }
  done.clear();
  if (m_Done.empty()) m_Done.swap(done);
}

}  // namespace ov::kit
