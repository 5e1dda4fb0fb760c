#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/OVBaseDataViewController.h"
#include "info/OVInfoPosition.h"

// The general pane: details (name, constellation, rise, set, then
// magnitude, peak rate, peak date and source as present) and a description.
class OVDataViewController1 : public OVBaseDataViewController {
 public:
  void show(const SkyObject& object) override;
  void center() override;

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  bool isDescriptionSection(int section) const override { return section == 1; }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 24 : 600; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeGeneral; }
  std::vector<DetailRow> detailRows() const override;
  // Rise and set at the sky date, as worked out when the object came.
  std::optional<OVInfoPosition::RiseSet> m_RiseSet;
  std::string rise() const { return m_RiseSet ? m_RiseSet->rise : ""; }
  std::string set() const { return m_RiseSet ? m_RiseSet->set : ""; }
};
