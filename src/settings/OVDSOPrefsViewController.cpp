#include "settings/OVDSOPrefsViewController.h"

void OVDSOPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry("Deep-Sky Objects", "dso", 50, "•Galaxies, Nebula and Clusters"));
  m_MenuList.push_back(entry("Identifiers", "dsocatids", 52, "•Turns on IDs for the above"));
  m_MenuList.push_back(entry("Proper Names", "dsonames", 51, "•Turns on the proper names for the above"));
  m_MenuList.push_back(entry("NGC objects", "NGCCatalog", 56, "•Displays the entire NGC"));
  m_MenuList.push_back(entry("Object Legend", "dsolegend", 58, "•Shows the meaning of the glyphs"));
  m_MenuList.push_back(entry("Enhanced Images", "dsoenhancedimages", 55, "•Enhanced Images"));
  m_MenuList.push_back(entry("Enhanced Milky-Way", "emilkyway", 53, "•Brightens up the Milky-Way"));
}
