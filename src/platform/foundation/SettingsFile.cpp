/*
 * Loads a settings file and sorts the result into four outcomes, and writes such files within the
 * same size limit. A missing or unreadable file returns early and stays untouched. Content that
 * parses and passes the caller's check is returned as the value. What remains counts as damage and
 * falls through to the common end of read(), which moves the file aside.
 */
#include "platform/foundation/SettingsFile.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace ov {

SettingsFile::Read SettingsFile::read(const std::string& path, const std::function<bool(const Value&)>& fits) {
  Read out;
  const AtomicFile::Contents contents = AtomicFile::load(path, kMaxBytes);
  switch (contents.problem) {
    // A default Read already says Missing and carries no problem text.
    case AtomicFile::Problem::Missing: return out;
    case AtomicFile::Problem::Unreadable:
      out.outcome = Outcome::Unreadable;
      out.problem = contents.why();
      OV_LOG_WARN("%s cannot be read (%s); the defaults are used for this run and the file is left as it is",
                  path.c_str(), out.problem.c_str());
      return out;
    case AtomicFile::Problem::None: {
      // One value that cannot be read (a NUL in a text, a date out of range)
      // costs only itself.
      size_t leftOut = 0;
      std::optional<Value> value =
          PropertyList::parseLeavingOutUnreadable(contents.bytes.data(), contents.bytes.size(), &leftOut);
      // The caller's check runs only on a value that parsed; a list where it wants a dictionary
      // ends up as damage.
      if (value && fits(*value)) {
        if (leftOut > 0)
          OV_LOG_WARN("%s: %zu value(s) that cannot be read were left out; the others are kept", path.c_str(), leftOut);
        out.outcome = Outcome::Read;
        out.value = std::move(*value);
        return out;
      }
      out.problem = value ? "it does not hold settings" : "it is not a readable property list";
      break;
    }
    case AtomicFile::Problem::NotAFile:
    case AtomicFile::Problem::TooLarge: out.problem = contents.why(); break;
  }
  out.outcome = Outcome::SetAside;
  out.setAside = AtomicFile::setAside(path);
  OV_LOG_WARN("%s is damaged (%s); starting from the defaults (kept as %s)", path.c_str(), out.problem.c_str(),
              out.setAside.empty() ? "nothing: it could not be moved" : out.setAside.c_str());
  return out;
}

bool SettingsFile::write(const std::string& path, const Value& value, PropertyList::Format format) {
  const std::string bytes = PropertyList::serialize(value, format);
  // An empty result counts as failure, so the existing file is not replaced by an empty one.
  if (bytes.empty()) return false;
  // Exactly kMaxBytes, 16 * 1048576 = 16777216 bytes, is still written; one byte more is refused.
  if (bytes.size() > kMaxBytes) {
    OV_LOG_ERROR("%s is not written: its %zu bytes are over the %zu a settings file may hold; the file there is kept",
                 path.c_str(), bytes.size(), kMaxBytes);
    return false;
  }
  return AtomicFile::write(path, bytes);
}

}  // namespace ov
