#pragma once
// A chooser of one entry of a built-in list of picture rows; the lens-flare
// chooser (OVLensFlareSelectorViewController) is one.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"
#include "ui/OVParentTableViewController.h"

class OVImageListController : public OVParentTableViewController,
                              public ov::kit::TableViewDataSource,
                              public ov::kit::TableViewDelegate {
 public:
  // The rows from a bundle property list (name with its extension); a missing
  // or malformed list gives no rows.
  void loadImageList(const std::string& resource, float cellHeight);
  void loadView() override;
  ov::kit::TableView& tableView() { return *m_TableView; }
  const ov::Array& rows() const { return m_Array; }

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return m_CellHeight; }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return nullptr; }

 protected:
  ov::Array m_Array;
  float m_CellHeight = 80;
  int m_SelectedCell = -1;
  std::shared_ptr<ov::kit::TableView> m_TableView;
};
