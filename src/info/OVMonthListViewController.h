/*
 * Declares a table controller that is also the delegate of its own cells: row taps arrive through
 * didSelectRow and accessory taps through selectAccessory, and both lead to the private open.
 */
#pragma once
// The monthly guide's month list (OVMonthlyGuide.h). Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "info/OVSearchCenterCustomCell.h"
#include "info/OVSimpleListViewController1.h"

// The twelve months; a row pushes its guide.
class OVMonthListViewController : public ov::kit::TableViewController, public OVListDelegate {
 public:
  static std::shared_ptr<OVMonthListViewController> getObject();
  static void resetForTesting();
  void loadView() override;
  int numberOfRows(ov::kit::TableView&, int) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;

 private:
  void open(const ov::Dict& month);
  // Holds the observation made in loadView, whose handler uses this controller.
  ov::ObserverToken m_Observer;
};
