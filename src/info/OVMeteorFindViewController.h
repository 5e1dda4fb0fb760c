#pragma once
// The list of the meteor showers (the tray shows the viewed mark only). A
// row tap turns the showers on and aims the sky at the record; the
// disclosure pushes the shower's pane. Made once and kept; its records load
// when its view first loads. Main thread only.

#include <memory>

#include "info/OVObjectListParentFindViewController.h"

class OVMeteorFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVMeteorFindViewController> getObject();
  OVMeteorFindViewController();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};
