// 1,000 marked objects through a CouchDB-compatible server on loopback (the
// project's pouchdb-server, started here): one device uploads them as the
// cloud extension sends one change set (one atomic save of 1,000 records),
// a second device fetches them page by page from the start of the changes
// feed. Reports each way's time and HTTP requests. Goal: under 2 s and under
// 20 requests each way.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "platform/cloud/CouchDatabase.h"
#include "support/CouchServer.h"

namespace {

using namespace ov::cloud;

// The zone made on the server, the zone in the record IDs and the zone fetched from must be the
// same, so all three use this constant.
const ZoneID kZone{"orvane"};

// Builds n records whose names and m_UUID share one number, counted from 10000: marks(1000) gives
// ATTR10000 to ATTR10999, with m_Viewed alternating 0 and 1.
std::vector<CloudRecord> marks(int n) {
  std::vector<CloudRecord> out;
  for (int i = 0; i < n; ++i)
    out.push_back(CloudRecord{"AttributedObject", RecordID{"ATTR" + std::to_string(10000 + i), kZone}, "",
                              ov::Dict{{"m_UUID", int64_t{10000 + i}},
                                       {"m_Favorite", 1},
                                       {"m_Viewed", i % 2},
                                       {"m_Rating", 3},
                                       {"m_Notes", "seen from the garden"}}});
  return out;
}

void BM_ThousandMarksUpAndDown(benchmark::State& state) {
  auto& server = ovtest::CouchServer::shared();
  if (!server.running()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  // Static, so the numbering goes on if the library calls this function again: each pass gets a
  // user name not used before in this process.
  static int run = 0;
  double upSeconds = 0, downSeconds = 0, upRequests = 0, downRequests = 0, fetched = 0;
  for (auto _ : state) {
    const std::string user = "bench" + std::to_string(run++);
    CouchDatabase first(server.url(), user), second(server.url(), user);
    // The promise turns the callback into a blocking call. The lambda holds it by reference, so
    // get() must return before it goes out of scope.
    std::promise<CloudError> made;
    first.modifyRecordZones({kZone}, {}, [&](auto, auto, CloudError e) { made.set_value(e); });
    if (made.get_future().get()) return state.SkipWithError("the zone could not be made");
    // Taken after the zone is made, so the upload count leaves out the requests that made it.
    const int before = first.requestCount();

    auto start = std::chrono::steady_clock::now();
    std::promise<CloudError> saved;
    first.modifyRecords(marks(1000), {}, [&](auto, auto, CloudError e) { saved.set_value(e); });
    if (saved.get_future().get()) return state.SkipWithError("the save failed");
    upSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    upRequests += first.requestCount() - before;

    start = std::chrono::steady_clock::now();
    // Empty for the first page, which starts the feed at its beginning; each completion then
    // replaces it.
    std::optional<ChangeToken> token;
    for (bool more = true; more;) {
      // A promise can be set only once, so each page needs its own.
      std::promise<CloudError> page;
      CloudDatabase::FetchChangesHandlers h;
      h.recordChanged = [&](CloudRecord) { ++fetched; };
      h.completion = [&](std::optional<ChangeToken> t, bool m, CloudError e) {
        // Token and flag are stored before set_value, which releases the waiting loop that reads
        // them.
        token = std::move(t);
        more = m;
        page.set_value(e);
      };
      second.fetchRecordChanges(kZone, token, std::move(h));
      if (page.get_future().get()) return state.SkipWithError("a fetch failed");
    }
    downSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    downRequests += second.requestCount();
  }
  // Sums become means per pass: 3,000 records fetched over 3 passes report 1000.
  const double n = static_cast<double>(state.iterations());
  state.counters["up_s"] = upSeconds / n;
  state.counters["up_requests"] = upRequests / n;
  state.counters["down_s"] = downSeconds / n;
  state.counters["down_requests"] = downRequests / n;
  state.counters["records_down"] = fetched / n;
}
BENCHMARK(BM_ThousandMarksUpAndDown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
