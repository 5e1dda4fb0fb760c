// The object panes and the kit table they are built on, off-screen at
// 1024 x 768.
//
//   First open of the star, deep-sky and planet panes (made, filled and laid
//   out: goal 50 ms) and a refill of a pane already open (goal 5 ms).
//   A 13,000-row table flung for 600 frames: the table's own work a frame
//   (placing rows, taking cells from the queues; goal under 1 ms) with the
//   heap allocations of that work (operator new, every thread), and the
//   rasters and allocations of the whole frame (composite included).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TableFling.h"
#include "info/OVDataPaneManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"

namespace {

using namespace ov::kit;
constexpr int kWidth = 1024, kHeight = 768;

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
    OVDataPaneManager::resetForTesting();
    Animator::shared().resetForTesting();
    Screen::resetForTesting();
    ov::RunLoop::main().reset();
  }
  bool ready() const { return m_Surface != nullptr; }
  View& root() { return *Screen::main().rootView(); }
  void frame() {
    m_Surface->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glClear(GL_COLOR_BUFFER_BIT);
    Screen::main().composite(m_Surface->framebuffer(), kWidth, kHeight, 1.0f);
    glFinish();
  }

 private:
  std::unique_ptr<ov::GLSurface> m_Surface;
  std::shared_ptr<ov::VirtualClock> m_Clock;
};

const ObjectRecord& recordOf(int code, int variant) {
  // clang-format off
  static const ObjectRecord star[2] = {
      {{"datatype", 3}, {"name", "Alp Ori"}, {"propername", "Betelgeuse"}, {"raRads", "1.549699"},
       {"decRads", "0.129277"}, {"distance", "498"}, {"lum_class", "Iab"}, {"mag", "0.50"}},
      {{"datatype", 3}, {"name", "Alp CMa"}, {"propername", "Sirius"}, {"raRads", "1.767793"},
       {"decRads", "-0.291751"}, {"distance", "9"}, {"lum_class", "V"}, {"mag", "-1.46"}}};
  static const ObjectRecord dso[2] = {
      {{"datatype", 1}, {"name", "M42"}, {"propername", "Great Orion Nebula"}, {"raRads", 1.4629},
       {"decRads", -0.0941}, {"mag", 4.0}, {"distance", 1.3}, {"longdesc", std::string(600, 'x')}},
      {{"datatype", 1}, {"name", "M31"}, {"propername", "Andromeda Galaxy"}, {"raRads", 0.1865},
       {"decRads", 0.7203}, {"mag", 4.36}, {"subClass", "Gxy"}, {"distance", 2500}}};
  // clang-format on
  static const ObjectRecord planet[2] = {
      {{"datatype", 4}, {"uuid", 499}, {"displayname", "Mars"}, {"year", "687 d"}, {"longdesc", std::string(900, 'y')}},
      {{"datatype", 4}, {"uuid", 101}, {"displayname", "Moon"}, {"albedo", "0.12"}}};
  return code == 3 ? star[variant] : code == 1 ? dso[variant] : planet[variant];
}

void openPane(int code, int variant) {
  auto pane = OVDataPaneManager::getObject().getDataPane(code, true);
  pane->view()->setFrame({0, 0, 320, 460});
  pane->registerDictionary(recordOf(code, variant));
}

void BM_PaneFirstOpen(benchmark::State& state) {
  Stage stage;
  const int code = static_cast<int>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    OVDataPaneManager::resetForTesting();
    openPane(code, i++ % 2);
  }
}
BENCHMARK(BM_PaneFirstOpen)->Arg(3)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_PaneRefill(benchmark::State& state) {
  Stage stage;
  const int code = static_cast<int>(state.range(0));
  openPane(code, 0);
  int i = 1;
  for (auto _ : state) openPane(code, i++ % 2);
}
BENCHMARK(BM_PaneRefill)->Arg(3)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Rows whose texts are made once, so the table's own work is what is counted.
class Rows : public TableViewDataSource {
 public:
  Rows() {
    for (int i = 0; i < 13000; ++i) m_Texts.push_back("Row " + std::to_string(i));
  }
  int numberOfRows(TableView&, int) override { return 13000; }
  TableViewCell::Ptr cellForRow(TableView& t, IndexPath p) override {
    auto cell = t.dequeueReusableCell(m_Id);
    if (!cell) cell = View::make<TableViewCell>(TableViewCellStyle::Default, m_Id);
    cell->textLabel().setText(m_Texts[p.row]);
    return cell;
  }

 private:
  std::vector<std::string> m_Texts;
  const std::string m_Id = "row";
};

void BM_TableFling(benchmark::State& state) {
  Stage stage;
  if (!stage.ready()) {
    state.SkipWithError("no EGL surface");
    return;
  }
  Rows rows;
  auto table = View::make<TableView>(Rect{0, 0, float(kWidth), float(kHeight)});
  table->setDataSource(&rows);
  stage.root().addSubview(table);
  table->reloadData();
  // A fling: 2,400 points a second at 60 frames a second, 600 frames, and back.
  float y = 0, v = 40;
  auto step = [&] {
    y += v;
    if (y < 0 || y > 13000 * 44 - kHeight) v = -v;
    table->setContentOffset({0, y});
  };
  ovbench::measureFling(state, *table, step, [&] { stage.frame(); });
}
BENCHMARK(BM_TableFling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
