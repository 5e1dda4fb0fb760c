#pragma once
// The lens-flare chooser: its rows are the styles' thumbnails with a check
// mark on the style in use.

#include "settings/OVImageListController.h"

class OVLensFlareSelectorViewController : public OVImageListController {
 public:
  static constexpr float kRowHeight = 110;
  OVLensFlareSelectorViewController();
  // The check follows the style in use.
  void viewWillAppear(bool animated) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
};
