#pragma once
// The pane of a deep-sky object.

#include "info/OVDataPaneBase.h"

// Deep-sky object: ten detail rows and the description.
class OVDSODataViewController : public OVBaseDataViewController {
 public:
  OVDSODataViewController() { m_HelpStub = "messier_data"; }
  // Fills from a find list with the list's catalogue; "More" follows the
  // picture of that catalogue.
  void registerDictionary(const ObjectRecord& record, const std::string& catalogue);
  using OVBaseDataViewController::registerDictionary;
  void show(const SkyObject& object) override;
  void center() override;
  // The picture path "DSOData/<catalogue>/<image>" (the image alone without a catalogue).
  std::string imagePath() const { return catalogueImagePath(); }
  void rightButtonAction() override;

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  std::vector<DetailRow> detailRows() const override;
  bool isDescriptionSection(int s) const override { return s == 1; }
  const char* descriptionIdentifier() const override { return "tableviewcell"; }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 22 : 600; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeDSO; }
};
