#pragma once
// Hands web and mail addresses to the desktop: "http", "https" and "mailto"
// addresses go to xdg-open, started with the address as its one argument
// (no shell sees it); any other scheme, and an address with control
// characters or spaces, is refused and logged. Tests put a launcher of their
// own in place of xdg-open.

#include <functional>
#include <string>
#include <vector>

namespace ov {

class UrlOpener {
 public:
  enum class Result { Opened, Refused, Missing };

  static Result open(const std::string& url);
  // Whether the address is one open() passes on.
  static bool isExternal(const std::string& url);

  // Starts the program of argv[0] with those arguments; false when it cannot be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  // Empty: xdg-open again.
  static void setLauncherForTesting(Launcher launcher);
};

}  // namespace ov
