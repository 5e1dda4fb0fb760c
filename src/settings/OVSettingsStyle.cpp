/*
 * Fetches interface colours from the preference store or the theme manager, and writes settings
 * out by calling the store's two save methods in turn.
 */
#include "settings/OVSettingsStyle.h"

#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"

namespace OVSettingsStyle {

ov::kit::Color prefsColor(int n) {
  if (auto c = OVPrefs::getObject().getColor(n)) return OVThemeManager::toKit(*c);
  return ov::kit::Color::clear();
}

ov::kit::Color themeColor(int n) { return OVThemeManager::getObject().getColorForTheme(n, -1); }

void saveNow() {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.savePrefs();
  prefs.save();
}

}  // namespace OVSettingsStyle
