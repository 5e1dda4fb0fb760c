#pragma once
// The plain one-section list of records drawn with the short two-line rows
// (OVSearchCenterCustomCell.h): a tap aims the sky, the disclosure pushes the
// general pane. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "info/OVObjectListBase.h"

class OVDataViewController1;

class OVSimpleListViewController1 : public ov::kit::TableViewController, public OVListDelegate {
 public:
  static constexpr float kRowHeight = 40;
  OVSimpleListViewController1(std::vector<ObjectRecord*> records, std::string cellType);

  void loadView() override;
  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  // "aimRADecl" with the row's record.
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  // The general pane, filled with the record and pushed.
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
  const std::vector<ObjectRecord*>& records() const { return m_Array; }

 protected:
  // The kind of the cells this list makes.
  virtual int cellKind() const { return 5; }
  std::vector<ObjectRecord*> m_Array;
  std::string m_CellType;
  std::shared_ptr<OVDataViewController1> m_DataViewController;
};
