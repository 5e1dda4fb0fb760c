/*
 * Gives a data fan a view of its own, so that the fan can be embedded as one piece, and passes the
 * waterfall on to it.
 */
#include "info/OVDataFanViewController.h"

using ov::kit::Rect;

OVDataFanViewController::OVDataFanViewController(Rect frame, int colorID, float fontSize, int textWidth)
    : m_FontSize(static_cast<int>(fontSize)) {
  m_View = ov::kit::View::make(frame);
  m_View->setClipsToBounds(false);
  m_DataFan = std::make_unique<OVDataFan>(*m_View, Rect{0, 0, frame.width, frame.height}, colorID, fontSize, textWidth);
}

void OVDataFanViewController::waterfall(int dataType, const SkyObject& object, float delay, float duration,
                                        unsigned flags) {
  // A view left at alpha 0 would hide the rows however far they had faded in.
  view()->setAlpha(1);
  m_DataFan->waterfall(dataType, object, delay, duration, flags);
}
