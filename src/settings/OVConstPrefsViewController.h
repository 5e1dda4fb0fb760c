#pragma once
// Settings: constellation borders, names, outlines, asterisms and figures.

#include "settings/OVPrefsViewController.h"

class OVConstPrefsViewController : public OVPrefsViewController {
 public:
  OVConstPrefsViewController() : OVPrefsViewController("Constellations") {}
  void viewDidLoad() override;
};
