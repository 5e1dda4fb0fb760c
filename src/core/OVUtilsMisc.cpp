/*
 * Parses the query of a URL into a dictionary, keeps the launch counter in the user defaults, and
 * switches on the preference flags that make a class of objects visible. The functions hold no
 * state of their own; what they change lives in the defaults and the preferences.
 */
#include "core/OVUtilsMisc.h"

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested on the raw text only, so an encoded plus, "%2B", comes out as "+" and not as a blank.
    if (c == '+') {
      // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, "A", while a trailing
      // "%4" is copied as it stands.
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

ov::Dict OVUtilsMisc::URLArgsToDictionary(const std::string& url) {
  ov::Dict args;
  const size_t question = url.find('?');
  if (question == std::string::npos) return args;
  std::string_view query(url);
  query = query.substr(question + 1);
  query = query.substr(0, query.find('#'));
  // For "x?a=1+2&b&c=3=4#t" the loop sees "a=1+2", "b" and "c=3=4", and stores a as "1 2" and c as
  // "3".
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view value = part.substr(eq + 1);
    value = value.substr(0, value.find('='));
    // Only the value is decoded; the key is stored as written, escapes and all.
    args.insert_or_assign(std::string(part.substr(0, eq)), decodeValue(value));
  }
  return args;
}

bool OVUtilsMisc::connectedToNetwork() { return ov::Reachability::hasDefaultRoute().value_or(true); }  // offered

int64_t OVUtilsMisc::getSessionNumber() { return ov::UserDefaults::standard().getInt("sessionNumber", 0); }

void OVUtilsMisc::setSessionNumber(int64_t n) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set("sessionNumber", n);
  defaults.synchronize();
}

void OVUtilsMisc::turnOnObjectsByClass(int64_t dataType) {
  OVPrefs& prefs = OVPrefs::getObject();
  switch (dataType) {
    case 1:
      // The one case that leaves Clear mode. It goes through OVPrefsManager with a notification
      // name, whereas the other flags are set directly on OVPrefs.
      OVPrefsManager::getObject().turnOff(OVPrefFlag::Clear, OVNotificationName::clearskies);
      for (OVPrefFlag flag : {OVPrefFlag::DeepSkyCatalogueNumbers, OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames})
        prefs.turnOn(flag);
      break;
    case 3:
    case 13: prefs.turnOn(OVPrefFlag::StarNames); break;
    case 4: prefs.turnOn(OVPrefFlag::PlanetNames); break;
    case 6:
      if (prefs.isOn(OVPrefFlag::Clear)) {
        OVError::clearAlert();
      } else {
        for (OVPrefFlag flag :
             {OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationOutlines, OVPrefFlag::ConstellationFigures})
          prefs.turnOn(flag);
      }
      break;
    case 7: prefs.turnOn(OVPrefFlag::Asterisms); break;
    case 8: prefs.turnOn(OVPrefFlag::MeteorShowers); break;
    case 19: prefs.turnOn(OVPrefFlag::OtherObjects); break;
    default: break;
  }
}
