#pragma once
// Logging and the invariant check every subsystem uses.

#include <cstdarg>
#include <string>

namespace ov {

enum class LogLevel { Debug, Info, Warning, Error };

// printf-style line to standard error, prefixed with the level.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Lines below this level are dropped (Info by default; ORVANE_LOG=debug lowers it).
void setLogLevel(LogLevel level);

// Tests capture log lines to check that something was (or was not) reported.
using LogSink = void (*)(LogLevel, const std::string&);
void setLogSink(LogSink sink);

// A built-in resource (font, atlas, interface image, shader, the built-in
// catalogue) is missing or damaged, which means a broken installation: logs
// one error naming the file and what is wrong with it, and stops the program
// with exit status 1.
[[noreturn]] void builtInResourceFailed(const std::string& file, const std::string& problem);

[[noreturn]] void assertionFailed(const char* condition, const char* function, const char* file, int line);

}  // namespace ov

#define OV_LOG_DEBUG(...) ::ov::log(::ov::LogLevel::Debug, __VA_ARGS__)
#define OV_LOG_INFO(...) ::ov::log(::ov::LogLevel::Info, __VA_ARGS__)
#define OV_LOG_WARN(...) ::ov::log(::ov::LogLevel::Warning, __VA_ARGS__)
#define OV_LOG_ERROR(...) ::ov::log(::ov::LogLevel::Error, __VA_ARGS__)

// A broken invariant or a missing built-in resource: stops the program with a
// message naming the function, the file and the condition. Never use it for
// input from outside (user files, network, command URLs).
#define OV_ASSERT(condition)                                                           \
  do {                                                                                 \
    if (!(condition)) ::ov::assertionFailed(#condition, __func__, __FILE__, __LINE__); \
  } while (0)
