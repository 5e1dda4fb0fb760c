#pragma once
// The pane of a star.

#include "info/OVDataPaneBase.h"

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
