#pragma once
// The action menu of a body of the planet list (one per body, kept): it
// centres, hovers, shadows, holds a fixed place, locks on or flies by;
// dragged off its anchor it is torn off and stays open through its actions
// until its title is tapped. Main thread only.

#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/OVPopupMenu.h"

class OVPlanetSelectorActionMenu : public OVPopupMenu {
 public:
  static constexpr const char* kMenuFile = "planetPopupMenu";
  static std::shared_ptr<OVPlanetSelectorActionMenu> initWithFile(const std::string& fileName);

  void registerDictionary(const ObjectRecord& record) { m_ObjectDictionary = record; }
  const ObjectRecord& record() const { return m_ObjectDictionary; }
  void showAtPoint(Point point, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                   bool ignoreOrientation) override;
  void dismissMenu() override;
  void beginDragging() override;
  void handleMenuItem(KxMenuItem& row) override;

 private:
  ObjectRecord m_ObjectDictionary;
  ov::ObserverToken m_Observer;
};
