/*
 * Shows an array of catalogue records as rows of one section and answers two kinds of tap. A tap
 * on a row posts its record as a notification; a tap on the disclosure comes back through the
 * delegate call selectAccessory(), which fills the general pane and pushes it. The list holds
 * plain pointers and the cells keep one too, so the records must outlive both.
 */
#include "info/OVSimpleListViewController1.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "info/OVSearchCenterCustomCell.h"
#include "platform/foundation/Localization.h"

using ov::kit::Color;
using ov::kit::Rect;

namespace {
// The reuse identifier of the first list that drew a cell, for every list.
std::string& sharedCellType() {
  static std::string type;
  return type;
}
}  // namespace

OVSimpleListViewController1::OVSimpleListViewController1(std::vector<ObjectRecord*> records, std::string cellType)
    : m_Array(std::move(records)), m_CellType(std::move(cellType)) {}

void OVSimpleListViewController1::loadView() {
  TableViewController::loadView();
  ov::kit::TableView& table = tableView();
  table.setRowHeight(kRowHeight);
  table.setSeparatorColor(OVInfoStyle::ui(2, Color::white(0.3f)));
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
  table.setAlpha(0.8f);
  table.reloadData();
}

ov::kit::TableViewCell::Ptr OVSimpleListViewController1::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  // An empty string counts as not yet set, so the first list with a non-empty type fixes it.
  if (sharedCellType().empty()) sharedCellType() = m_CellType;
  // The cast below is unchecked: a cell stored under this identifier must be an
  // OVSearchCenterCustomCell.
  auto reused = table.dequeueReusableCell(sharedCellType());
  auto cell = reused ? std::static_pointer_cast<OVSearchCenterCustomCell>(reused)
                     : ov::kit::View::make<OVSearchCenterCustomCell>(Rect{0, 0, 320, kRowHeight}, sharedCellType(),
                                                                     this, cellKind());
  table.setSeparatorColor(OVInfoStyle::ui(2, Color::white(0.3f)));
  // A row outside the array still returns a cell, but without a new record.
  if (p.row >= 0 && p.row < static_cast<int>(m_Array.size())) cell->registerDictionary(*m_Array[p.row]);
  return cell;
}

void OVSimpleListViewController1::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  if (p.row < 0 || p.row >= static_cast<int>(m_Array.size())) return;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, *m_Array[p.row]);
}

void OVSimpleListViewController1::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  if (!m_DataViewController) return;
  m_DataViewController->registerDictionary(record);
  // Without a navigation controller the pane is filled but not pushed.
  if (navigationController()) navigationController()->pushViewController(m_DataViewController, true);
}
