#pragma once
// Prepares a deep-sky record read from the catalogue's "DSO" table before it
// is shown, picked or found: position in radians from the position texts,
// combined names and the one-line label, magnitude and distance as numbers,
// the type text of "dso_config" and the localised constellation name.

#include <optional>
#include <string>

#include "catalogue/ObjectRecord.h"

class OVDSOUtilities {
 public:
  // The singleton; with `create` on it is made on the first call
  // (thread-safe), with it off it is answered only when it exists.
  static OVDSOUtilities* getObject(bool create);
  static void resetForTesting();

  // Prepares the record in place. A position text that is too short or not
  // of the form "HHh MMm SS.Ss" / "+DDd MMm SSs" (fields at fixed places,
  // minutes and seconds below 60) keeps the row's stored radians.
  void massageData(ObjectRecord& record) const;
  // Sky images are not loaded here; always true.
  bool loadImage(const std::string& name) const;
  // Developer hook; does nothing.
  void test() const {}

  // The position texts in radians; nothing for a malformed text.
  static std::optional<double> parseRA(const std::string& text);
  static std::optional<double> parseDec(const std::string& text);

  // subClass code -> configuration (the bundle's "dso_config").
  const ov::Dict& configuration() const { return m_DSOConfigDict; }

 private:
  OVDSOUtilities();
  ov::Dict m_DSOConfigDict;
};
