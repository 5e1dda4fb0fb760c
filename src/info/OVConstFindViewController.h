#pragma once
// The list of the constellations, in sections by name. A row tap turns the
// constellations on and aims the sky at the record; the disclosure pushes
// the constellation's pane. Made once and kept; its records load when its
// view first loads. Main thread only.

#include <memory>

#include "info/OVObjectListParentFindViewController.h"

class OVConstFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVConstFindViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};
