#include "online/OVAPNManager.h"

#include <algorithm>

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "core/OVUtilsUI.h"
#include "online/OVHelpViewController.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Application.h"
#include "platform/kit/ViewController.h"
#include "ui/OVScreenSlots.h"

namespace {
namespace N = OVNotificationName;
std::string storePath() { return getDocumentsFilePath(OVAPNManager::kFileName); }

// Whether every text a value holds, its dictionaries' keys too, is
// well-formed UTF-8, as a cloud record's texts are: the file keeps no other
// text as it is, so a record holding one would change when written again.
bool allTextKept(const ov::Value& v) {
  if (v.isString()) return ov::cloud::isText(v);
  if (const ov::Array* a = v.array()) return std::all_of(a->begin(), a->end(), allTextKept);
  if (const ov::Dict* d = v.dict())
    return std::all_of(d->begin(), d->end(), [](const auto& item) {
      return ov::PropertyList::isValidUtf8(item.first) && allTextKept(item.second);
    });
  return true;
}
}  // namespace

OVAPNManager& OVAPNManager::getObject() { return ov::Singleton<OVAPNManager>::get(); }

OVAPNManager* OVAPNManager::existing() { return ov::Singleton<OVAPNManager>::existing(); }  // offered

void OVAPNManager::resetForTesting() { ov::Singleton<OVAPNManager>::reset(); }

void OVAPNManager::registerSlots() {
  OVScreenSlots::addMadeAtStart([] { OVAPNManager::getObject(); });
}

OVAPNManager::OVAPNManager() {
  initMessageList();
  m_Observer.observe({N::refreshMessages, N::deleteMessage}, [this](const ov::Notification& n) {
    if (n.name == N::refreshMessages) {
      saveMessages();
      updateBadge();
    } else {
      deleteMessage(ov::getInt(n.info(), OVNotificationKey::whichRow).value_or(-1));
    }
  });
  updateBadge();
}

std::optional<ov::Dict> OVAPNManager::checkedRecord(const ov::Value& value) {
  const ov::Dict* in = value.dict();
  if (!in) return std::nullopt;
  ov::Dict out;
  for (const auto& [key, v] : *in) {
    bool ok = true;
    if (key == "title" || key == "description" || key == "URL" || key == "commandURL" || key == "notification")
      ok = ov::cloud::isText(v);
    else if (key == "date")
      ok = v.type() == ov::Value::Type::Integer || v.type() == ov::Value::Type::Real;
    else if (key == "is_read")
      ok = v.type() == ov::Value::Type::Bool || v.type() == ov::Value::Type::Integer;
    else if (key == "eventtype")
      ok = v.type() == ov::Value::Type::Integer;
    else
      ok = ov::PropertyList::isValidUtf8(key) && allTextKept(v);
    if (ok) out[key] = v;
  }
  return out;
}

std::optional<ov::Array> OVAPNManager::parseMessages(const void* bytes, size_t size) {
  auto list = ov::PropertyList::parse(bytes, size);
  if (!list || !list->array()) return std::nullopt;
  return checkedRecords(*list->array());
}

ov::Array OVAPNManager::checkedRecords(const ov::Array& list) {
  ov::Array records;
  for (const ov::Value& v : list)
    if (auto r = checkedRecord(v)) records.emplace_back(std::move(*r));
  return records;
}

void OVAPNManager::initMessageList() {
  m_MessageArray.clear();
  // A damaged file is set aside; one that cannot be read now is not written over.
  const ov::SettingsFile::Read file =
      ov::SettingsFile::read(storePath(), [](const ov::Value& v) { return v.array() != nullptr; });
  m_FileUnreadable = file.outcome == ov::SettingsFile::Outcome::Unreadable;
  if (file.outcome == ov::SettingsFile::Outcome::Read) {
    m_MessageArray = checkedRecords(*file.value.array());
    return;
  }
  const std::string seed = ov::Paths::resourcePath(kFileName);
  if (auto bytes = seed.empty() ? std::nullopt : ov::AtomicFile::read(seed))
    if (auto records = parseMessages(bytes->data(), bytes->size())) m_MessageArray = std::move(*records);
}

bool OVAPNManager::addToMessageList(const ov::Value& record) {  // offered
  auto checked = checkedRecord(record);
  if (!checked) return false;
  m_MessageArray.emplace_back(*checked);
  ov::NotificationCenter::defaultCenter().post(N::refreshMessages, *checked);
  return true;
}

int OVAPNManager::getUnreadMessageCount() const {
  int n = 0;
  for (const ov::Value& v : m_MessageArray) {
    const ov::Dict& r = *v.dict();
    const ov::Value* read = ov::find(r, "is_read");
    if ((!read || !read->toBool()) && ov::getInt(r, "eventtype").value_or(0) >= 0) ++n;
  }
  return n;
}

bool OVAPNManager::saveMessages() const {
  if (m_FileUnreadable) return false;
  return ov::SettingsFile::write(storePath(), ov::Value(m_MessageArray), ov::PropertyList::Format::Xml);
}

void OVAPNManager::updateBadge() const { ov::kit::Application::shared().setBadgeNumber(getUnreadMessageCount()); }

void OVAPNManager::deleteMessage(int64_t row) {
  if (row >= 0 && row < static_cast<int64_t>(m_MessageArray.size())) m_MessageArray.erase(m_MessageArray.begin() + row);
  saveMessages();
  updateBadge();
}

void OVAPNManager::openMessage(size_t index, ov::kit::NavigationController* nav) {
  if (index >= m_MessageArray.size()) return;
  ov::Dict& record = *m_MessageArray[index].dict();
  record["is_read"] = true;
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  if (auto url = ov::getString(record, "URL")) {
    const std::string page = ov::Paths::resourcePath(*url);
    if (!page.empty() && url->find("://") == std::string::npos) {
      const auto& screen = OVHelpViewController::getObject();
      screen->setURL("file://" + OVUtilsUI::percentEncodeFragment(page), ov::getString(record, "title").value_or(""));
      if (nav && !screen->navigationController()) nav->pushViewController(screen, true);
    } else if (url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0) {
      ov::UrlOpener::open(*url);
    } else {
      OV_LOG_WARN("message address refused: %s", url->substr(0, 200).c_str());
    }
    center.post(N::refreshMessages);
    return;
  }
  center.post(N::refreshMessages);
  if (auto command = ov::getString(record, "commandURL")) {
    const std::string name = ov::getString(record, "notification").value_or(N::commandURL);
    if (name != N::commandURL) {
      OV_LOG_WARN("message notification refused: %s", name.substr(0, 100).c_str());
      return;
    }
    center.post(N::commandURL, OVUtilsMisc::URLArgsToDictionary(*command));
  }
}
