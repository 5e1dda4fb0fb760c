/*
 * Keeps one object's record and shows its viewed, favourite and lock marks as three tinted
 * buttons. registerDictionary() stores the record and sets the buttons from it. A tap does not
 * write to that record: it posts a notification that asks for the change. Lock news comes back
 * through handleNotifications(), which compares names to find out whether it concerns this object.
 * The setters call view() first, so they also work before the strip has been shown.
 */
#include "info/OVSummmaryStripViewController.h"

#include <cairo.h>

#include <cmath>

#include "catalogue/SkyObject.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVNotificationName.h"
#include "info/OVInfoStyle.h"

using ov::kit::Bitmap;
using ov::kit::Rect;
namespace N = OVNotificationName;

namespace {

// The viewed mark: an eye.
Bitmap::Ptr eyePicture() {
  return Bitmap::draw({28, 28}, 2, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 3, 14);
    cairo_curve_to(cr, 9, 5, 19, 5, 25, 14);
    cairo_curve_to(cr, 19, 23, 9, 23, 3, 14);
    // The stroke also clears the path; otherwise the arc would be joined to the outline by a line
    // and filled with it.
    cairo_stroke(cr);
    cairo_arc(cr, 14, 14, 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
  });
}

}  // namespace

OVSummmaryStripViewController::OVSummmaryStripViewController() {
  m_Observer.observe({N::lockedTarget, N::unlockedFromTarget},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVSummmaryStripViewController::loadView() {
  // Three buttons of 32 at steps of 38 (0, 38, 76) end at 108, the width of the strip.
  m_View = ov::kit::View::make(Rect{0, 0, 108, 32});
  // Both star pictures must exist before the favourite button is made with the outline;
  // setFavorite() later swaps between them.
  m_FavoritesOutline = OVInfoStyle::starPicture(28, false);
  m_FavoritesSolid = OVInfoStyle::starPicture(28, true);
  auto make = [&](Bitmap::Ptr picture, float x, void (OVSummmaryStripViewController::*action)()) {
    auto b = ov::kit::View::make<ov::kit::Button>(Rect{x, 0, 32, 32});
    b->setImage(std::move(picture));
    b->addTarget(ov::kit::ControlEvent::TouchUpInside, [this, action](ov::kit::Control&) { (this->*action)(); });
    m_View->addSubview(b);
    return b;
  };
  m_ViewedButton = make(eyePicture(), 0, &OVSummmaryStripViewController::selectViewed);
  m_FavoriteButton = make(m_FavoritesOutline, 38, &OVSummmaryStripViewController::selectFavorite);
  m_LockButton = make(OVInfoStyle::lockPicture(28), 76, &OVSummmaryStripViewController::selectLock);
  // Comes last because it reaches all three buttons.
  setControlsStates();
}

void OVSummmaryStripViewController::registerDictionary(const ObjectRecord& record) {
  m_ObjectDictionary = record;
  view();
  setControlsStates();
}

void OVSummmaryStripViewController::setControlsStates() {
  // Without a record the marks are those of a default SkyObject.
  const SkyObject object = m_ObjectDictionary ? SkyObject::fromRecord(*m_ObjectDictionary) : SkyObject{};
  setViewed(object.viewed);
  setFavorite(object.favorite);
  setLock(object.locked);
}

void OVSummmaryStripViewController::setViewed(bool on) {
  view();
  m_ViewedButton->setTintColor(OVInfoStyle::theme(on ? 33 : 29));
}

void OVSummmaryStripViewController::setFavorite(bool on) {
  view();
  m_ShowsFavorite = on;
  m_FavoriteButton->setImage(on ? m_FavoritesSolid : m_FavoritesOutline);
  m_FavoriteButton->setTintColor(OVInfoStyle::theme(on ? 22 : 29, 1.0f));
}

void OVSummmaryStripViewController::setLock(bool on) {
  view();
  m_LockButton->setTintColor(OVInfoStyle::theme(on ? 22 : 29, 1.0f));
  m_Locked = on;
}

void OVSummmaryStripViewController::hideFavorite(bool hide) {
  // Does not load the view: before loadView() there is no button, and the request is not
  // remembered.
  if (m_FavoriteButton) m_FavoriteButton->setHidden(hide);
}

void OVSummmaryStripViewController::hideLock(bool hide) {
  if (m_LockButton) m_LockButton->setHidden(hide);
}

ov::Dict OVSummmaryStripViewController::createPortableDictionary() const {
  if (!m_ObjectDictionary) return {};
  return OVFavoritesManager::createPortableDictionary(*m_ObjectDictionary).value_or(ov::Dict{});
}

void OVSummmaryStripViewController::selectMark(const char* key) {
  if (!m_ObjectDictionary) return;
  ov::Dict portable = createPortableDictionary();
  // Puts the buttons back to the stored record; the tap itself does not turn the mark shown.
  setControlsStates();
  if (portable.empty()) return;  // an object without an identifier has no marks to store
  // Any value but 1 turns to 1: a missing mark reads as 0 and becomes 1, while 1 becomes 0. The
  // new value goes into the portable copy alone.
  const int64_t now = ov::getInt(*m_ObjectDictionary, key).value_or(0);
  portable[key] = now != 1 ? 1 : 0;
  ov::NotificationCenter::defaultCenter().post(N::userChangedAttributes, std::move(portable));
}

void OVSummmaryStripViewController::selectViewed() { selectMark("viewed"); }
void OVSummmaryStripViewController::selectFavorite() { selectMark("favorite"); }

void OVSummmaryStripViewController::selectLock() {
  if (!m_ObjectDictionary) return;
  // Read before the flip, since it decides which request goes out. The flip leaves the tint alone;
  // that changes in setLock().
  const bool wasLocked = m_Locked;
  m_Locked = !m_Locked;
  auto& center = ov::NotificationCenter::defaultCenter();
  if (wasLocked) {
    center.post(N::unlockFromTarget, *m_ObjectDictionary);
  } else {
    center.post(N::lockTarget, *m_ObjectDictionary);
    center.post(N::popToFront);
  }
}

void OVSummmaryStripViewController::handleNotifications(const ov::Notification& n) {
  const bool locked = n.name == N::lockedTarget;
  // A notification without a record clears the lock whatever its name, even on a strip that has no
  // object.
  if (!n.userInfo) {
    setLock(false);
    return;
  }
  if (!m_ObjectDictionary) return;
  const SkyText theirs = SkyObject::fromRecord(*n.userInfo).names.best;
  const SkyText mine = SkyObject::fromRecord(*m_ObjectDictionary).names.best;
  // Both objects need a best name, and the names must be equal. If the strip shows Vega, a lock on
  // Vega lights it and a lock on Mars leaves it as it was.
  if (theirs && mine && *theirs == *mine) setLock(locked);
}
