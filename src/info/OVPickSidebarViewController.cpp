/*
 * Shows three buttons beside a picked object and turns their taps into notifications that carry
 * the object's record. show() hands over the object, and handleNotifications then keeps the
 * favourite mark in step with changes made elsewhere. The mark lives in three places, the raw row,
 * the parsed object and the star shown, and the notification handler updates them together.
 */
#include "info/OVPickSidebarViewController.h"

#include <cairo.h>

#include <cmath>

#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"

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

OVPickSidebarViewController::OVPickSidebarViewController() {
  // Observing starts before there is a view or an object; handleNotifications ignores everything
  // until show() has set m_HasRecord.
  m_Observer.observe({N::userChangedAttributes, N::setFavorite, N::unsetFavorite, N::refreshAttributeDisplays},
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
  // Makes sure the buttons and star pictures exist before setFavorite uses them.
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
  // The posted attributes leave the viewed mark out, so this message speaks only for the
  // favourite. The star isn't changed here; it follows when a notification about this uuid comes
  // back.
  attributes.erase("viewed");
  ov::NotificationCenter::defaultCenter().post(N::userChangedFavorite, std::move(attributes));
}

void OVPickSidebarViewController::setFavorite(bool on) {
  view();
  m_ShowsFavorite = on;
  // Full strength from the first call on, while the other two buttons stay at the 0.65 they were
  // made with.
  m_Favorite->setTintColor(OVInfoStyle::theme(22, 1.0f));
  m_Favorite->setImage(on ? m_FavoritesSolid : m_FavoritesOutline);
}

void OVPickSidebarViewController::handleNotifications(const ov::Notification& n) {
  if (!m_HasRecord) return;
  const int64_t mine = m_Object.uuid;
  if (n.name == N::refreshAttributeDisplays) {
    // The attribute table changed (another computer's change arrived, say):
    // the star shows the mark the table holds now.
    OVDatabaseManager* catalogue = OVDatabaseManager::existing();
    // An object without a positive uuid can't be looked up in the table, and the catalogue is used
    // only if it already exists.
    if (mine <= 0 || !catalogue) return;
    auto rows = catalogue->loadDataFromDB("SELECT favorite FROM [attributed objects] WHERE uuid = ?1", {mine});
    const ov::Value* stored = rows && !rows->empty() ? ov::find(rows->front(), "favorite") : nullptr;
    // A failed query or an empty result leaves the row, the object and the star as they were.
    if (!stored) return;
    const bool on = stored->toInt() != 0;
    // The raw row is updated along with the parsed flag, because info, lock and favorite pass on
    // the row.
    m_Object.row["favorite"] = on ? 1 : 0;
    m_Object.favorite = on;
    if (on != m_ShowsFavorite) setFavorite(on);
    return;
  }
  const SkyObject theirs = SkyObject::fromRecord(n.info());
  // The other three notifications bring a record of their own. With object 812 shown, one about
  // 813 is ignored.
  if (mine <= 0 || theirs.uuid != mine) return;
  // The record handed on carries the mark as the store now has it.
  m_Object.row["favorite"] = theirs.favorite ? 1 : 0;
  m_Object.favorite = theirs.favorite;
  setFavorite(theirs.favorite);
}
