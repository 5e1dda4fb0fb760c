/*
 * Parses the whole text with pugixml, then walks the finished tree and hands each element to the
 * caller's function. After a failed parse the tree may hold an element whose start tag was cut
 * off, so the text is scanned again from each element, and the walk ends at the first whose tag
 * does not close before the error.
 */
#include "platform/foundation/XmlStartTags.h"

#include <algorithm>

namespace ov {

namespace {

// Whether the start tag beginning at `from` closes before `end` (quotes
// respected).
bool startTagClosesBefore(const char* text, size_t from, size_t end) {
  // Holds the open quote character, or 0 outside quotes: in <a b=">"> the first > is part of the
  // value and does not close the tag.
  char quote = 0;
  for (size_t i = from; i < end; ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return true;
    }
  }
  return false;
}

}  // namespace

XmlWalk forEachStartTag(const char* text, size_t size, const std::function<void(const pugi::xml_node&)>& visit) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8);
  XmlWalk walk;
  walk.ok = static_cast<bool>(result);
  // The parser may place an error past the end of the text.
  const size_t end = walk.ok ? size : std::min(size, static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)));
  if (!walk.ok) {
    walk.error = result.description();
    walk.offset = end;
  }
  struct Walker : pugi::xml_tree_walker {
    const char* text = nullptr;
    size_t end = 0;
    bool whole = true;
    const std::function<void(const pugi::xml_node&)>* visit = nullptr;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      // Answers the node's place in the text, or a negative number when it is not known. Returning
      // false below ends the whole traversal, not just this branch.
      const ptrdiff_t at = node.offset_debug();
      if (!whole && (at < 0 || !startTagClosesBefore(text, static_cast<size_t>(at), end))) return false;
      (*visit)(node);
      return true;
    }
  } walker;
  walker.text = text;
  walker.end = end;
  walker.whole = walk.ok;
  walker.visit = &visit;
  doc.traverse(walker);
  return walk;
}

}  // namespace ov
