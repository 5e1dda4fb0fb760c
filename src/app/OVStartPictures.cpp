#include "app/OVStartPictures.h"

#include <algorithm>

bool OVStartPictures::isListable(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos &&
         path.find('\n') == std::string_view::npos;
}

std::vector<std::string> OVStartPictures::parse(std::string_view text) {
  std::vector<std::string> paths;
  for (size_t at = 0; at < text.size() && paths.size() < kMostPaths;) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (isListable(line)) paths.emplace_back(line);
    at = end + 1;
  }
  return paths;
}

std::string OVStartPictures::text(const std::vector<std::string>& paths) {
  std::string out;
  size_t listed = 0;
  for (const std::string& path : paths) {
    if (listed == kMostPaths) break;
    if (!isListable(path)) continue;
    out += path;
    out += '\n';
    ++listed;
  }
  return out;
}
