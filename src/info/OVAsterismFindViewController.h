#pragma once
// The list of the asterisms. A row tap turns the asterisms on and aims the
// sky at the record; the disclosure pushes the asterism's pane. Made once and
// kept; its records load when its view first loads. Main thread only.

#include <memory>

#include "info/OVObjectListParentFindViewController.h"

class OVAsterismFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVAsterismFindViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};
