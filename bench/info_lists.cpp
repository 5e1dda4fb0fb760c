// The object lists off-screen at 1024 x 768, on the NGC collection of the
// deep-sky layer (some 12,700 rows).
//
//   Opening the list: cold (the collection's records unpacked on the way)
//   and warm (a new list over records already unpacked); goal 150 ms.
//   Merging 1,000 attribute rows into the list's records; goal 20 ms.
//   The favourites list over 2,500 favourite marks another device wrote
//   (identifiers alone, each row named from the catalogue): opening it
//   (each record looked up) and a refresh (the records kept); goal 150 ms
//   and 20 ms.
//   A fling of 600 frames: the table's own work a frame and its heap
//   allocations, and the allocations and rasters of the whole frame
//   (composite included), as bench_info_panes reports them.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TableFling.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVState.h"
#include "gfx/OVFontManager.h"
#include "info/OVDSOFindViewController.h"
#include "info/OVFavoritesList.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"

namespace {

using namespace ov::kit;
constexpr int kWidth = 1024, kHeight = 768;

ov::GLSurface* setUp() {
  static ov::GLSurface* surface = [] {
    ovbench::startWithOwnUserFolders();
    ov::GLSurface* made = ov::GLSurface::createHeadless(kWidth, kHeight).release();
    if (!made) return made;
    made->bindDrawable();
    setScreenScale(1);
    setScreenSize(2, kWidth, kHeight);
    ov::Clock::install(std::make_shared<ov::VirtualClock>());
    ov::RunLoop::main().reset();
    Animator::shared().resetForTesting();
    Screen::resetForTesting();
    Screen::main().setSize({float(kWidth), float(kHeight)});
    OVFontManager::getObject(true);
    OVDSOFindViewController::registerWithDSOManager();
    return made;
  }();
  return surface;
}

std::shared_ptr<OVDSOFindViewController> openNGC(CGLDSOCollection& collection) {
  auto list = std::make_shared<OVDSOFindViewController>();
  list->registerCollection(collection, "NGC");
  list->view()->setFrame({0, 0, float(kWidth), float(kHeight)});
  return list;
}

void BM_OpenNGCList(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  const bool cold = state.range(0) == 0;
  size_t rows = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      OVDSOManager::resetForTesting();
      OVDSOManager::getObject().getCollection("NGC");
      state.ResumeTiming();
    }
    CGLDSOCollection* ngc = OVDSOManager::getObject().getCollection("NGC");
    auto list = openNGC(*ngc);
    rows = list->recordCount();
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OpenNGCList)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond);

void BM_MergeThousandAttributeRows(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  CGLDSOCollection* ngc = OVDSOManager::getObject().getCollection("NGC");
  auto list = openNGC(*ngc);
  std::vector<ObjectRecord> rows;
  const size_t n = list->recordCount();
  for (size_t i = 0; i < 1000; ++i) {
    const int64_t uuid = ngc->recordNumber(i * n / 1000, "uuid").value_or(0);
    rows.push_back({{"uuid", uuid}, {"favorite", int(i % 2)}, {"viewed", int(i % 3 == 0)}});
  }
  for (auto _ : state) list->mergeAttributeRows(rows);
  state.counters["rows"] = double(n);
}
BENCHMARK(BM_MergeThousandAttributeRows)->Unit(benchmark::kMillisecond);

// 2,500 favourite marks of NGC objects by identifier alone, as another
// device's sync writes them, in the attribute table (once).
void writeForeignFavourites() {
  static const bool written = [] {
    CGLDSOCollection* ngc = OVDSOManager::getObject().getCollection("NGC");
    const size_t n = ngc->recordCount();
    std::string sql = "INSERT OR REPLACE INTO [attributed objects] (uuid, favorite, viewed, locked) VALUES ";
    for (size_t i = 0; i < 2500; ++i) {
      const int64_t uuid = ngc->recordNumber(i * n / 2500, "uuid").value_or(0);
      sql += (i ? ", (" : "(") + std::to_string(uuid) + ", 1, 0, 0)";
    }
    OVDatabaseManager::getObject().executeQuery(sql);
    return true;
  }();
  (void)written;
}

void BM_FavouritesListOfForeignMarks(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  writeForeignFavourites();
  const bool refresh = state.range(0) == 1;
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OVFavoritesListViewController::resetForTesting();
    auto list = OVFavoritesListViewController::getObject();
    if (refresh) list->view();
    state.ResumeTiming();
    if (refresh)
      list->getConsolidatedArray();
    else
      list->view();
    rows = list->records().size();
    state.PauseTiming();
    list.reset();
    OVFavoritesListViewController::resetForTesting();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FavouritesListOfForeignMarks)->Arg(0)->Arg(1)->ArgName("refresh")->Unit(benchmark::kMillisecond);

void BM_NGCListFling(benchmark::State& state) {
  ov::GLSurface* surface = setUp();
  if (!surface) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  CGLDSOCollection* ngc = OVDSOManager::getObject().getCollection("NGC");
  auto list = openNGC(*ngc);
  Screen::main().rootView()->addSubview(list->view());
  TableView& table = list->tableView();
  auto frame = [&] {
    surface->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
    glClear(GL_COLOR_BUFFER_BIT);
    Screen::main().composite(surface->framebuffer(), kWidth, kHeight, 1.0f);
    glFinish();
  };
  // 2,400 points a second at 60 frames a second, and back at either end.
  float y = 0, v = 40;
  const float end = table.contentSize().height - kHeight;
  auto step = [&] {
    y += v;
    if (y < 0 || y > end) v = -v;
    table.setContentOffset({0, y});
  };
  ovbench::measureFling(state, table, step, frame);
  list->view()->removeFromSuperview();
}
BENCHMARK(BM_NGCListFling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
