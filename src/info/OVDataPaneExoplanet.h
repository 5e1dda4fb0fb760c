#pragma once
// The exoplanet panes: a host star with its planets ("SETI Target") and one
// planet. They show the exoplanet archive's records; values missing or of
// the wrong type read as absent.

#include <memory>
#include <vector>

#include "info/OVDataPaneBase.h"

class OVExoplanetDataViewController : public OVBaseDataViewController {
 public:
  OVExoplanetDataViewController() { m_HelpStub = "exoplanet_data"; }
  void registerDict(const ObjectRecord& record);
  void center() override;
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

class OVExoplanetSystemDataViewController : public OVBaseDataViewController {
 public:
  static constexpr const char* kPlanetCell = "exoplanetcell";
  OVExoplanetSystemDataViewController();
  // An array of planet records (the first is the host), or one record.
  void registerData(const ov::Value& data);
  // Drops the planet pane and aims at the host ("raRads"/"decRads" from the
  // archive's degrees).
  void center() override;
  // The planet of a row's accessory: pushes the planet pane with it.
  void selectAccessory(int row);
  const std::vector<ObjectRecord>& planets() const { return m_Array; }
  OVExoplanetDataViewController* planetPane() const { return m_ExoplanetDataViewController.get(); }

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  int numberOfRows(ov::kit::TableView&, int s) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView&, ov::kit::IndexPath) override;
  Content rowContent(ov::kit::IndexPath p) const override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 22 : 44; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;
  void accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath p) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeExoplanet; }

 private:
  std::vector<ObjectRecord> m_Array;
  std::vector<SkyObject> m_Planets;  // m_Array's typed forms
  std::shared_ptr<OVExoplanetDataViewController> m_ExoplanetDataViewController;
  OVInfoStyle::Header m_PlanetHeader;
};

// An archive record made ready to aim at: its J2000 place under the six
// position keys (radians), the archive's degrees gone, marked an exoplanet.
ObjectRecord exoplanetAimRecord(const SkyObject& object);
