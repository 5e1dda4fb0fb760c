/*
 * Keeps m_BaseDVC on the same pane that OVDraggable is given.
 */
#include "ui/OVDataPaneDraggable.h"

OVDataPaneDraggable::OVDataPaneDraggable(std::shared_ptr<ov::kit::ViewController> pane)
    : OVDraggable(pane), m_BaseDVC(pane) {}

void OVDataPaneDraggable::useViewController(std::shared_ptr<ov::kit::ViewController> pane) {
  // Copied first, because the move below gives pane away.
  m_BaseDVC = pane;
  OVDraggable::useViewController(std::move(pane));
}
