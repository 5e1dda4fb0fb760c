/*
 * Posts a record to the sky through the default notification center, gives the lists the shared
 * pane manager, and drops five list singletons so that the next request makes new ones.
 */
#include "info/OVCatalogLists.h"

#include "core/OVNotificationName.h"
#include "info/OVAsterismFindViewController.h"
#include "info/OVConstFindViewController.h"
#include "info/OVDataPaneManager.h"
#include "info/OVMeteorFindViewController.h"
#include "info/OVNamedStarViewController.h"
#include "info/OVOtherStuffViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"

namespace OVCatalogLists {

void aim(const ObjectRecord& record) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, record);
}

OVDataPaneManager& panes() { return OVDataPaneManager::getObject(); }

}  // namespace OVCatalogLists

// The deep-sky list has no line here because its factory makes one per collection, not a
// singleton.
void OVCatalogListsResetForTesting() {
  ov::Singleton<OVConstFindViewController>::reset();
  ov::Singleton<OVAsterismFindViewController>::reset();
  ov::Singleton<OVNamedStarViewController>::reset();
  ov::Singleton<OVMeteorFindViewController>::reset();
  ov::Singleton<OVOtherStuffViewController>::reset();
}
