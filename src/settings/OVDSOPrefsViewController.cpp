/*
 * Fills the deep-sky menu with seven entries in display order; the base class loads first, so the
 * clear also removes anything it put in the list.
 */
#include "settings/OVDSOPrefsViewController.h"

void OVDSOPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry(OVPrefFlag::DeepSky));
  m_MenuList.push_back(entry(OVPrefFlag::DeepSkyCatalogueNumbers));
  m_MenuList.push_back(entry(OVPrefFlag::DeepSkyNames));
  m_MenuList.push_back(entry(OVPrefFlag::NGCObjects));
  m_MenuList.push_back(entry(OVPrefFlag::DeepSkyLegend));
  m_MenuList.push_back(entry(OVPrefFlag::EnhancedDeepSkyImages));
  m_MenuList.push_back(entry(OVPrefFlag::EnhancedMilkyWay));
}
