/*
 * Keeps one process-wide record of the idiom, screen and window, which setters fill and getters
 * copy out under a single mutex. Until setScreen() runs, readers get the defaults below. The model
 * comes from uname on each call instead.
 */
#include "platform/device/Device.h"

#include <sys/utsname.h>

#include <atomic>
#include <mutex>

namespace ov {
namespace {
std::mutex g_lock;
Device::Idiom g_idiom = Device::Idiom::Tablet;
float g_width = 1024, g_height = 768, g_scale = 1;
void* g_window = nullptr;
}  // namespace

Device::Idiom Device::idiom() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_idiom;
}

void Device::setIdiom(Idiom idiom) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_idiom = idiom;
}

float Device::screenScale() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_scale;
}

void Device::screenBounds(float& width, float& height) {
  // Both sides are read under one lock, so they come from the same setScreen() call.
  std::lock_guard<std::mutex> lock(g_lock);
  width = g_width;
  height = g_height;
}

void Device::setScreen(float widthPoints, float heightPoints, float scale) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_width = widthPoints;
  g_height = heightPoints;
  // Zero, a negative number or NaN becomes 1, so the stored scale is always positive.
  g_scale = scale > 0 ? scale : 1;
}

int Device::interfaceOrientation() {
  std::lock_guard<std::mutex> lock(g_lock);
  // A square screen counts as landscape, as does the default 1024 by 768.
  return g_height > g_width ? Portrait : LandscapeRight;
}

std::string Device::model() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.machine;
}

// The services here match those of the phone system's version 14, the
// oldest the program was written for.
std::string Device::systemVersion() { return "14.0"; }

void* Device::keyWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  // The lock covers the pointer alone, not the window it leads to.
  return g_window;
}

void Device::setKeyWindow(void* window) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_window = window;
}

}  // namespace ov
