/*
 * Formats a line once, hands it to the sink if one is installed, then writes it to standard error
 * if its level reaches the threshold. Threshold and sink are atomics, so they may change while
 * other threads log; the mutex covers only the write.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ov {
namespace {

LogLevel initialLevel() {
  const char* env = std::getenv("ORVANE_LOG");
  // The match is exact: "DEBUG" or an unknown word leaves Info.
  if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
  if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
  if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
  return LogLevel::Info;
}

std::atomic<LogLevel> g_level{initialLevel()};
std::atomic<LogSink> g_sink{nullptr};
std::mutex g_writeLock;

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }
void setLogSink(LogSink sink) { g_sink = sink; }

void log(LogLevel level, const char* format, ...) {
  // Longer text is cut to 2047 characters.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // The sink comes before the threshold, so it also receives lines that are then dropped, and it
  // runs without the lock.
  if (LogSink sink = g_sink.load()) sink(level, buffer);
  if (level < g_level.load()) return;
  std::lock_guard<std::mutex> lock(g_writeLock);
  std::fprintf(stderr, "orvane %s: %s\n", levelName(level), buffer);
}

void builtInResourceFailed(const std::string& file, const std::string& problem) {
  log(LogLevel::Error, "built-in resource %s: %s; the installation is damaged, reinstall the program", file.c_str(),
      problem.c_str());
  std::fflush(stderr);
  // Ends at once, without running static destructors or atexit handlers.
  std::_Exit(1);
}

void assertionFailed(const char* condition, const char* function, const char* file, int line) {
  std::fprintf(stderr, "orvane: assertion failed: (%s) in %s, %s:%d\n", condition, function, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace ov
