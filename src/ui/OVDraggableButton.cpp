/*
 * Lets an image button be dragged by a pan recognizer while it still receives its raw touches. The
 * pan moves the button and sets m_IsScreenDragging; the touch's end reads that flag to choose
 * between a tap and a cancelled touch, then clears it for the next touch. The dragging delegate
 * may be null.
 */
#include "ui/OVDraggableButton.h"

#include "platform/foundation/Log.h"

void OVDraggableButton::setWithLocation(Point location, const std::string& imageName,
                                        const std::string& shadowName,  // offered
                                        ov::kit::View* host, float alpha, OVButtonDelegate* buttonDelegate,
                                        OVDraggableDelegate* draggingDelegate, int idnum) {
  OVButton::setWithLocation(location, imageName, shadowName, host, alpha, buttonDelegate, idnum);
  m_DraggingDelegate = draggingDelegate;
  enableDragging();
}

void OVDraggableButton::enableDragging() {
  // A repeated call replaces the recognizer, so a drag is not applied twice.
  if (m_PanGesture) removeGestureRecognizer(m_PanGesture.get());
  m_PanGesture = std::make_shared<ov::kit::PanGestureRecognizer>(
      [this](ov::kit::GestureRecognizer& g) { handlePan(static_cast<ov::kit::PanGestureRecognizer&>(g)); });
  // The button must still get the touch's end during a pan, because touchesEnded clears the drag
  // flag.
  m_PanGesture->setCancelsTouchesInView(false);
  addGestureRecognizer(m_PanGesture);
}

void OVDraggableButton::handlePan(ov::kit::PanGestureRecognizer& pan) {
  using State = ov::kit::GestureRecognizer::State;
  if (pan.state() == State::Ended) {
    OV_LOG_DEBUG("draggable button: drag ended");
    if (m_DraggingDelegate) m_DraggingDelegate->doneDragging(frame());
    return;
  }
  if (pan.state() == State::Began) OV_LOG_DEBUG("draggable button: drag began");
  if (pan.state() == State::Cancelled || pan.state() == State::Failed) return;
  const View* parent = superview();
  const Point t = pan.translation(parent);
  m_IsScreenDragging = true;
  setCenter({center().x + t.x, center().y + t.y});
  // Zeroing the translation makes each event carry only the new movement: pans of 10 and then 10
  // more points move the centre 20, not 30.
  pan.setTranslation({0, 0});
}

void OVDraggableButton::touchesMoved(const ov::kit::Touch& t) {
  OVButton::touchesMoved(t);
  if (m_DraggingDelegate) m_DraggingDelegate->dragging();
}

void OVDraggableButton::touchesEnded(const ov::kit::Touch& t) {
  // A drag is not a tap: the button's actions fire only for a touch that stayed.
  if (!m_IsScreenDragging)
    OVButton::touchesEnded(t);
  else
    OVButton::touchesCancelled(t);
  m_IsScreenDragging = false;
}
