/*
 * Declares a pane with a single section of fixed-height rows: registerDict takes the record in,
 * and detailRows turns its typed facts into the rows.
 */
#pragma once
// The pane of one exoplanet, from the exoplanet archive's record.

#include <memory>
#include <vector>

#include "info/OVDataPaneBase.h"

class OVExoplanetDataViewController : public OVBaseDataViewController {
 public:
  OVExoplanetDataViewController() { m_HelpStub = "exoplanet_data"; }
  void registerDict(const ObjectRecord& record);
  void center() override;
  // Sets the title only; the host star's pane calls it directly before handing over a record.
  void viewWillAppear();

  int numberOfSections(ov::kit::TableView&) override { return 1; }
  // One row for each fact.
  std::vector<DetailRow> detailRows() const override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return 22; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeExoplanet; }
};
