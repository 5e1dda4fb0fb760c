/*
 * Makes a table the controller's view, with the controller as data source and delegate;
 * tableView() relies on that type when casting.
 */
#include "platform/kit/TableViewController.h"

namespace ov::kit {

void TableViewController::loadView() {
  auto table = View::make<TableView>(Rect{0, 0, 320, 480}, m_Style);
  table->setAutoresizingMask(FlexibleSize);
  table->setDataSource(this);
  table->setDelegate(this);
  m_View = table;
}

TableView& TableViewController::tableView() { return static_cast<TableView&>(*view()); }

}  // namespace ov::kit
