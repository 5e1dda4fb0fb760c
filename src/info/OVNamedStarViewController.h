#pragma once
// The list of the named stars, in sections by name. A row tap turns the
// stars on and aims the sky at the record; the disclosure pushes the star's
// pane. Made once and kept; its records load when its view first loads.
// Main thread only.

#include <memory>

#include "info/OVObjectListParentFindViewController.h"

class OVNamedStarViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVNamedStarViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  // The star pane with the star's full record from the star catalogue; the
  // general pane with the list's record when the catalogue cannot give it.
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};
