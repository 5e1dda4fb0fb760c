#pragma once
// The pane of a constellation or an asterism.

#include "info/OVDataPaneBase.h"

// A constellation or an asterism: name, meaning (or location), RA, Dec.
class OVConstDataViewController : public OVBaseDataViewController {
 public:
  void show(const SkyObject& object) override;
  // Replaces the first two row labels (empty: the default).
  void setName(const std::string& name, const std::string& meaning);
  void center() override;
  void rightButtonAction() override;

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  std::vector<DetailRow> detailRows() const override;
  bool isDescriptionSection(int s) const override { return s == 1; }
  const char* descriptionIdentifier() const override { return "cdescview"; }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 22 : 1000; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeConstellation; }

 private:
  std::string m_NameLabelText, m_MeaningLabelText;
};
