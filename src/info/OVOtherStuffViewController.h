#pragma once
// The list of the other remarkable objects (short rows). A row tap aims the
// sky at the record and turns the other objects on. Made once and kept.
// Main thread only.

#include <memory>

#include "info/OVSimpleListViewController1.h"
#include "platform/foundation/NotificationCenter.h"

class OVOtherStuffViewController : public OVSimpleListViewController1 {
 public:
  static std::shared_ptr<OVOtherStuffViewController> getObject();
  OVOtherStuffViewController();
  void loadView() override;
  // Aims, then turns the other objects (flag 54) on without a notification.
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;

 protected:
  int cellKind() const override { return 4; }

 private:
  ov::ObserverToken m_Observer;
};
