#pragma once
// The summary strip of a list cell: viewed, favourite and lock buttons that
// show the user's marks of the cell's object and turn a tap into an
// attribute change or a lock request. Main thread only.

#include <memory>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/ViewController.h"

class OVSummmaryStripViewController : public ov::kit::ViewController {
 public:
  OVSummmaryStripViewController();
  void loadView() override;
  void registerDictionary(const ObjectRecord& record);
  void setControlsStates();
  void setViewed(bool on);
  void setFavorite(bool on);
  void setLock(bool on);
  void hideFavorite(bool hide);
  void hideLock(bool hide);
  // The object's portable record (the favourites manager's form).
  ov::Dict createPortableDictionary() const;
  // Post "userChangedAttributes" with the mark turned.
  void selectViewed();
  void selectFavorite();
  // "lockTarget" and "popToFront", or "unlockFromTarget" when locked.
  void selectLock();

  bool isLocked() const { return m_Locked; }
  bool showsFavorite() const { return m_ShowsFavorite; }
  ov::kit::Button& viewedButton() { return *m_ViewedButton; }
  ov::kit::Button& favoriteButton() { return *m_FavoriteButton; }
  ov::kit::Button& lockButton() { return *m_LockButton; }

 private:
  void handleNotifications(const ov::Notification& n);
  void selectMark(const char* key);
  std::optional<ObjectRecord> m_ObjectDictionary;
  bool m_Locked = false, m_ShowsFavorite = false;
  std::shared_ptr<ov::kit::Button> m_FavoriteButton, m_LockButton, m_ViewedButton;
  ov::kit::Bitmap::Ptr m_FavoritesOutline, m_FavoritesSolid;
  ov::ObserverToken m_Observer;
};
