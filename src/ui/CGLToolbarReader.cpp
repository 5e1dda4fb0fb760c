/*
 * Loads a menu's XML into a dictionary. load() finds the file, reads it whole and passes the bytes
 * to read(), which builds the result from start tags alone; load() also keeps a copy for
 * getDataDict(). leadingInteger() is for callers who need a number from one of the string values.
 */
#include "ui/CGLToolbarReader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/XmlStartTags.h"

namespace {

ov::Dict attributesOf(const pugi::xml_node& node) {
  ov::Dict out;
  for (const pugi::xml_attribute& a : node.attributes()) out[a.name()] = std::string(a.value());
  return out;
}

}  // namespace

std::optional<ov::Dict> CGLToolbarReader::load(const std::string& name) {
  // Cleared first, so after a failed load getDataDict() is empty instead of showing the previous
  // menu.
  m_DataDict.reset();
  const std::string path = ov::Paths::resourcePath(name, "xml");
  if (path.empty()) {
    OV_LOG_WARN("no menu file %s.xml", name.c_str());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    OV_LOG_WARN("menu file %s is empty or unreadable", path.c_str());
    return std::nullopt;
  }
  m_DataDict = read(bytes.data(), bytes.size());
  return m_DataDict;
}

ov::Dict CGLToolbarReader::read(const char* text, size_t size) {
  ov::Dict result;
  // The walk visits the elements in document order without recursion, so
  // deep nesting costs no stack.
  const ov::XmlWalk walk = ov::forEachStartTag(text, size, [&](const pugi::xml_node& node) {
    const std::string_view element = node.name();
    if (element == "tools") {
      for (const pugi::xml_attribute& a : node.attributes()) result[a.name()] = std::string(a.value());
    } else if (element == "items") {
      result["items"] = ov::Array{};
    } else if (element == "item") {
      auto it = result.find("items");
      // Looked up with find() because operator[] would create an entry and make a stray row look
      // like a list.
      if (it != result.end())
        if (ov::Array* rows = it->second.array()) rows->push_back(attributesOf(node));
    }
  });
  if (!walk.ok) OV_LOG_INFO("menu file broken at byte %zu (%s); rows before it kept", walk.offset, walk.error.c_str());
  return result;
}

// "  -12px" gives -12, while "- 5" gives 0 because blanks after the sign are not skipped.
int32_t CGLToolbarReader::leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // One more than the largest int32_t, which is the magnitude of the smallest one. Capping at
  // every digit keeps the int64_t from overflowing on long input.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kLimit, value * 10 + (text[i] - '0'));
  // "-99999999999" is capped at 2147483648 and negates to exactly the int32_t minimum; the
  // positive case below needs one less.
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}
