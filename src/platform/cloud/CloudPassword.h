#pragma once
// The cloud password (or token) from the desktop's Secret Service through
// libsecret: the item whose attributes are service "orvane-cloud", server
// (the "cloudServer" address as the user defaults hold it) and user (the
// "cloudUser" name). README shows the secret-tool line that stores it. The
// password is never written to a file of ours, a command line or a log line.

#include <optional>
#include <string>

namespace ov::cloud {

inline constexpr char kCloudPasswordService[] = "orvane-cloud";

// Nothing when no such item is stored, the keyring is locked, or no session
// bus runs (the lookup then never starts one); the reason is logged. Blocks
// on the session bus: call it on a worker thread.
std::optional<std::string> lookUpCloudPassword(const std::string& server, const std::string& user);

}  // namespace ov::cloud
