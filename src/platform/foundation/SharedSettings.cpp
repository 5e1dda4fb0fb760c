#include "platform/foundation/SharedSettings.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SettingsFile.h"

namespace ov {

namespace {

using Steady = std::chrono::steady_clock;

struct WaitingSave {
  std::string path;
  std::function<void()> save;
};

// The saves that wait for a lock, by store, and the main loop's timer that
// runs them again. Never destroyed: stores may go at the process's exit.
struct Waiting {
  std::mutex lock;
  std::map<const void*, WaitingSave> saves;
  std::set<std::string> told;  // paths whose wait was logged
  TimerHandle timer;
};
Waiting& waiting() {
  static auto* w = new Waiting;
  return *w;
}

// Set while this thread runs the saves of a quit (or of a store that goes):
// they wait for their locks until then, and are written without them after.
thread_local std::optional<Steady::time_point> t_QuitDeadline;

bool aSaveWaitsFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(waiting().lock);
  for (const auto& [store, s] : waiting().saves)
    if (s.path == path) return true;
  return false;
}

void runWaiting(Timer& timer) {
  std::map<const void*, WaitingSave> due;
  {
    std::lock_guard<std::mutex> lock(waiting().lock);
    due.swap(waiting().saves);
  }
  // A save that still waits puts itself back.
  for (auto& [store, s] : due) s.save();
  std::lock_guard<std::mutex> lock(waiting().lock);
  if (waiting().saves.empty()) {
    timer.invalidate();
    waiting().timer.reset();
  }
}

// Runs saves until a common deadline kQuitPatience from now.
void runAsAtQuit(std::map<const void*, WaitingSave>& saves) {
  const auto outer = t_QuitDeadline;
  t_QuitDeadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                       std::chrono::duration<double>(SharedSettings::kQuitPatience));
  for (auto& [store, s] : saves) s.save();
  t_QuitDeadline = outer;
}

}  // namespace

SharedSettings::Outcome SharedSettings::update(const std::string& path,
                                               const std::function<Dict(std::optional<Dict> onDisk)>& merge) {
  double patience = aSaveWaitsFor(path) ? 0.0 : kBriefPatience;
  if (t_QuitDeadline) patience = std::max(0.0, std::chrono::duration<double>(*t_QuitDeadline - Steady::now()).count());
  FileLock lock(path, FileLock::Mode::Exclusive, patience, true);
  if (!lock.held()) {
    if (lock.busy() && !t_QuitDeadline) {
      bool tell = false;
      {
        std::lock_guard<std::mutex> guard(waiting().lock);
        tell = waiting().told.insert(path).second;
      }
      if (tell)
        OV_LOG_INFO("another instance holds the lock of %s; what this one changed is written once it lets go",
                    path.c_str());
      return Outcome::Waiting;
    }
    OV_LOG_WARN("%s is written without the other instances' lock (%s)", path.c_str(),
                lock.busy() ? "another instance has held it since before the quit" : "no lock file can be had");
  }
  std::optional<Dict> onDisk;
  const AtomicFile::Contents contents = AtomicFile::load(path, SettingsFile::kMaxBytes);
  std::optional<Value> value;
  // A sound file, read again without a word: what it could not hold
  // faithfully was told of when it was read at start.
  if (contents) value = PropertyList::parseLeavingOutUnreadable(contents.bytes.data(), contents.bytes.size());
  if (value && value->dict()) {
    onDisk = std::move(*value->dict());
  } else if (contents.problem != AtomicFile::Problem::Missing) {
    // Anything else as at start: set aside when damaged, kept when unreadable.
    SettingsFile::Read now = SettingsFile::read(path, [](const Value& v) { return v.dict() != nullptr; });
    if (now.outcome == SettingsFile::Outcome::Unreadable) return Outcome::Failed;
    if (now.outcome == SettingsFile::Outcome::Read) onDisk = std::move(*now.value.dict());
  }
  return SettingsFile::write(path, Value(merge(std::move(onDisk)))) ? Outcome::Written : Outcome::Failed;
}

Dict SharedSettings::changedKeysOver(const Dict& base, const Dict& now, Dict onDisk) {
  for (const auto& [key, value] : now) {
    auto was = base.find(key);
    if (was == base.end() || !(was->second == value)) onDisk[key] = value;
  }
  for (const auto& [key, value] : base)
    if (!now.contains(key)) onDisk.erase(key);
  return onDisk;
}

void SharedSettings::saveLater(const void* store, const std::string& path, std::function<void()> save) {
  std::lock_guard<std::mutex> lock(waiting().lock);
  waiting().saves[store] = WaitingSave{path, std::move(save)};
  TimerHandle& timer = waiting().timer;
  if (timer && timer->isValid()) return;
  // Quiet: a save shows nothing on screen.
  timer = RunLoop::main().scheduleTimer(kRetrySeconds, true, runWaiting);
  timer->setQuiet(true);
}

void SharedSettings::storeGone(const void* store) {
  std::map<const void*, WaitingSave> gone;
  {
    std::lock_guard<std::mutex> lock(waiting().lock);
    auto it = waiting().saves.find(store);
    if (it == waiting().saves.end()) return;
    gone.insert(waiting().saves.extract(it));
  }
  runAsAtQuit(gone);
}

void SharedSettings::saveWaitingAtQuit() {
  std::map<const void*, WaitingSave> due;
  {
    std::lock_guard<std::mutex> lock(waiting().lock);
    due.swap(waiting().saves);
  }
  runAsAtQuit(due);
}

size_t SharedSettings::waitingCount() {
  std::lock_guard<std::mutex> lock(waiting().lock);
  return waiting().saves.size();
}

}  // namespace ov
