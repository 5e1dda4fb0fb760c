#pragma once

#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {

// A view controller whose view is a table, its own data source and delegate.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : m_Style(style) {}
  void loadView() override;
  TableView& tableView();
  int numberOfRows(TableView&, int) override { return 0; }
  TableViewCell::Ptr cellForRow(TableView&, IndexPath) override { return nullptr; }

 private:
  TableViewStyle m_Style;
};

}  // namespace ov::kit
