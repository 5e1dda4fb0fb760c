// The help page view: the longest built-in help page read, parsed and laid
// out by litehtml, then drawn with Cairo and Pango, at the tablet's width
// (1024 points) and the phone's (375). Goal: under 8 ms for layout and
// drawing together.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/kit/HtmlView.h"

namespace {

// The largest page of the bundle's help folder.
std::string longestPage() {
  std::string best;
  std::uintmax_t size = 0;
  for (const auto& e : std::filesystem::directory_iterator(ov::Paths::resourcesDir() + "/help")) {
    if (e.path().extension() != ".htm" || e.file_size() <= size) continue;
    size = e.file_size();
    best = e.path().string();
  }
  return best;
}

void drawPage(ov::kit::HtmlView& view, cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  view.subviews().front()->renderContent(cr);
  cairo_destroy(cr);
}

void BM_HelpPageLayoutAndDraw(benchmark::State& state) {
  const float width = static_cast<float>(state.range(0));
  const std::string page = longestPage();
  auto view = ov::kit::View::make<ov::kit::HtmlView>(ov::kit::Rect{0, 0, width, 700});
  view->loadFile(page);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                        static_cast<int>(view->documentHeight()) + 1);
  for (auto _ : state) {
    view->loadFile(page);
    drawPage(*view, surface);
  }
  state.SetLabel(std::filesystem::path(page).filename().string() + ", " +
                 std::to_string(static_cast<int>(view->documentHeight())) + " points tall");
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_HelpPageLayoutAndDraw)->Arg(1024)->Arg(375)->Unit(benchmark::kMillisecond);

void BM_HelpPageDrawOnly(benchmark::State& state) {
  const float width = static_cast<float>(state.range(0));
  auto view = ov::kit::View::make<ov::kit::HtmlView>(ov::kit::Rect{0, 0, width, 700});
  view->loadFile(longestPage());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                        static_cast<int>(view->documentHeight()) + 1);
  for (auto _ : state) drawPage(*view, surface);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_HelpPageDrawOnly)->Arg(1024)->Arg(375)->Unit(benchmark::kMillisecond);

}  // namespace
