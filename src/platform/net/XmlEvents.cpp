/*
 * Turns a parsed document into start, text and end events by stepping through the pugixml tree
 * from child to sibling to parent. walkXml() and walkXmlPrefix() share walk(), which first settles
 * what would refuse the document (parsing, root count, depth) and calls the handler only after
 * that. The prefix form goes on with the partial tree after a parse error, and holds back the ends
 * of elements that may be unfinished.
 */
#include "platform/net/XmlEvents.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <vector>

#include <pugixml.hpp>

namespace ov {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text and CDATA pieces directly inside `node`, joined.
void ownText(const pugi::xml_node& node, std::string& out) {
  out.clear();
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
  }
}

// The depth of the deepest element, without recursion.
size_t depthOf(const pugi::xml_node& root, size_t cap) {
  size_t depth = 0, deepest = 0;
  pugi::xml_node node = root;
  while (node) {
    // The document node has depth 0 and its root element 1, so a cap of 64 lets 64 elements nest.
    if (node.type() == pugi::node_element) deepest = std::max(deepest, depth);
    if (deepest > cap) return deepest;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  return deepest;
}

bool isOpen(const std::vector<pugi::xml_node>& open, const pugi::xml_node& node) {
  return std::find(open.begin(), open.end(), node) != open.end();
}

XmlWalkResult walk(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth, bool prefix);

}  // namespace

XmlWalkResult walkXml(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth) {
  return walk(data, size, handler, maxDepth, false);
}

XmlWalkResult walkXmlPrefix(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth) {
  return walk(data, size, handler, maxDepth, true);
}

namespace {

XmlWalkResult walk(const void* data, size_t size, XmlEventHandler& handler, size_t maxDepth, bool prefix) {
  XmlWalkResult result;
  if (!data || size == 0) {
    result.error = "no document";
    return result;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
  std::string broken;
  if (!parsed) {
    broken = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    if (!prefix) {
      result.error = broken;
      return result;
    }
  }
  // In a document that broke off, the node read last and its ancestors may
  // still be open: none of them is ended.
  std::vector<pugi::xml_node> open;
  // If the input breaks off inside c, where a holds b and then c, the list is a and c; b has a
  // later sibling, so its end was read.
  if (!broken.empty())
    for (pugi::xml_node n = doc.last_child(); n; n = n.last_child()) open.push_back(n);
  int roots = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) roots += n.type() == pugi::node_element;
  if (roots != 1) {
    result.error = roots == 0 ? (broken.empty() ? "no root element" : broken) : "more than one root element";
    return result;
  }
  if (depthOf(doc, maxDepth) > maxDepth) {
    result.error = "elements nest deeper than " + std::to_string(maxDepth);
    return result;
  }

  std::string text;
  pugi::xml_node node = doc.first_child();
  while (node) {
    bool descend = false;
    if (node.type() == pugi::node_element) {
      handler.startElement(node.name(), XmlAttributes(node));
      // Joined before the children are visited, so text on both sides of a child comes as one
      // piece, ahead of that child's events.
      ownText(node, text);
      const std::string_view trimmed = trimXmlSpace(text);
      if (!trimmed.empty()) handler.text(node.name(), trimmed);
      descend = static_cast<bool>(node.first_child());
      // An element without children ends here; one with children ends on the climb from its last
      // child.
      if (!descend && !isOpen(open, node)) handler.endElement(node.name());
    }
    if (descend) {
      node = node.first_child();
      continue;
    }
    // Up to the next sibling, ending each element left on the way.
    while (node && !node.next_sibling()) {
      // The climb past the root reaches the document node, which has neither sibling nor parent,
      // so `node` turns null and the walk is over.
      node = node.parent();
      if (node && node.type() == pugi::node_element && !isOpen(open, node)) handler.endElement(node.name());
    }
    if (node) node = node.next_sibling();
  }
  result.ok = broken.empty();
  result.error = broken;
  return result;
}

}  // namespace

std::string_view trimXmlSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> parseXmlNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  // from_chars takes no leading plus, hence the strip above. "1e999" is out of range, "12px" stops
  // early and "nan" parses but is not finite: all three answer nothing.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace ov
