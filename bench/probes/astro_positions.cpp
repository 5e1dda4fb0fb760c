// astro_positions --jd JD --lat DEG --lon DEG
//
// Prints, for the Julian date (UT) and the observer's place (degrees, east
// positive), one line per body the astronomy engine places, as the program
// computes it: name, right ascension (hours), declination (degrees) and
// distance from the Earth's centre (AU), tab-separated. The Moon's direction
// is the one seen from the place. The format is stable: tools read it.
//
// The place is set in the program's preferences, so the run uses throwaway
// user folders and leaves the user's own settings alone.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"

namespace {

const std::vector<std::pair<const char*, const char*>> kBodies = {
    {"sun", ""},           {"moon", "earth"},       {"mercury", ""},         {"venus", ""},
    {"mars", ""},          {"jupiter", ""},         {"saturn", ""},          {"uranus", ""},
    {"neptune", ""},       {"pluto", ""},           {"phobos", "mars"},      {"deimos", "mars"},
    {"io", "jupiter"},     {"europa", "jupiter"},   {"ganymede", "jupiter"}, {"callisto", "jupiter"},
    {"mimas", "saturn"},   {"enceladus", "saturn"}, {"tethys", "saturn"},    {"dione", "saturn"},
    {"rhea", "saturn"},    {"titan", "saturn"},     {"hyperion", "saturn"},  {"iapetus", "saturn"},
    {"phoebe", "saturn"},  {"miranda", "uranus"},   {"ariel", "uranus"},     {"umbriel", "uranus"},
    {"titania", "uranus"}, {"oberon", "uranus"},    {"triton", "neptune"},   {"nereid", "neptune"},
    {"charon", "pluto"},
};

int usage(const char* message) {
  std::fprintf(stderr, "astro_positions: %s\nusage: astro_positions --jd JD --lat DEG --lon DEG\n", message);
  return 2;
}

bool parseNumber(const char* text, double& out) {
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text, &end);
  return errno == 0 && end != text && *end == '\0' && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
  double jd = NAN, lat = NAN, lon = NAN;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    double* target = flag == "--jd" ? &jd : flag == "--lat" ? &lat : flag == "--lon" ? &lon : nullptr;
    if (!target) return usage(("unknown argument " + flag).c_str());
    if (i + 1 >= argc || !parseNumber(argv[i + 1], *target)) return usage(("bad value for " + flag).c_str());
    ++i;
  }
  if (std::isnan(jd) || std::isnan(lat) || std::isnan(lon)) return usage("--jd, --lat and --lon are needed");
  if (lat < -90 || lat > 90 || lon < -180 || lon > 360) return usage("latitude or longitude out of range");
  if (jd <= 0 || jd > 3e8) return usage("Julian date out of range");

  // Throwaway user folders.
  char pattern[] = "/tmp/astro_positions.XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return usage("cannot make a temporary folder");
  setenv("XDG_CONFIG_HOME", dir, 1);
  setenv("XDG_DATA_HOME", dir, 1);

  const double kRadPerDeg = 0.017453292519943295;
  // A place exactly at (0, 0) is taken as "no fix" by the preferences; nudge it.
  const double latRad = lat * kRadPerDeg, lonRad = lon * kRadPerDeg == 0 && lat == 0 ? 1e-7 : lon * kRadPerDeg;
  OVPrefs::getObject().setLatLong(OVLocationCurrent, static_cast<float>(latRad), static_cast<float>(lonRad),
                                  std::nullopt);
  setJulianDate(jd);

  for (const auto& [name, parent] : kBodies) {
    double ra = 0, dec = 0, distance = 0;
    if (!getGeocentricLocation(name, parent, ra, dec, distance, getAstroJulianDate(), currentObserver())) continue;
    double hours = ra * 12 / M_PI;
    hours = std::fmod(hours, 24.0);
    if (hours < 0) hours += 24;
    std::printf("%s\t%.6f\t%.5f\t%.9f\n", name, hours, dec * 180 / M_PI, distance);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
