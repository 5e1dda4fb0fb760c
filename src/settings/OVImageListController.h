#pragma once
// Choosers of one entry of a built-in list: a general list of picture rows
// (OVImageListController) with the lens-flare chooser on it, whose rows are
// the styles' thumbnails with a check mark on the style in use; and the
// landscape chooser, which lists the horizon panoramas by name and stores the
// chosen one's file.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"
#include "ui/OVHostViewControllers.h"

namespace ov::kit {
class ImageView;
}

// A picture row with a check mark at its right (red under night vision).
class OVImageWithCheckCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "OVImageWithCheckCell";
  OVImageWithCheckCell();
  // The picture: the bundle image of that name (none: an empty picture).
  void setMainImage(const std::string& name);
  void setSelectedState(bool on);
  bool checkShown() const;
  const ov::kit::ImageView& checkImageView() const { return *m_CheckImageView; }
  const ov::kit::ImageView& mainImageView() const { return *m_MainImageView; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ov::kit::ImageView> m_MainImageView, m_CheckImageView;
};

class OVImageListController : public OVParentTableViewController,
                              public ov::kit::TableViewDataSource,
                              public ov::kit::TableViewDelegate {
 public:
  // The rows from a bundle property list (name with its extension); a missing
  // or malformed list gives no rows.
  void loadImageList(const std::string& resource, float cellHeight);
  void loadView() override;
  ov::kit::TableView& tableView() { return *m_TableView; }
  const ov::Array& rows() const { return m_Array; }

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return m_CellHeight; }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return nullptr; }

 protected:
  ov::Array m_Array;
  float m_CellHeight = 80;
  int m_SelectedCell = -1;
  std::shared_ptr<ov::kit::TableView> m_TableView;
};

class OVLensFlareSelectorViewController : public OVImageListController {
 public:
  static constexpr float kRowHeight = 110;
  OVLensFlareSelectorViewController();
  // The check follows the style in use.
  void viewWillAppear(bool animated) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
};

class OVLandscapeSelectorViewController : public OVParentTableViewController,
                                          public ov::kit::TableViewDataSource,
                                          public ov::kit::TableViewDelegate {
 public:
  OVLandscapeSelectorViewController();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  ov::kit::TableView& tableView() { return *m_TableView; }
  const std::string& landscapeFile() const { return m_LandscapeFile; }

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;

 private:
  ov::Array m_Array;
  std::string m_LandscapeFile;
  std::shared_ptr<ov::kit::TableView> m_TableView;
};
