#pragma once
// Plugs the settings into the program at start: the settings window of the
// preferences manager and the choosers the settings rows open
// (OVSettingsChoosers). The program calls it once, in registerManagerMakers.

namespace OVSettingsScreens {
void registerAtStart();
}
