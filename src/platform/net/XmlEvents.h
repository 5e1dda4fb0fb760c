#pragma once
// An event walk over an XML document for the online feeds: for each element,
// in document order, its start with its attributes, then its own text (every
// text and CDATA piece directly inside it, joined and trimmed of white space
// once; reported only when something is left), then its end. The document is
// parsed whole first (pugixml, no external entities); a document that does not
// parse, or nests deeper than the cap, reports nothing at all, so a feed
// parses into new containers and publishes them only after an ok walk.
// The walk is iterative: no input can exhaust the stack.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/XmlAttributes.h"

namespace ov {

class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual void startElement(std::string_view /*name*/, const XmlAttributes& /*attributes*/) {}
  virtual void text(std::string_view /*element*/, std::string_view /*text*/) {}
  virtual void endElement(std::string_view /*name*/) {}
};

struct XmlWalkResult {
  bool ok = false;
  std::string error;  // why not ok
};

inline constexpr size_t kMaxXmlDepth = 64;

XmlWalkResult walkXml(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth = kMaxXmlDepth);
// The same, but a document that breaks off (cut short, or an error part way)
// is walked as far as it parsed before the result says why it failed: the
// element read last and those around it get no end, as their ends cannot be
// told apart from ends never read. For feeds that deliver each record whose
// end was read. Too deep or more than one root still reports nothing.
XmlWalkResult walkXmlPrefix(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth = kMaxXmlDepth);

// Text with white space and line breaks removed at both ends.
std::string_view trimXmlSpace(std::string_view text);
// A decimal number written the same in every locale ("-118.25", "1e3", "+4");
// nothing for any other text (also "nan", "inf", or trailing characters).
std::optional<double> parseXmlNumber(std::string_view text);

}  // namespace ov
