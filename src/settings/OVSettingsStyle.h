#pragma once
// The settings screens' colours: the preference store's numbered interface
// colours (which follow night vision) and the theme's.

#include "platform/kit/Geometry.h"

namespace OVSettingsStyle {
// Colour n of the preference store's table; clear when it has none.
ov::kit::Color prefsColor(int n);
// Theme colour n at the theme's own alpha.
ov::kit::Color themeColor(int n);
// Writes the settings to their files now (the flag store and the user defaults).
void saveNow();
}  // namespace OVSettingsStyle
