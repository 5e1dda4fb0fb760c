#pragma once
// An image button the user can also drag; it tells a dragging delegate where
// a drag ended. A drag fires none of its actions. The delegate is not owned.
// Main thread only.

#include <memory>
#include <string>

#include "platform/kit/GestureRecognizer.h"
#include "ui/OVButton.h"

class OVDraggableDelegate {
 public:
  virtual ~OVDraggableDelegate() = default;
  virtual void dragging() {}
  virtual void doneDragging(ov::kit::Rect frame) {}
  virtual void beginDragging() {}
};

class OVDraggableButton : public OVButton {
 public:
  void setWithLocation(Point location, const std::string& imageName, const std::string& shadowName, ov::kit::View* host,
                       float alpha, OVButtonDelegate* buttonDelegate, OVDraggableDelegate* draggingDelegate, int idnum);
  using OVButton::setWithLocation;
  void enableDragging();
  void handlePan(ov::kit::PanGestureRecognizer& pan);
  bool isScreenDragging() const { return m_IsScreenDragging; }
  void setDraggingDelegate(OVDraggableDelegate* d) { m_DraggingDelegate = d; }

  void touchesMoved(const ov::kit::Touch& t) override;
  void touchesEnded(const ov::kit::Touch& t) override;

 private:
  std::shared_ptr<ov::kit::PanGestureRecognizer> m_PanGesture;
  bool m_IsScreenDragging = false;
  OVDraggableDelegate* m_DraggingDelegate = nullptr;
};
