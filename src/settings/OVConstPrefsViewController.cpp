#include "settings/OVConstPrefsViewController.h"

#include "core/OVState.h"

void OVConstPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry("Borders", "cborders", 41, "•Show the standard borders"));
  m_MenuList.push_back(entry("Names", "cnames", 40, "•Show the common names"));
  m_MenuList.push_back(entry("Outlines", "coutlines", 44, "•Toggles stick-figure outlines"));
  m_MenuList.push_back(entry("Asterisms", "asterisms", 42, "•Kinda-sorta like constellations"));
  const int edition = getAppType();
  if (edition == 1 || edition == 5) {
    m_MenuList.push_back(entry("Zodiacal Figures", "artwork", 43, "•Shows mythical figures of the Zodiac"));
    m_MenuList.push_back(entry("Star Names", "starnames", 30, "•Historical names for the brightest stars"));
  } else {
    m_MenuList.push_back(entry("Figures", "artwork", 43, "•Displays the mythical figures"));
  }
}
