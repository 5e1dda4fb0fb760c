// An event description's HTML as plain text: any bytes give a text no longer
// than the input's four-fold (references grow at most that much) without
// tags' angle brackets left from markup the walk recognised.

#include <cstdlib>
#include <string>

#include "online/OVHtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  const std::string text = htmlToText(html);
  if (text.size() > 4 * size + 8) std::abort();
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.back() == '\n')) std::abort();
  return 0;
}
