// orvane: the planetarium.

#include <cstdio>
#include <string>
#include <vector>

#include "app/OVShell.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = OVShellOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "orvane: %s\n%s", error.c_str(), OVShellOptions::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(OVShellOptions::usage(), stdout);
    return 0;
  }
  OVShell shell(*options);
  return shell.run();
}
