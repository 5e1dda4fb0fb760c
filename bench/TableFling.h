#pragma once
// A table flung for 600 frames (the benchmark's iterations of it): the step
// moves the table, the frame composites the screen. Reports the table's own
// work a frame and its heap allocations, and the allocations and rasters of
// the whole frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "AllocationCounter.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"

namespace ovbench {

inline void measureFling(benchmark::State& state, ov::kit::TableView& table, const std::function<void()>& step,
                         const std::function<void()>& frame) {
  for (int i = 0; i < 10; ++i) {
    step();
    frame();
  }
  double tableSeconds = 0;
  long tableAllocations = 0, frameAllocations = 0, frames = 0;
  const uint64_t rasters = ov::kit::Screen::main().rasterCount();
  for (auto _ : state) {
    for (int f = 0; f < 600; ++f) {
      const long a0 = allocations();
      const auto t0 = std::chrono::steady_clock::now();
      step();
      tableSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      tableAllocations += allocations() - a0;
      frame();
      frameAllocations += allocations() - a0;
      ++frames;
    }
  }
  state.counters["table_ms/frame"] = tableSeconds * 1000 / double(frames);
  state.counters["table_new/frame"] = double(tableAllocations) / double(frames);
  state.counters["new/frame"] = double(frameAllocations) / double(frames);
  state.counters["rasters/frame"] = double(ov::kit::Screen::main().rasterCount() - rasters) / double(frames);
  state.counters["cells"] = double(table.cellCountForTesting());
}

}  // namespace ovbench
