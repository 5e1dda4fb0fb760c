#include "skyview/OVSkyManager.h"

#include "skyview/OVSkyviewES2.h"

namespace {
std::unique_ptr<OVSkyManager>& instance() {
  static std::unique_ptr<OVSkyManager> manager;
  return manager;
}
}  // namespace

OVSkyManager& OVSkyManager::getObject() {
  auto& m = instance();
  if (!m) m = std::make_unique<OVSkyManager>();
  return *m;
}

void OVSkyManager::resetForTesting() { instance().reset(); }

OVSkyviewES2* OVSkyManager::getSkyview(const std::string& skyviewID) {
  std::weak_ptr<OVSkyviewES2>& entry = m_Skyviews[skyviewID];
  std::shared_ptr<OVSkyviewES2> view = entry.lock();
  if (!view) {
    view = OVSkyviewES2::getShared();
    entry = view;
  }
  return view.get();
}

void OVSkyManager::addSubview(const std::shared_ptr<ov::kit::View>& view, const std::string& skyviewID) {
  if (OVSkyviewES2* sky = getSkyview(skyviewID)) sky->addSubview(view);
}
