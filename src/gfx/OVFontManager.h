#pragma once
// The fonts of the program by key, each built on its first use:
// "SmallRegular", "MediumSmallRegular", "MediumRegular" (the default, built
// at once), "ConstellationNames" and "ArialGreekMed". Main thread, with the
// GL context current.

#include <map>
#include <memory>
#include <string>

#include "gfx/OVFont.h"

class OVFontManager {
 public:
  // With create on, builds the instance and its fonts once; with it off,
  // nullptr until then.
  static OVFontManager* getObject(bool create);
  static void resetForTesting();

  void initFonts();
  // The font of the key (built now if it has not been), or the default font.
  std::shared_ptr<OVFont> getFont(const std::string& key) const;
  // How many fonts have been built so far (tests).
  size_t builtFontCount() const;
  void test(void*) {}
  void handleNotifications(void*) {}

 private:
  OVFontManager() { initFonts(); }
  mutable std::map<std::string, std::shared_ptr<OVFont>> m_FontDictionary;
  std::shared_ptr<OVFont> m_DefaultFont;
};
