#include "online/OVHtmlText.h"

#include <cctype>
#include <cstdint>

#include "platform/foundation/Utf8.h"

namespace {

// NUL and what is no scalar value read as U+FFFD.
void appendUtf8(std::string& out, uint32_t c) { ov::appendUtf8(out, c == 0 ? 0xFFFD : c); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes the reference at `html[i]` ('&'); answers the characters used (0: none).
size_t decodeReference(std::string_view html, size_t i, std::string& out) {
  const size_t end = html.find(';', i);
  if (end == std::string_view::npos || end - i > 10) return 0;
  const std::string_view name = html.substr(i + 1, end - i - 1);
  if (name.empty()) return 0;
  if (name[0] == '#') {
    uint32_t value = 0;
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (const char ch : digits) {
      const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(ch))
                        ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                        : -1;
      if (d < 0) return 0;
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      if (value > 0x10FFFF) value = 0x110000;
    }
    appendUtf8(out, value);
    return end - i + 1;
  }
  static const std::pair<const char*, uint32_t> kNamed[] = {
      {"amp", '&'},   {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
      {"nbsp", ' '},  {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"deg", 0xB0},
      {"copy", 0xA9}, {"rsquo", 0x2019}, {"lsquo", 0x2018}, {"rdquo", 0x201D},  {"ldquo", 0x201C}};
  for (auto [n, c] : kNamed) {
    if (name == n) {
      appendUtf8(out, c);
      return end - i + 1;
    }
  }
  return 0;
}

}  // namespace

std::string htmlToText(std::string_view html) {
  std::string raw;
  raw.reserve(html.size());
  size_t i = 0;
  std::string skipUntil;  // the closing tag that ends script or style content
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const size_t close = html.find('>', i);
      if (close == std::string_view::npos) break;  // a tag cut off: the rest is no text
      std::string_view tag = html.substr(i + 1, close - i - 1);
      i = close + 1;
      const bool ending = !tag.empty() && tag[0] == '/';
      if (ending) tag.remove_prefix(1);
      size_t n = 0;
      while (n < tag.size() && std::isalnum(static_cast<unsigned char>(tag[n]))) ++n;
      const std::string name = lower(tag.substr(0, n));
      if (!skipUntil.empty()) {
        if (ending && name == skipUntil) skipUntil.clear();
        continue;
      }
      if (!ending && (name == "script" || name == "style")) {
        skipUntil = name;
      } else if (name == "br" || name == "p" || name == "div" || name == "tr" || name == "h1" || name == "h2" ||
                 name == "h3" || name == "ul" || name == "ol") {
        raw += '\n';
      } else if (name == "li" && !ending) {
        raw += "\n\xE2\x80\xA2 ";
      }
      continue;
    }
    if (!skipUntil.empty()) {
      ++i;
      continue;
    }
    if (c == '&') {
      const size_t used = decodeReference(html, i, raw);
      if (used) {
        i += used;
        continue;
      }
    }
    raw += c;
    ++i;
  }
  // White space: runs within a line become one blank; lines are trimmed; at
  // most one empty line in a row.
  std::string out;
  std::string line;
  int emptyLines = 0;
  auto flush = [&](bool last) {
    size_t a = 0, b = line.size();
    while (a < b && line[a] == ' ') ++a;
    while (b > a && line[b - 1] == ' ') --b;
    const std::string_view t(line.data() + a, b - a);
    if (t.empty()) {
      ++emptyLines;
    } else {
      if (!out.empty()) out += emptyLines > 0 ? "\n\n" : "\n";
      out += t;
      emptyLines = 0;
    }
    line.clear();
    (void)last;
  };
  for (const char ch : raw) {
    if (ch == '\n') {
      flush(false);
    } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += ch;
    }
  }
  flush(true);
  return out;
}
