#include "settings/OVDSOPrefsViewController.h"

void OVDSOPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry("Deep-Sky Objects", "dso", OVPrefFlag::DeepSky, "•Galaxies, Nebula and Clusters"));
  m_MenuList.push_back(
      entry("Identifiers", "dsocatids", OVPrefFlag::DeepSkyCatalogueNumbers, "•Turns on IDs for the above"));
  m_MenuList.push_back(
      entry("Proper Names", "dsonames", OVPrefFlag::DeepSkyNames, "•Turns on the proper names for the above"));
  m_MenuList.push_back(entry("NGC objects", "NGCCatalog", OVPrefFlag::NGCObjects, "•Displays the entire NGC"));
  m_MenuList.push_back(
      entry("Object Legend", "dsolegend", OVPrefFlag::DeepSkyLegend, "•Shows the meaning of the glyphs"));
  m_MenuList.push_back(
      entry("Enhanced Images", "dsoenhancedimages", OVPrefFlag::EnhancedDeepSkyImages, "•Enhanced Images"));
  m_MenuList.push_back(
      entry("Enhanced Milky-Way", "emilkyway", OVPrefFlag::EnhancedMilkyWay, "•Brightens up the Milky-Way"));
}
