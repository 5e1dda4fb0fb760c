#pragma once
// Property lists (XML and binary) read into and written from Values.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ov {

class PropertyList {
 public:
  enum class Format { Binary, Xml };

  // Parses XML or binary property-list bytes; nothing when they are not one.
  static std::optional<Value> parse(const void* bytes, size_t size);
  static std::optional<Value> readFile(const std::string& path);

  static std::string serialize(const Value& value, Format format);
  // Atomic: a crash in the middle leaves the old file.
  static bool writeFile(const std::string& path, const Value& value, Format format = Format::Binary);
};

}  // namespace ov
