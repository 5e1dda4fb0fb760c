#include "skyview/OVDemoManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "core/OVNotificationName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace {

std::mutex g_Lock;
std::unique_ptr<OVDemoManager>& instance() {
  static std::unique_ptr<OVDemoManager> p;
  return p;
}

std::function<void()>& timeStripMaker() {
  static std::function<void()> f;
  return f;
}

// Whether the start tag beginning at `from` closes before `end` (quotes
// respected): an event parser reports an element only once its tag is whole.
bool startTagClosesBefore(const char* text, size_t from, size_t end) {
  char quote = 0;
  for (size_t i = from; i < end; ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return true;
    }
  }
  return false;
}

}  // namespace

OVDemoManager& OVDemoManager::getObject() {
  std::lock_guard<std::mutex> lock(g_Lock);
  if (!instance()) instance().reset(new OVDemoManager());
  return *instance();
}

void OVDemoManager::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_Lock);
  instance().reset();
}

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
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8);
  // The parser may place an error past the end of the text.
  const size_t end = result ? size : std::min(size, static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)));
  ov::Dict demo;
  // Elements in document order; each whole `demo` start tag replaces the
  // attributes taken so far.
  struct Walker : pugi::xml_tree_walker {
    const char* text;
    size_t end;
    bool whole;
    ov::Dict* demo;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element || std::string_view(node.name()) != "demo") return true;
      const ptrdiff_t at = node.offset_debug();
      if (!whole && (at < 0 || !startTagClosesBefore(text, static_cast<size_t>(at), end))) return false;
      demo->clear();
      for (const pugi::xml_attribute& a : node.attributes()) (*demo)[a.name()] = std::string(a.value());
      return true;
    }
  } walker;
  walker.text = text;
  walker.end = end;
  walker.whole = static_cast<bool>(result);
  walker.demo = &demo;
  doc.traverse(walker);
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
    const char* target = *mode == "hover" ? N::hoverOverTarget
                         : *mode == "shadow" ? N::shadowTarget
                         : *mode == "flyby" ? N::flybyTarget
                                            : nullptr;
    if (target) center.post(ov::Notification{target, demo, this});
  }
  if (const std::string* accel = text("timeAccel")) {
    if (timeStripMaker()) timeStripMaker()();
    center.post(ov::Notification{N::accelTime, ov::Dict{{OVNotificationKey::timeAccel, *accel}}, this});
    center.post(ov::Notification{N::refreshStatusbar, std::nullopt, this});
  }
}
