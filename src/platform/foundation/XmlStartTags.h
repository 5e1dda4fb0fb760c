#pragma once
// The elements of an XML text in document order, as an event-driven parser
// reports their start tags. Where the text breaks off or is malformed, the
// walk ends with the last element whose start tag closes before the error,
// so a caller sees exactly what an event parser would have reported.

#include <cstddef>
#include <functional>
#include <string>

#include <pugixml.hpp>

namespace ov {

struct XmlWalk {
  bool ok = true;
  std::string error;  // the parser's description when not ok
  size_t offset = 0;  // where the error lies, bytes into the text
};

// Calls `visit` for every element; answers how the parse ended.
XmlWalk forEachStartTag(const char* text, size_t size, const std::function<void(const pugi::xml_node&)>& visit);

}  // namespace ov
