// An address as the log and the notices show it (the "cloudServer" setting,
// whatever the user typed): never longer than the bound and its ellipsis,
// never a control character, never the password of a "scheme://user:password@"
// address, and a whole UTF-8 text when the setting was one.

#include <cstdlib>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/net/LoggedAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  const std::string shown = ov::loggedAddress(address);
  if (shown.size() > ov::kLongestLoggedAddress + 3) std::abort();
  for (unsigned char c : shown)
    if (c < 0x20 || c == 0x7F) std::abort();
  if (ov::PropertyList::isValidUtf8(address) && !ov::PropertyList::isValidUtf8(shown)) std::abort();
  // A password behind "://user:" and before "@" at the authority's end.
  const size_t scheme = address.find("://");
  const size_t at = address.find('@');
  if (scheme != std::string::npos && at != std::string::npos && at > scheme + 3 &&
      address.find_first_of("/?#", scheme + 3) > at) {
    const std::string userInfo = address.substr(scheme + 3, at - scheme - 3);
    if (userInfo.size() >= 8 && shown.find(userInfo) != std::string::npos) std::abort();
  }
  return 0;
}
