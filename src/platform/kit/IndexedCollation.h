#pragma once
// Sections of a list sorted by name: "A" to "Z" and "#". A name goes under
// the letter of its first character, case and accents folded ("éta" under
// E, "Ångström" under A); a name starting with anything else (a digit, a
// Greek letter, nothing) goes under "#".

#include <string>
#include <string_view>
#include <vector>

namespace ov::kit {

class IndexedCollation {
 public:
  static const IndexedCollation& current();

  // The section titles, which are also the index bar's titles.
  const std::vector<std::string>& sectionTitles() const { return m_Titles; }
  const std::vector<std::string>& sectionIndexTitles() const { return m_Titles; }
  // The section of an index title at that place of the index.
  int sectionForSectionIndexTitle(int index) const;
  int sectionForName(std::string_view name) const;

  // The base letter of a Latin code point, upper case ('A'..'Z'), or 0.
  static char foldedLetter(char32_t codePoint);

 private:
  IndexedCollation();
  std::vector<std::string> m_Titles;
};

}  // namespace ov::kit
