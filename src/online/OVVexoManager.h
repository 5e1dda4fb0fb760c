#pragma once
// The handler of the observatory edition's menu commands ("vexoCommand"),
// and the place of its status panel (OVVexoViewController).

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/View.h"

class OVVexoManager {
 public:
  static OVVexoManager& getObject();
  static void resetForTesting();
  OVVexoManager();
  void addToView(const std::shared_ptr<ov::kit::View>& view);
  void setCurrentState() {}

 private:
  void handleNotifications(const ov::Notification& n);
  std::shared_ptr<ov::kit::View> m_ParentView;
  ov::ObserverToken m_Observer;
};
