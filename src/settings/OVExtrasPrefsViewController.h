#pragma once
// Settings: compass dial, heading-only compass, ground, airglow, sound
// effects, restoring the last position, the sensitive pick, slewing and
// auto-zoom (the rows by edition).

#include "settings/OVPrefsViewController.h"

class OVExtrasPrefsViewController : public OVPrefsViewController {
 public:
  OVExtrasPrefsViewController() : OVPrefsViewController("Extras") {}
  void viewDidLoad() override;
  void createMenuList();
  void selectRow(const PrefsMenuEntry& row) override;
};
