/*
 * Reads attributes straight from the pugixml node, in document order; the views handed out point
 * into the document's memory, and an empty value is told apart from a missing attribute.
 */
#include "platform/net/XmlAttributes.h"

#include <pugixml.hpp>

namespace ov {

std::optional<std::string_view> XmlAttributes::get(std::string_view name) const {
  for (pugi::xml_attribute a = m_Node.first_attribute(); a; a = a.next_attribute()) {
    if (name == a.name()) return std::string_view(a.value());
  }
  return std::nullopt;
}

void XmlAttributes::forEach(const std::function<void(std::string_view, std::string_view)>& visit) const {
  for (pugi::xml_attribute a = m_Node.first_attribute(); a; a = a.next_attribute()) visit(a.name(), a.value());
}

}  // namespace ov
