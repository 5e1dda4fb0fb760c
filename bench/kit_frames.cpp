// Interface frames as the screens will draw them, off-screen at 1024 x 768:
// each case composites the view tree over the framebuffer once an iteration
// (with glFinish, so the figure holds the drawing too) and reports the time a
// frame, the heap allocations the main thread makes a frame (counted in
// operator new, and in malloc for the libraries' too) and the views
// rasterised a frame. The CPU column is the main thread's; the time column
// holds the software renderer's threads as well.
//
//   20 static controls; one label changing each frame; 200 static views;
//   2,000 rows of 44 points behind a 600-point clip, scrolled back and forth
//   over a few screens and scrolled on through the list; a fading panel; a
//   label whose size animates.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"

// ------------------------------------------------------------ allocations
// operator new counts our own allocations; malloc (glibc's, passed through)
// counts those of Cairo, Pango and the rest as well. Only the main thread's.

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {
thread_local long t_Allocations = 0;
thread_local long t_Mallocs = 0;

void* allocate(std::size_t size) {
  ++t_Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  ++t_Mallocs;
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  ++t_Mallocs;
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  ++t_Mallocs;
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace ov::kit;

constexpr int kWidth = 1024, kHeight = 768;

// The surface, a virtual clock and a fresh screen for each case.
class Stage {
 public:
  Stage() {
    m_Surface = ov::GLSurface::createHeadless(kWidth, kHeight);
    m_Clock = std::make_shared<ov::VirtualClock>();
    ov::Clock::install(m_Clock);
    ov::RunLoop::main().reset();
    Animator::shared().resetForTesting();
    Screen::resetForTesting();
    Screen::main().setSize({float(kWidth), float(kHeight)});
  }
  ~Stage() {
    if (m_Surface) {
      m_Surface->makeCurrent();
      Screen::main().releaseGraphics();
    }
    Animator::shared().resetForTesting();
    Screen::resetForTesting();
    ov::RunLoop::main().reset();
  }
  bool ready() const { return m_Surface != nullptr; }
  View& root() { return *Screen::main().rootView(); }
  void frame() {
    m_Surface->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Screen::main().composite(m_Surface->framebuffer(), kWidth, kHeight, 1.0f);
    glFinish();
  }
  void step(double seconds) {
    m_Clock->advance(seconds);
    ov::RunLoop::main().runOnce();
  }

 private:
  std::unique_ptr<ov::GLSurface> m_Surface;
  std::shared_ptr<ov::VirtualClock> m_Clock;
};

// Runs `change` and a frame each iteration after `warm` frames, and reports
// the allocations and rasterisations of the measured frames.
void measure(benchmark::State& state, Stage& stage, const std::function<void(long)>& change, int warm = 3) {
  if (!stage.ready()) {
    state.SkipWithError("no EGL surface");
    return;
  }
  long i = 0;
  for (; i < warm; ++i) {
    change(i);
    stage.frame();
  }
  const uint64_t rasters = Screen::main().rasterCount();
  const long allocations = t_Allocations, mallocs = t_Mallocs;
  for (auto _ : state) {
    change(i++);
    stage.frame();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["new/frame"] = static_cast<double>(t_Allocations - allocations) / n;
  state.counters["malloc/frame"] = static_cast<double>(t_Mallocs - mallocs) / n;
  state.counters["rasters/frame"] = static_cast<double>(Screen::main().rasterCount() - rasters) / n;
  state.counters["quads"] = Screen::main().compositor().quadCount();
}

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(Font::system(15));
  label->setTextColor(Color::white(1));
  return label;
}

void addControls(View& root, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = 20 + (i % 4) * 240.0f, y = 20 + (i / 4) * 60.0f;
    if (i % 2) {
      auto b = std::make_shared<Button>(Rect{x, y, 200, 44});
      b->setTitle("Button " + std::to_string(i));
      b->setBackgroundColor(Color::rgba(0.1f, 0.2f, 0.4f, 0.9f));
      b->setCornerRadius(8);
      root.addSubview(b);
    } else {
      root.addSubview(makeLabel({x, y, 200, 44}, "Label " + std::to_string(i)));
    }
  }
}

void BM_StaticControls(benchmark::State& state) {
  Stage stage;
  addControls(stage.root(), 20);
  measure(state, stage, [](long) {});
}
BENCHMARK(BM_StaticControls)->Unit(benchmark::kMillisecond);

void BM_OneLabelChanging(benchmark::State& state) {
  Stage stage;
  addControls(stage.root(), 20);
  auto clock = makeLabel({20, 700, 300, 30}, "00:00:00");
  stage.root().addSubview(clock);
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) texts.push_back("21:4" + std::to_string(i / 10) + ":" + std::to_string(i % 10) + "0");
  measure(state, stage, [&](long i) { clock->setText(texts[static_cast<size_t>(i) % texts.size()]); });
}
BENCHMARK(BM_OneLabelChanging)->Unit(benchmark::kMillisecond);

void BM_StaticViews(benchmark::State& state) {
  Stage stage;
  for (int i = 0; i < 200; ++i) {
    auto v = View::make(Rect{float(i % 20) * 50, float(i / 20) * 70, 44, 60});
    v->setBackgroundColor(Color::rgba(0.2f, 0.3f, 0.5f, 0.8f));
    v->setBorderWidth(1);
    v->setBorderColor(Color::white(1));
    stage.root().addSubview(v);
  }
  measure(state, stage, [](long) {});
}
BENCHMARK(BM_StaticViews)->Unit(benchmark::kMillisecond);

// A list: a 600-point clip over 2,000 rows of 44 points, each a background
// and a label.
std::shared_ptr<View> makeList(View& root) {
  auto list = View::make(Rect{100, 80, 600, 600});
  list->setClipsToBounds(true);
  list->setBackgroundColor(Color::rgba(0, 0, 0, 0.6f));
  auto content = View::make(Rect{0, 0, 600, 2000 * 44});
  for (int i = 0; i < 2000; ++i) {
    auto row = View::make(Rect{0, i * 44.0f, 600, 44});
    row->setBackgroundColor(i % 2 ? Color::rgba(0.1f, 0.1f, 0.2f) : Color::rgba(0.15f, 0.15f, 0.25f));
    row->addSubview(makeLabel({16, 0, 560, 44}, "Row " + std::to_string(i) + " of the object list"));
    content->addSubview(row);
  }
  list->addSubview(content);
  root.addSubview(list);
  return list;
}

void BM_ScrolledRowsFirstScreen(benchmark::State& state) {
  Stage stage;
  if (!stage.ready()) return state.SkipWithError("no EGL surface");
  auto list = makeList(stage.root());
  uint64_t rasters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Screen::main().releaseGraphics();  // every picture drawn anew
    const uint64_t before = Screen::main().rasterCount();
    state.ResumeTiming();
    stage.frame();
    rasters = Screen::main().rasterCount() - before;
  }
  state.counters["rasters"] = static_cast<double>(rasters);
}
BENCHMARK(BM_ScrolledRowsFirstScreen)->Unit(benchmark::kMillisecond);

// Back and forth over 400 points, 10 points a frame: after the first pass
// every row that shows has its picture (kept while it is out of view for
// less than two seconds).
void BM_ScrolledRowsBackAndForth(benchmark::State& state) {
  Stage stage;
  auto list = makeList(stage.root());
  measure(
      state, stage,
      [&](long i) {
        const long phase = i % 80;
        list->setBoundsOrigin({0, float(phase < 40 ? phase : 80 - phase) * 10});
      },
      81);
}
BENCHMARK(BM_ScrolledRowsBackAndForth)->Unit(benchmark::kMillisecond);

// On through the list, 10 points a frame: a row comes into view every few
// frames and is drawn then.
void BM_ScrolledRowsThrough(benchmark::State& state) {
  Stage stage;
  auto list = makeList(stage.root());
  measure(state, stage, [&](long i) { list->setBoundsOrigin({0, float(i % 8000) * 10}); });
}
BENCHMARK(BM_ScrolledRowsThrough)->Unit(benchmark::kMillisecond);

void BM_FadingPanel(benchmark::State& state) {
  Stage stage;
  auto panel = View::make(Rect{200, 150, 600, 400});
  panel->setBackgroundColor(Color::rgba(0.9f, 0.9f, 0.95f));
  panel->setCornerRadius(12);
  for (int i = 0; i < 20; ++i) {
    auto label = makeLabel({20, 20 + i * 18.0f, 400, 18}, "Magnitude, distance and rise " + std::to_string(i));
    label->setTextColor(Color::black());
    panel->addSubview(label);
  }
  stage.root().addSubview(panel);
  measure(state, stage, [&](long i) { panel->setAlpha(0.2f + 0.7f * static_cast<float>(i % 100) / 100); });
}
BENCHMARK(BM_FadingPanel)->Unit(benchmark::kMillisecond);

void BM_SizeAnimation(benchmark::State& state) {
  Stage stage;
  auto label = makeLabel({100, 100, 200, 40}, "Jupiter rises at 21:14");
  stage.root().addSubview(label);
  bool wide = false;
  measure(state, stage, [&](long i) {
    if (i % 100 == 0) {  // a new animation every 100 frames, each of 2 s
      wide = !wide;
      animate(2.0, 0, Curve::Linear, [&] { label->setFrame({100, 100, wide ? 400.0f : 200.0f, 40}); });
    }
    stage.step(1.0 / 60);
  });
}
BENCHMARK(BM_SizeAnimation)->Unit(benchmark::kMillisecond);

}  // namespace
