#pragma once
// The star-tag chooser: which one datum every star tag shows (magnitude,
// Bayer letter in Latin or Greek form, distance, HD or SAO number).
// Choosing the current kind again clears it. One per process.

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/TableView.h"
#include "ui/OVParentTableViewController.h"

class OVStarPrefsMinitagViewController : public OVParentTableViewController,
                                         public ov::kit::TableViewDataSource,
                                         public ov::kit::TableViewDelegate {
 public:
  struct Row {
    std::string title, command, description;
    int kind;
  };
  static std::shared_ptr<OVStarPrefsMinitagViewController> getObject();
  static void resetForTesting();
  // The kind of a row's command; 0 for a command none of the six has.
  static int kindOf(const std::string& command);

  OVStarPrefsMinitagViewController();
  ~OVStarPrefsMinitagViewController() override;
  void loadView() override;
  void viewWillAppear(bool animated) override;
  ov::kit::TableView& tableView();
  const std::vector<Row>& menuList() const { return m_MenuList; }
  // Sets the row's kind, or none when it is the current one; reloads.
  void choose(const std::string& command);

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_MenuList.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return 54; }
  float heightForHeader(ov::kit::TableView&, int) override { return 0; }
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;

 private:
  std::vector<Row> m_MenuList;
  std::shared_ptr<ov::kit::TableView> m_Table;
};
