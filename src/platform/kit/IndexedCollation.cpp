/*
 * Sorts names into lettered sections by their first character alone. sectionForName decodes that
 * character from UTF-8, foldedLetter reduces it to a plain capital, and the letter's distance from
 * 'A' is the section number. Whatever yields no letter falls into the last section.
 */
#include "platform/kit/IndexedCollation.h"

#include <algorithm>

namespace ov::kit {

namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F ('.' where there is none).
constexpr std::string_view kLatin1 =
    "AAAAAAACEEEEIIII"
    "DNOOOOO.OUUUUYTS"
    "aaaaaaaceeeeiiii"
    "dnooooo.ouuuuyty";
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// The first code point of UTF-8 text (0 for none; U+FFFD for a broken sequence).
char32_t firstCodePoint(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  // Checks the length too, so a sequence cut off by the end of the text counts as broken and is
  // not read past.
  auto cont = [&](size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
  auto bits = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i]) & 0x3F); };
  if (b0 < 0x80) return b0;
  // For "é", bytes C3 A9, this gives (3 << 6) | 0x29 = 0xE9; kLatin1[0x29] is 'e', so the name
  // lands in section 4.
  if ((b0 & 0xE0) == 0xC0 && cont(1)) return (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
  if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2))
    return (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
  if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3))
    return (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
  return 0xFFFD;
}

}  // namespace

IndexedCollation::IndexedCollation() {
  for (char c = 'A'; c <= 'Z'; ++c) m_Titles.emplace_back(1, c);
  // Must stay last, after the letters in order: sectionForName relies on 'A' being 0 and on this
  // being the final entry.
  m_Titles.emplace_back("#");
}

const IndexedCollation& IndexedCollation::current() {
  static const IndexedCollation collation;
  return collation;
}

int IndexedCollation::sectionForSectionIndexTitle(int index) const {
  return std::clamp(index, 0, static_cast<int>(m_Titles.size()) - 1);
}

char IndexedCollation::foldedLetter(char32_t cp) {
  char c = 0;
  if (cp < 0x80)
    c = static_cast<char>(cp);
  else if (cp >= 0xC0 && cp < 0x100)
    c = kLatin1[cp - 0xC0];
  else if (cp >= 0x100 && cp < 0x180)
    c = kLatinExtendedA[cp - 0x100];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The '.' of the tables, digits and code points outside both tables all end as 0 here.
  return c >= 'A' && c <= 'Z' ? c : 0;
}

int IndexedCollation::sectionForName(std::string_view name) const {
  const char letter = foldedLetter(firstCodePoint(name));
  return letter ? letter - 'A' : static_cast<int>(m_Titles.size()) - 1;
}

}  // namespace ov::kit
