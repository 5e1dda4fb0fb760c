#pragma once
// The pane of a body of the solar system.

#include "info/OVDataPaneBase.h"

// A body of the solar system: eleven rows by Sun, Moon or other body.
class OVPlanetDataViewController : public OVBaseDataViewController {
 public:
  OVPlanetDataViewController() { m_HelpStub = "planetary_data"; }
  static constexpr int64_t kSun = 100, kMoon = 101;
  void show(const SkyObject& object) override;
  void center() override;
  // "gotoTarget" with the record.
  void flyto();
  // The picture: the path of the downloaded picture in the documents folder
  // when that file exists, else the built-in one.
  std::string picturePath() const;
  void rightButtonAction() override;

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  std::vector<DetailRow> detailRows() const override;
  bool isDescriptionSection(int s) const override { return s == 1; }
  const char* descriptionIdentifier() const override { return "pdescview"; }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 22 : 1300; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypePlanet; }

 private:
  // "Dist. from Earth" in the unit system; "Dist. from Sun" with its unit
  // (a moon of another planet: its planet's).
  std::string earthDistance(bool metric) const;
  std::string sunDistance(bool metric) const;
};
