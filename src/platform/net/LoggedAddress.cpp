#include "platform/net/LoggedAddress.h"

#include <algorithm>

namespace ov {

std::string loggedAddress(const std::string& address) {
  // The user information runs from the authority's start to its last "@".
  // A "@" anywhere before the query counts: an address that is not well
  // formed ("http://anna:p/w@host") loses a little more, never a password.
  const size_t scheme = address.find("://");
  const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = std::min(address.find_first_of("?#", from), address.size());
  size_t at = std::string::npos;
  for (size_t i = from; i < end; ++i)
    if (address[i] == '@') at = i;
  std::string out = address;
  if (at != std::string::npos) out.erase(from, at + 1 - from);

  bool cut = false;
  if (out.size() > kLongestLoggedAddress) {
    size_t end = kLongestLoggedAddress;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;  // not inside a character
    out.resize(end);
    cut = true;
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (cut) out += "\u2026";
  return out;
}

}  // namespace ov
