#include "platform/foundation/Localization.h"

namespace ov {

// Orvane ships in English only for now; a translation table plugs in here.
std::string localized(const std::string& english) { return english; }

}  // namespace ov
