#pragma once

#include <memory>

#include "catalogue/SkyObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/ViewController.h"

class OVPickSidebarViewController : public ov::kit::ViewController {
 public:
  OVPickSidebarViewController();
  void loadView() override;
  void show(const SkyObject& object);
  // The record as handed over (what info, lock and favourite pass on).
  const ObjectRecord& record() const { return m_Object.row; }
  // Posts "showExtendedPickData" with the record.
  void info();
  // Posts "lockTarget", and on phones "popToFront".
  void lock();
  // Posts "userChangedFavorite" with the object's attributes, favourite turned.
  void favorite();
  void setFavorite(bool on);
  bool showsFavorite() const { return m_ShowsFavorite; }
  ov::kit::Button& favoriteButton() { return *m_Favorite; }
  ov::kit::Button& lockButton() { return *m_Lock; }
  ov::kit::Button& infoButton() { return *m_Info; }

 private:
  void handleNotifications(const ov::Notification& n);
  SkyObject m_Object;
  bool m_HasRecord = false, m_ShowsFavorite = false;
  std::shared_ptr<ov::kit::Button> m_Favorite, m_Lock, m_Info;
  ov::kit::Bitmap::Ptr m_FavoritesOutline, m_FavoritesSolid;
  ov::ObserverToken m_Observer;
};
