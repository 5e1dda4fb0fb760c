#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <vector>

struct OVShellOptions {
  bool headless = false;      // --headless, or no display
  long frames = -1;           // --frames N: end normally after N frames (-1: run until closed)
  std::string snapshot;       // --snapshot FILE: the last frame as PNG
  int width = 0, height = 0;  // --size WxH (points); 0 takes the device's default
  bool phone = false;         // --device phone|tablet
  std::string commandURL;     // a first argument that is a command URL
  bool help = false;          // --help, -h: print the usage and stop

  // Parses argv; on a mistake answers nothing and fills `error`.
  static std::optional<OVShellOptions> parse(const std::vector<std::string>& args, std::string& error);
  static const char* usage();
};
