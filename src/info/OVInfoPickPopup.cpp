/*
 * Joins a data fan and a sidebar in one draggable window and reports taps and drags on it. The
 * constructor chooses the fan size and makes both controllers before the window, because the
 * window's builder needs that size and the fan's view; the sidebar is added last, after the fan.
 * show() fills the fan before it sizes the window, since the height depends on the rows in use.
 * Taps reach singleTap through the window's recognizer, and drag events are handed to the
 * delegate.
 */
#include "info/OVInfoPickPopup.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "catalogue/OVAttributedObjectsManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"
#include "platform/kit/Animator.h"
#include "platform/kit/GestureRecognizer.h"

using ov::kit::Color;
using ov::kit::Rect;
namespace N = OVNotificationName;

void OVInfoPickPopup::registerFactory() {
  OVPickDataPopup::setFactory([]() -> std::unique_ptr<OVPickDataPopup> { return std::make_unique<OVInfoPickPopup>(); });
}

OVInfoPickPopup::OVInfoPickPopup() : m_PickWindowID(OVNextPickWindowID()) {
  const bool tablet = isIPad();
  m_FanSize = tablet ? ov::kit::Size{350, 185} : ov::kit::Size{280, 145};
  m_PickSidebarViewController = std::make_shared<OVPickSidebarViewController>();
  m_PickDataFanVC = std::make_shared<OVDataFanViewController>(Rect{0, 0, m_FanSize.width, m_FanSize.height}, 22,
                                                              tablet ? 20.0f : 16.0f, 400);
  createDraggablePopupWindow();
  const std::shared_ptr<ov::kit::View>& sidebar = m_PickSidebarViewController->view();
  sidebar->setFrame(tablet ? Rect{0, 52, 65, 160} : Rect{0, 35, 120, 160});
  m_View->addSubview(sidebar);
}

// getView() and window() share ownership of the window, so it may outlive the popup; its delegate
// pointer back to the popup must not.
OVInfoPickPopup::~OVInfoPickPopup() {
  if (m_View) m_View->setContentDelegate(nullptr);
}

void OVInfoPickPopup::createDraggablePopupWindow() {
  const bool translucent = OVPrefs::getObject().isOn(OVPrefFlag::TranslucentWindows);
  const float w = m_FanSize.width, h = m_FanSize.height;
  const bool tablet = isIPad();
  // The fan starts right of the sidebar's icons (26 points from x = 1), so
  // no icon lies over a title.
  m_FanHolder = ov::kit::View::make(tablet ? Rect{30, 15, w, h} : Rect{30, 7, w, h});
  m_FanHolder->setClipsToBounds(false);
  m_FanHolder->setAutoresizingMask(ov::kit::FlexibleHeight);
  const std::shared_ptr<ov::kit::View>& fan = m_PickDataFanVC->view();
  fan->setFrame({0, 0, w, h});
  fan->setCornerRadius(2);
  fan->setAutoresizingMask(ov::kit::FlexibleHeight);
  m_FanHolder->addSubview(fan);

  m_View = ov::kit::View::make<OVDraggableView>(Rect{-15, -15, w + 30, h + 30}, OVDraggableView::kPickPopup, this);
  m_View->setBackgroundColor(Color::rgba(0.05f, 0.05f, 0.05f, translucent ? 0 : 0.45f));
  m_View->setDraggable(true, 2);
  m_View->setHidden(true);
  m_View->enableDragging();
  // Clipping hides the part of the fan and sidebar beyond the window's edge while show() widens it
  // from nothing. The holder itself does not clip.
  m_View->setClipsToBounds(true);
  m_View->setBorderWidth(2);
  m_View->setCornerRadius(2);
  m_View->setBorderColor(Color::clear());
  m_View->animateBorder(true, 0.15, 24);
  m_View->addSubview(m_FanHolder);
  auto tap = std::make_shared<ov::kit::TapGestureRecognizer>([this](ov::kit::GestureRecognizer& g) {
    if (g.state() == ov::kit::GestureRecognizer::State::Ended) singleTap(g.location(m_View.get()));
  });
  m_View->addGestureRecognizer(tap);
}

void OVInfoPickPopup::show(const SkyObject& object) {
  m_PickDataFanVC->waterfall(object.kind, object, 0.175f, 0.25f, OVDataFan::kTapForMore);
  // Tall enough for every row the fan fills, with the margin above the fan
  // below it too: a star's or an exoplanet's rows, "Tap here for more..."
  // last, do not fit the plain height.
  const OVDataFan& fan = m_PickDataFanVC->fan();
  const float margin = m_FanHolder->frame().y;
  const float w = m_FanSize.width;
  // With a phone's margin of 7, rows that total 150 points give 2 * 7 + 150 = 164, which replaces
  // the plain height of 145; fewer rows keep 145.
  const float h = std::max(m_FanSize.height, std::ceil(2 * margin + fan.rowsInUse() * fan.lineHeight()));
  m_View->setFrame({0, 0, w, h});
  if (!m_FanHolder->isDescendantOf(m_View.get())) m_View->addSubview(m_FanHolder);
  // The height is already final here, so the animation changes the width alone, from 0 to w. The
  // holder's mask is flexible in height only, so the narrow start is not meant to squeeze the fan.
  m_View->setFrame({0, 0, 0, h});
  ov::kit::animate(1.0, [this, w, h] { m_View->setFrame({0, 0, w, h}); });
  OVUtilsUI::fadeIntoView(*m_View, 0.6);
  m_PickSidebarViewController->show(object);
}

void OVInfoPickPopup::fadeSidebar(float alpha, double duration) {
  const auto& sidebar = m_PickSidebarViewController->view();
  ov::kit::animate(duration, [&] { sidebar->setAlpha(alpha); });
}

// The point is in the window's coordinates. The selection is posted for a tap anywhere in the
// window, before the test for the last row.
void OVInfoPickPopup::singleTap(ov::kit::Point inView) {
  ov::Dict info{{OVNotificationKey::pickWindowID, m_PickWindowID}};
  ov::NotificationCenter::defaultCenter().post(N::pickPopupSelected, std::move(info));
  if (ov::kit::Label* more = m_PickDataFanVC->fan().tapForMoreLabel()) {
    // The label's bounds are in its own coordinates, so the point is converted before the test. An
    // empty text means the row is not in use and must not react.
    const ov::kit::Point p = m_View->convertPoint(inView, more);
    if (!more->text().empty() && more->bounds().contains(p)) m_PickSidebarViewController->info();
  }
}

void OVInfoPickPopup::startDragging() {
  // The delegate is a plain pointer that stays null until setDelegate is called, and this class
  // does not own it.
  if (m_Delegate) m_Delegate->startDragging();
}
void OVInfoPickPopup::dragging(bool on) {
  if (m_Delegate) m_Delegate->dragging(on);
}
void OVInfoPickPopup::closedDraggable() {
  if (m_Delegate) m_Delegate->closedDraggable();
}
