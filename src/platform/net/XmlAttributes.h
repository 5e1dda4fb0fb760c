#pragma once
// The attributes of an element met on an XML event walk (XmlEvents.h).

#include <functional>
#include <optional>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace ov {

class XmlAttributes {
 public:
  explicit XmlAttributes(const pugi::xml_node& node) : m_Node(node) {}
  std::optional<std::string_view> get(std::string_view name) const;
  void forEach(const std::function<void(std::string_view name, std::string_view value)>& visit) const;

 private:
  const pugi::xml_node& m_Node;
};

}  // namespace ov
