/*
 * Keeps one shared font source; registering another replaces it, so a pointer from get() is good
 * only until then.
 */
#include "core/OVFontSource.h"

namespace {
std::shared_ptr<OVFontSource>& slot() {
  static std::shared_ptr<OVFontSource> source;
  return source;
}
}  // namespace

OVFontSource* OVFontSource::get() { return slot().get(); }

void OVFontSource::registerProvider(std::shared_ptr<OVFontSource> source) { slot() = std::move(source); }
