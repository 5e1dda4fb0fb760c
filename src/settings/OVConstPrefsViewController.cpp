/*
 * Fills the constellation menu once the base class has loaded, dropping any entries already there.
 * Four entries are common to all editions; editions 1 and 5 then word the figures entry for the
 * Zodiac and add star names.
 */
#include "settings/OVConstPrefsViewController.h"

#include "core/OVState.h"

void OVConstPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry(OVPrefFlag::ConstellationBorders));
  m_MenuList.push_back(entry(OVPrefFlag::ConstellationNames));
  m_MenuList.push_back(entry(OVPrefFlag::ConstellationOutlines));
  m_MenuList.push_back(entry(OVPrefFlag::Asterisms));
  const int edition = getAppType();
  if (edition == 1 || edition == 5) {
    m_MenuList.push_back(entry("Zodiacal Figures", "artwork", OVPrefFlag::ConstellationFigures,
                               "•Shows mythical figures of the Zodiac"));
    m_MenuList.push_back(entry(OVPrefFlag::StarNames));
  } else {
    m_MenuList.push_back(entry(OVPrefFlag::ConstellationFigures));
  }
}
