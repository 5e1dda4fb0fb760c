/*
 * Hands out the shared sky view by id but holds it only weakly, so an id whose view has been
 * destroyed gets the current one on its next request.
 */
#include "skyview/OVSkyManager.h"

#include "platform/foundation/Singleton.h"
#include "skyview/OVSkyviewES2.h"

OVSkyManager& OVSkyManager::getObject() { return ov::Singleton<OVSkyManager>::get(); }

void OVSkyManager::resetForTesting() { ov::Singleton<OVSkyManager>::reset(); }

OVSkyviewES2* OVSkyManager::getSkyview(const std::string& skyviewID) {
  std::weak_ptr<OVSkyviewES2>& entry = m_Skyviews[skyviewID];
  std::shared_ptr<OVSkyviewES2> view = entry.lock();
  if (!view) {
    view = OVSkyviewES2::getShared();
    entry = view;
  }
  return view.get();
}

void OVSkyManager::addSubview(const std::shared_ptr<ov::kit::View>& view, const std::string& skyviewID) {  // offered
  if (OVSkyviewES2* sky = getSkyview(skyviewID)) sky->addSubview(view);
}
