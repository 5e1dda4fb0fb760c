#pragma once
// The landscape chooser: lists the horizon panoramas by name and stores the
// chosen one's file.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/TableView.h"
#include "ui/OVParentTableViewController.h"

class OVLandscapeSelectorViewController : public OVParentTableViewController,
                                          public ov::kit::TableViewDataSource,
                                          public ov::kit::TableViewDelegate {
 public:
  OVLandscapeSelectorViewController();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  ov::kit::TableView& tableView() { return *m_TableView; }
  const std::string& landscapeFile() const { return m_LandscapeFile; }

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;

 private:
  ov::Array m_Array;
  std::string m_LandscapeFile;
  std::shared_ptr<ov::kit::TableView> m_TableView;
};
