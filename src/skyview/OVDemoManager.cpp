#include "skyview/OVDemoManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/OVNotificationName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/XmlStartTags.h"
#include "skyview/OVSpaceflightManager.h"

namespace {

std::function<void()>& timeStripMaker() {
  static std::function<void()> f;
  return f;
}

}  // namespace

OVDemoManager& OVDemoManager::getObject() {
  return ov::Singleton<OVDemoManager>::get([] { return new OVDemoManager(); });
}

void OVDemoManager::resetForTesting() { ov::Singleton<OVDemoManager>::reset(); }

void OVDemoManager::setTimeStripMaker(std::function<void()> maker) { timeStripMaker() = std::move(maker); }

OVDemoManager::OVDemoManager() {
  m_Observer.observe({OVNotificationName::demo}, [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVDemoManager::handleNotifications(const ov::Notification& n) {
  if (n.name != OVNotificationName::demo) return;
  const ov::Value* name = nullptr;
  if (auto it = n.info().find(OVNotificationKey::demoFileName); it != n.info().end()) name = &it->second;
  if (!name || !name->isString()) {
    OV_LOG_WARN("demo: no file name given");
    return;
  }
  loadAndDisplayDemoFile(*name->string());
}

void OVDemoManager::loadAndDisplayDemoFile(const std::string& name) {
  auto demo = load(name);
  if (demo && !demo->empty()) processDemoFile(*demo);
}

std::optional<ov::Dict> OVDemoManager::load(const std::string& name) {
  m_DemoDict.reset();
  // Demo files are looked up by plain name inside the bundle.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    OV_LOG_WARN("demo: \"%s\" is not the name of a demo file", name.c_str());
    return std::nullopt;
  }
  const std::string path = ov::Paths::resourcePath(name, "xml");
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) {
    OV_LOG_WARN("demo: no demo file \"%s\"", name.c_str());
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  m_DemoDict = readDemo(text.data(), text.size());
  return m_DemoDict;
}

ov::Dict OVDemoManager::readDemo(const char* text, size_t size) {
  ov::Dict demo;
  // Each whole `demo` start tag replaces the attributes taken so far.
  ov::forEachStartTag(text, size, [&](const pugi::xml_node& node) {
    if (std::string_view(node.name()) != "demo") return;
    demo.clear();
    for (const pugi::xml_attribute& a : node.attributes()) demo[a.name()] = std::string(a.value());
  });
  return demo;
}

void OVDemoManager::processDemoFile(const ov::Dict& demo) {
  namespace N = OVNotificationName;
  auto text = [&](const char* key) -> const std::string* {
    auto it = demo.find(key);
    return it == demo.end() ? nullptr : it->second.string();
  };
  if (!text("searchname")) return;
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  if (const std::string* mode = text("viewmode")) {
    const char* target = *mode == "hover"    ? N::hoverOverTarget
                         : *mode == "shadow" ? N::shadowTarget
                         : *mode == "flyby"  ? N::flybyTarget
                                             : nullptr;
    if (target) {
      center.post(ov::Notification{target, demo, this});
      // A demo opens on the body's lit side, wherever the view looked before.
      std::string name = *text("searchname");
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      OVSpaceflightManager::getObject().openOnLitSide(name);
    }
  }
  if (const std::string* accel = text("timeAccel")) {
    if (timeStripMaker()) timeStripMaker()();
    center.post(ov::Notification{N::accelTime, ov::Dict{{OVNotificationKey::timeAccel, *accel}}, this});
    center.post(ov::Notification{N::refreshStatusbar, std::nullopt, this});
  }
}
