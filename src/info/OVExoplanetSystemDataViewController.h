#pragma once
// The pane of a host star with its planets ("SETI Target"); a planet's
// accessory pushes that planet's pane.

#include <memory>
#include <vector>

#include "info/OVDataPaneBase.h"
#include "info/OVExoplanetDataViewController.h"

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
