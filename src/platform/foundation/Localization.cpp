#include "platform/foundation/Localization.h"

#include <map>

namespace ov {

namespace {

// The English strings table: keys whose English display differs from the key
// itself (the keys stay as stored data and other tables use them).
const std::map<std::string, std::string, std::less<>>& englishStrings() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"Capricorn", "Capricornus"},
      {"Corona Australi", "Corona Australis"},
      {"Pisces Austrinus", "Piscis Austrinus"},
  };
  return table;
}

}  // namespace

// Orvane ships in English only for now; a translation table plugs in here.
std::string localized(const std::string& english) {
  auto it = englishStrings().find(english);
  return it == englishStrings().end() ? english : it->second;
}

}  // namespace ov
