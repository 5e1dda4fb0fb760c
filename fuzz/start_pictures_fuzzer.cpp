// The list of pictures to decode ahead at start, read from the user's folder:
// whatever it holds gives at most its bound of absolute paths, each one line,
// and the list written back from them reads as the same paths.

#include <cstdlib>
#include <string_view>

#include "app/OVStartPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > OVStartPictures::kMostBytes) return 0;  // such a file is not read
  const std::vector<std::string> paths =
      OVStartPictures::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (paths.size() > OVStartPictures::kMostPaths) std::abort();
  for (const std::string& path : paths)
    if (!OVStartPictures::isListable(path)) std::abort();
  if (OVStartPictures::parse(OVStartPictures::text(paths)) != paths) std::abort();
  return 0;
}
