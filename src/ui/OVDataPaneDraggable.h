#pragma once
// The data-pane manager's floating window. Main thread only.

#include <memory>

#include "platform/kit/ViewController.h"
#include "ui/OVDraggable.h"

// The one window the data-pane manager reuses for every object pane; it
// keeps the pane last put into it alive.
class OVDataPaneDraggable : public OVDraggable {
 public:
  explicit OVDataPaneDraggable(std::shared_ptr<ov::kit::ViewController> pane);
  void useViewController(std::shared_ptr<ov::kit::ViewController> pane) override;
  const std::shared_ptr<ov::kit::ViewController>& baseDataViewController() const { return m_BaseDVC; }

 private:
  std::shared_ptr<ov::kit::ViewController> m_BaseDVC;
};
