#pragma once
// Reads a planet description (an XML file of the bundle, "<name>.xml") into
// a dictionary:
//   - every attribute of every `planet` element becomes an entry under its
//     own name, a later one replacing an earlier one; "diameter" is stored as
//     an integer, "axisra", "axisdec", "radius" and "delrotation" as doubles
//     (leading decimal number of the text, 0 when there is none), every other
//     attribute as its text;
//   - a `rings` element starts an empty list under "rings" (a later one
//     replaces it); each `ring` element after it appends a dictionary of its
//     attributes (texts); a `ring` before any `rings` is dropped.
// Elements of other names, text content and nesting do not matter. A text
// that breaks off or is malformed keeps what came before the error and the
// error is told (descriptions are built in: the body treats it as a broken
// install). Main thread.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class CGLPlanetReader {
 public:
  // Reads the bundle resource "<name>.xml". Nothing when the file is missing
  // or empty; otherwise the dictionary (see error() for a parse error).
  const ov::Dict* load(const std::string& name);
  // Reads a description from memory; false on a parse error, the dictionary
  // then holding what came before it.
  bool parse(const char* text, size_t size);

  const ov::Dict& getDataDict() const { return m_Dict; }
  // The parser's message of the last load, empty when it read cleanly.
  const std::string& error() const { return m_Error; }
  // The path of the last load's file.
  const std::string& path() const { return m_Path; }

  // The platform's ordinary decimal conversion of a text: its leading
  // number, 0 when it has none (C locale).
  static double leadingNumber(const std::string& text);
  static long long leadingInteger(const std::string& text);

 private:
  ov::Dict m_Dict;
  std::string m_Error;
  std::string m_Path;
};
