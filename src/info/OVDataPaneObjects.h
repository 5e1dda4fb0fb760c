#pragma once
// The panes of deep-sky objects, bodies of the solar system, stars, and
// constellations and asterisms.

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

// A star: identifiers, position and motion, brightness, binary and variable data.
class OVStarPIDataViewController : public OVBaseDataViewController {
 public:
  void show(const SkyObject& object) override;
  void center() override;
  // The help stub of a section's help button.
  static const char* helpStub(int section);

  int numberOfSections(ov::kit::TableView&) override { return 5; }
  int numberOfRows(ov::kit::TableView&, int s) override;
  Content rowContent(ov::kit::IndexPath p) const override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return 22; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;
  std::string headerTitle(int section) const;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeStar; }

 private:
  // The identifier rows the star has (designation, SAO, HD, Skymap: 0-3).
  std::vector<int> identifierRows() const;
  std::string m_Rise, m_Set;
  std::vector<OVInfoStyle::Header> m_Headers;
};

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
