#include "online/OVNewsFeedParser.h"
// The news ticker's feed (RSS 2.0, RSS 1.0 or Atom from a configured address,
// any bytes): the reader answers at most its item cap, each text within its
// length cap, only finite dates; a feed read whole has no error and one that
// failed says why. The same bytes read as a date either way give a finite
// moment or nothing.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const OVFeedParse parse = OVNewsFeedParser::parse(data, size);
  if (parse.items.size() > OVNewsFeedParser::kMaxItems) std::abort();
  if (parse.ok != parse.error.empty()) std::abort();
  for (const OVFeedItem& item : parse.items) {
    if (item.title && item.title->size() > 4 * OVNewsFeedParser::kMaxTextLength + 8) std::abort();
    if (item.identifier && item.identifier->size() > OVNewsFeedParser::kMaxTextLength) std::abort();
    if (item.date && !std::isfinite(*item.date)) std::abort();
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto date : {OVNewsFeedParser::parseRfc822Date(text), OVNewsFeedParser::parseRfc3339Date(text)})
    if (date && !std::isfinite(*date)) std::abort();
  return 0;
}
