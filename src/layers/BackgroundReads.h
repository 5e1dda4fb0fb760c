#pragma once
// Sky layers that read their data on a worker thread (the deep-sky records,
// the Milky Way's picture) draw without it until it is read, so the first
// frame comes up at once. When a pass waits for a reading instead:
//   Never             in a window (the default);
//   AfterTheFirstPass off-screen, where a picture after N frames must be the
//                     same on every machine: every pass after the one that
//                     started the reading (the shell sets this);
//   EveryPass         tests that draw a layer once and look.

namespace BackgroundReads {
enum class Wait { Never, AfterTheFirstPass, EveryPass };
void setWait(Wait wait);
// Whether the pass numbered `pass` (0 first) of a layer waits for its reading.
bool passWaits(int pass);
// Called by a layer once its reading is in use: the memory the reading used
// and freed (tens of MB of rows and bands, mostly in the worker thread's
// allocation arena, which the allocator would keep) goes back to the system.
void readingEnded();
}  // namespace BackgroundReads
