#pragma once
// Settings: reference lines and grids. The horizon can only be turned on
// while the view is in the local-horizon frame (off it can always go).

#include "settings/OVPrefsViewController.h"

class OVMarkerPrefsViewController : public OVPrefsViewController {
 public:
  OVMarkerPrefsViewController() : OVPrefsViewController("Markers") {}
  void viewDidLoad() override;
  void selectRow(const PrefsMenuEntry& row) override;
};
