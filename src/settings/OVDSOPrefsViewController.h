#pragma once
// Settings: deep-sky objects, their identifiers and names, the NGC, the
// legend, enhanced images and the enhanced Milky Way.

#include "settings/OVPrefsViewController.h"

class OVDSOPrefsViewController : public OVPrefsViewController {
 public:
  OVDSOPrefsViewController() : OVPrefsViewController("Deep-Sky Objects") {}
  void viewDidLoad() override;
};
