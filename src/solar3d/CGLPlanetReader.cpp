#include "solar3d/CGLPlanetReader.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/foundation/Paths.h"
#include "platform/foundation/XmlStartTags.h"

namespace {

// Skips the leading white space and a plus sign the way strtod does.
const char* numberStart(const std::string& text) {
  const char* p = text.c_str();
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
  return p;
}

}  // namespace

double CGLPlanetReader::leadingNumber(const std::string& text) {
  const char* p = numberStart(text);
  double value = 0;
  const auto [end, error] = std::from_chars(p, text.c_str() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

long long CGLPlanetReader::leadingInteger(const std::string& text) {
  const char* p = numberStart(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(p, text.c_str() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

const ov::Dict* CGLPlanetReader::load(const std::string& name) {
  m_Dict.clear();
  m_Error.clear();
  m_Path = ov::Paths::resourcePath(name, "xml");
  if (m_Path.empty()) return nullptr;
  std::ifstream in(m_Path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return nullptr;
  if (text.empty()) return nullptr;
  parse(text.data(), text.size());
  return &m_Dict;
}

bool CGLPlanetReader::parse(const char* text, size_t size) {
  m_Dict.clear();
  m_Error.clear();
  const ov::XmlWalk walk = ov::forEachStartTag(text, size, [this](const pugi::xml_node& node) {
    const std::string_view element = node.name();
    if (element == "planet") {
      for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string key = a.name(), value = a.value();
        if (key == "diameter")
          m_Dict[key] = leadingInteger(value);
        else if (key == "axisra" || key == "axisdec" || key == "radius" || key == "delrotation")
          m_Dict[key] = leadingNumber(value);
        else
          m_Dict[key] = value;
      }
    } else if (element == "rings") {
      m_Dict["rings"] = ov::Array{};
    } else if (element == "ring") {
      auto it = m_Dict.find("rings");
      if (it == m_Dict.end() || !it->second.array()) return;
      ov::Dict ring;
      for (const pugi::xml_attribute& a : node.attributes()) ring[a.name()] = std::string(a.value());
      it->second.array()->push_back(std::move(ring));
    }
  });
  if (!walk.ok) m_Error = walk.error + " at byte " + std::to_string(walk.offset);
  return walk.ok;
}
