#include "info/OVInfoPickPopup.h"

#include <cairo.h>

#include <cmath>

#include "catalogue/OVAttributedObjectsManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"
#include "platform/kit/Animation.h"
#include "platform/kit/GestureRecognizer.h"

using ov::kit::Bitmap;
using ov::kit::Color;
using ov::kit::Rect;
namespace N = OVNotificationName;

namespace {

// The info picture: an "i" in a ring.
Bitmap::Ptr infoPicture() {
  return Bitmap::draw({30, 30}, 2, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 15, 15, 11, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 15, 9.5, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 13.5, 13, 3, 9);
    cairo_fill(cr);
  });
}

std::shared_ptr<ov::kit::Button> sidebarButton(Bitmap::Ptr picture, Rect frame) {
  auto b = ov::kit::View::make<ov::kit::Button>(frame);
  b->setImage(std::move(picture));
  b->setTintColor(OVInfoStyle::theme(22, 0.65f));
  return b;
}

}  // namespace

// ---- sidebar ----

OVPickSidebarViewController::OVPickSidebarViewController() {
  m_Observer.observe({N::userChangedAttributes, N::setFavorite, N::unsetFavorite},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVPickSidebarViewController::loadView() {
  m_View = ov::kit::View::make(Rect{0, 0, 65, 160});
  m_View->setBackgroundColor(Color::white(1, 0));
  m_FavoritesOutline = OVInfoStyle::starPicture(30, false);
  m_FavoritesSolid = OVInfoStyle::starPicture(30, true);
  // Narrow enough to stay left of the fan's titles.
  m_Info = sidebarButton(infoPicture(), {1, 0, 26, 26});
  m_Lock = sidebarButton(OVInfoStyle::lockPicture(30), {1, 36, 26, 26});
  m_Favorite = sidebarButton(m_FavoritesOutline, {1, 72, 26, 26});
  m_Info->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { info(); });
  m_Lock->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { lock(); });
  m_Favorite->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { favorite(); });
  for (auto* b : {&m_Info, &m_Lock, &m_Favorite}) m_View->addSubview(*b);
}

void OVPickSidebarViewController::show(const SkyObject& object) {
  view();
  m_Object = object;
  m_HasRecord = true;
  setFavorite(m_Object.favorite);
}

void OVPickSidebarViewController::info() {
  ov::NotificationCenter::defaultCenter().post(N::showExtendedPickData, m_Object.row);
}

void OVPickSidebarViewController::lock() {
  ov::NotificationCenter::defaultCenter().post(N::lockTarget, m_Object.row);
  if (getDeviceClass() != OVDeviceClassTablet) ov::NotificationCenter::defaultCenter().post(N::popToFront);
}

void OVPickSidebarViewController::favorite() {
  if (!m_HasRecord) return;
  ov::Dict attributes = OVAttributedObjectsManager::mapFullDataComplementToAttributes(m_Object.row);
  attributes.erase("viewed");
  ov::NotificationCenter::defaultCenter().post(N::userChangedFavorite, std::move(attributes));
}

void OVPickSidebarViewController::setFavorite(bool on) {
  view();
  m_ShowsFavorite = on;
  m_Favorite->setTintColor(OVInfoStyle::theme(22, 1.0f));
  m_Favorite->setImage(on ? m_FavoritesSolid : m_FavoritesOutline);
}

void OVPickSidebarViewController::handleNotifications(const ov::Notification& n) {
  if (!m_HasRecord) return;
  const int64_t mine = m_Object.uuid;
  const SkyObject theirs = SkyObject::fromRecord(n.info());
  if (mine <= 0 || theirs.uuid != mine) return;
  // The record handed on carries the mark as the store now has it.
  m_Object.row["favorite"] = theirs.favorite ? 1 : 0;
  m_Object.favorite = theirs.favorite;
  setFavorite(theirs.favorite);
}

// ---- popup ----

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

OVInfoPickPopup::~OVInfoPickPopup() {
  if (m_View) m_View->setContentDelegate(nullptr);
}

void OVInfoPickPopup::createDraggablePopupWindow() {
  const bool translucent = OVPrefs::getObject().isOn(OVPrefFlag::TranslucentWindows);
  const float w = m_FanSize.width, h = m_FanSize.height;
  const bool tablet = isIPad();
  m_FanHolder = ov::kit::View::make(tablet ? Rect{30, 15, w, h} : Rect{15, 7, w, h});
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
  const float w = m_FanSize.width, h = m_FanSize.height;
  m_View->setFrame({0, 0, w, h});
  if (!m_FanHolder->isDescendantOf(m_View.get())) m_View->addSubview(m_FanHolder);
  m_View->setFrame({0, 0, 0, h});
  ov::kit::animate(1.0, [this, w, h] { m_View->setFrame({0, 0, w, h}); });
  OVUtilsUI::fadeIntoView(*m_View, 0.6);
  m_PickDataFanVC->waterfall(object.kind, object, 0.175f, 0.25f, OVDataFan::kTapForMore);
  m_PickSidebarViewController->show(object);
}

void OVInfoPickPopup::fadeSidebar(float alpha, double duration) {
  const auto& sidebar = m_PickSidebarViewController->view();
  ov::kit::animate(duration, [&] { sidebar->setAlpha(alpha); });
}

void OVInfoPickPopup::singleTap(ov::kit::Point inView) {
  ov::Dict info{{OVNotificationKey::pickWindowID, m_PickWindowID}};
  ov::NotificationCenter::defaultCenter().post(N::pickPopupSelected, std::move(info));
  if (ov::kit::Label* more = m_PickDataFanVC->fan().tapForMoreLabel()) {
    const ov::kit::Point p = m_View->convertPoint(inView, more);
    if (!more->text().empty() && more->bounds().contains(p)) m_PickSidebarViewController->info();
  }
}

void OVInfoPickPopup::startDragging() {
  if (m_Delegate) m_Delegate->startDragging();
}
void OVInfoPickPopup::dragging(bool on) {
  if (m_Delegate) m_Delegate->dragging(on);
}
void OVInfoPickPopup::closedDraggable() {
  if (m_Delegate) m_Delegate->closedDraggable();
}
