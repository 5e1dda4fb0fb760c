#include "settings/OVConstPrefsViewController.h"

#include "core/OVState.h"

void OVConstPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry("Borders", "cborders", OVPrefFlag::ConstellationBorders, "•Show the standard borders"));
  m_MenuList.push_back(entry("Names", "cnames", OVPrefFlag::ConstellationNames, "•Show the common names"));
  m_MenuList.push_back(
      entry("Outlines", "coutlines", OVPrefFlag::ConstellationOutlines, "•Toggles stick-figure outlines"));
  m_MenuList.push_back(entry("Asterisms", "asterisms", OVPrefFlag::Asterisms, "•Kinda-sorta like constellations"));
  const int edition = getAppType();
  if (edition == 1 || edition == 5) {
    m_MenuList.push_back(entry("Zodiacal Figures", "artwork", OVPrefFlag::ConstellationFigures,
                               "•Shows mythical figures of the Zodiac"));
    m_MenuList.push_back(
        entry("Star Names", "starnames", OVPrefFlag::StarNames, "•Historical names for the brightest stars"));
  } else {
    m_MenuList.push_back(
        entry("Figures", "artwork", OVPrefFlag::ConstellationFigures, "•Displays the mythical figures"));
  }
}
