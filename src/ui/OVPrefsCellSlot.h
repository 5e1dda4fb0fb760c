#pragma once
// The settings-menu row cell that other screens borrow (the Find menu's
// rows): a title, a second line and an accessory kind (2 a chevron, 4 none).
// The settings screens register how to make and fill it; until they do, the
// rows are plain subtitle cells. Main thread only.

#include <functional>
#include <string>

#include "platform/kit/TableView.h"

class OVPrefsCellSlot {
 public:
  static constexpr int kAccessoryChevron = 2, kAccessoryNone = 4;

  struct Row {
    std::string title, detail;
    ov::kit::Color titleColor, detailColor;
    int accessoryKind = kAccessoryChevron;
  };
  using Maker = std::function<ov::kit::TableViewCell::Ptr(const std::string& reuseIdentifier)>;
  using Filler = std::function<void(ov::kit::TableViewCell& cell, const Row& row)>;

  // Both or neither (none: back to the plain rows).
  static void setFactory(Maker maker, Filler filler);
  // A new cell: the registered one, or a plain subtitle cell.
  static ov::kit::TableViewCell::Ptr makeCell(const std::string& reuseIdentifier);
  // Shows the row in a cell that makeCell made.
  static void fill(ov::kit::TableViewCell& cell, const Row& row);
};
