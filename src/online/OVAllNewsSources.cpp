#include "online/OVAllNewsSources.h"

#include <array>
#include <cctype>
#include <cmath>

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "online/OVHtmlText.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Never destroyed at exit; tests reset it.
using AllNewsSourcesInstance = ov::Singleton<OVAllNewsSources, ov::AtExit::Keep>;

constexpr char kIncompleteTitle[] = "Parsing Incomplete";
constexpr char kIncompleteMessage[] =
    "There was an error during the parsing of this feed. Not all of the feed items could parsed.";
constexpr char kErrorHeadline[] = "Error getting news";

std::string& sourceListPathForTesting() {
  static auto* p = new std::string();
  return *p;
}

}  // namespace

OVAllNewsSources& OVAllNewsSources::getObject() {
  return AllNewsSourcesInstance::get([] {
    const std::string& test = sourceListPathForTesting();
    return std::make_unique<OVAllNewsSources>(test.empty() ? ov::Paths::resourcePath(kSourceList, "plist") : test);
  });
}

bool OVAllNewsSources::exists() { return AllNewsSourcesInstance::existing() != nullptr; }  // offered

void OVAllNewsSources::resetForTesting() { AllNewsSourcesInstance::reset(); }

void OVAllNewsSources::setSourceListPathForTesting(const std::string& path) { sourceListPathForTesting() = path; }

OVAllNewsSources::OVAllNewsSources(const std::string& sourceListPath) : OVUrlServices("News feed", kFeedKey) {
  m_ParsedItems.reserve(20);
  if (!sourceListPath.empty()) {
    std::optional<ov::Value> list = ov::PropertyList::readFile(sourceListPath);
    if (list && list->isArray()) {
      // Sources that are not dictionaries are left out.
      m_SourceArray.emplace();
      for (ov::Value& v : *list->array())
        if (v.isDict()) m_SourceArray->push_back(std::move(v));
    }
  }
  if (!m_SourceArray) {
    OV_LOG_WARN("the news source list \"%s\" is missing or unreadable", sourceListPath.c_str());
    return;
  }
  // An empty list asks for nothing.
  if (m_SourceArray->empty()) {
    OV_LOG_INFO("the news source list is empty: no feed is asked for");
    return;
  }
  ov::Dict& first = *source(0);
  std::string address = ov::UserDefaults::standard().getString(kFeedKey);
  if (address.empty()) address = ov::getString(first, "rssURL").value_or("");
  if (const std::string page = ov::UserDefaults::standard().getString(kPageKey); !page.empty()) first["URL"] = page;
  firstSourceItems();  // made now, so the list reads the same before and after the answer
  if (!ov::isWebAddress(address)) {
    OV_LOG_INFO("the news feed is off: neither the user default \"%s\" nor the source list holds an http(s) address",
                kFeedKey);
    return;
  }
  m_FeedAddress = address;
  parserDidStart();
  fetchXMLDataAsync(address, kTimeoutSeconds, "News");
}

OVAllNewsSources::~OVAllNewsSources() {
  *m_Alive = false;
  service().quit();
}

ov::Dict* OVAllNewsSources::source(int index) {
  if (!m_SourceArray || index < 0 || index >= static_cast<int>(m_SourceArray->size())) return nullptr;
  return (*m_SourceArray)[static_cast<size_t>(index)].dict();
}

const ov::Dict* OVAllNewsSources::source(int index) const { return const_cast<OVAllNewsSources*>(this)->source(index); }

ov::Array& OVAllNewsSources::firstSourceItems() {
  ov::Dict& first = *source(0);
  ov::Value& info = first["info"];
  if (!info.isArray()) info = ov::Array{};  // missing (or not a list): a new, empty one
  return *info.array();
}

int OVAllNewsSources::numberOfSources() const { return m_SourceArray ? static_cast<int>(m_SourceArray->size()) : -1; }

std::optional<std::string> OVAllNewsSources::newsSourceForNewsSourceID(int index) const {
  const ov::Dict* s = source(index);
  return s ? ov::getString(*s, "newssource") : std::nullopt;
}

std::optional<std::string> OVAllNewsSources::newsSourceLinkURLFromMSourceID(int index) const {
  const ov::Dict* s = source(index);
  return s ? ov::getString(*s, "URL") : std::nullopt;
}

int OVAllNewsSources::numberOfItemsForSourceID(int index) const {
  if (!m_SourceArray) return -1;
  const ov::Dict* s = source(index);
  const ov::Value* info = s ? ov::find(*s, "info") : nullptr;
  return info && info->isArray() ? static_cast<int>(info->array()->size()) : 0;
}

int OVAllNewsSources::totalNumberOfItems() const {  // offered
  int total = 0;
  for (int i = 0; i < std::max(numberOfSources(), 0); ++i) total += numberOfItemsForSourceID(i);
  return total;
}

const ov::Dict* OVAllNewsSources::newsItemFromSourceID(int index, int item) const {
  const ov::Dict* s = source(index);
  const ov::Value* info = s ? ov::find(*s, "info") : nullptr;
  if (!info || !info->isArray() || item < 0 || item >= static_cast<int>(info->array()->size())) return nullptr;
  return (*info->array())[static_cast<size_t>(item)].dict();
}

std::optional<std::string> OVAllNewsSources::titleForItemFromSourceID(int index, int item) const {  // offered
  const ov::Dict* d = newsItemFromSourceID(index, item);
  return d ? ov::getString(*d, "title") : std::nullopt;
}

std::optional<std::string> OVAllNewsSources::typeForItemFromSourceID(int index, int item) const {  // offered
  const ov::Dict* d = newsItemFromSourceID(index, item);
  return d ? ov::getString(*d, "type") : std::nullopt;
}

const ov::Dict* OVAllNewsSources::objectAtIndex(int index) const {  // offered
  if (index < 0) return nullptr;
  for (int s = 0; s < std::max(numberOfSources(), 0); ++s) {
    const int n = numberOfItemsForSourceID(s);
    if (index < n) return newsItemFromSourceID(s, index);
    index -= n;
  }
  return nullptr;
}

ov::kit::Bitmap::Ptr OVAllNewsSources::getSeperator() const { return ov::kit::Bitmap::named("purpleArrow.png"); }

void OVAllNewsSources::connectionDidFinishLoading(const ov::UrlResult& result) {
  // Read here on the worker; the callbacks follow on the main thread.
  auto parse = std::make_shared<OVFeedParse>();
  if (result.ok) {
    *parse = OVNewsFeedParser::parse(result.body.data(), result.body.size());
  } else {
    parse->error = result.error.empty() ? "no answer" : result.error;
  }
  ov::dispatchMain([this, alive = std::weak_ptr<bool>(m_Alive), parse] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    for (const OVFeedItem& item : parse->items) didParseFeedItem(&item);
    if (parse->ok) {
      parserDidFinish();
    } else {
      parserDidFailWithError(parse->error);
    }
  });
}

void OVAllNewsSources::didParseFeedItem(const OVFeedItem* item) {
  if (item) m_ParsedItems.push_back(*item);
}

void OVAllNewsSources::parserDidFinish() {
  if (numberOfSources() > 0) {
    ov::Array& info = firstSourceItems();
    for (const OVFeedItem& item : m_ParsedItems) {
      ov::Dict headline{{"type", "headline"}};
      if (item.title) headline["title"] = *item.title;
      if (item.identifier) headline["URL"] = *item.identifier;
      if (item.date) headline["pubDate"] = ov::DateTime::format(*item.date, "%b %d");
      info.push_back(std::move(headline));
    }
  }
  m_ParsedItems.clear();  // each item is appended once
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::refreshRSS);
}

void OVAllNewsSources::parserDidFailWithError(const std::string& error) {
  OV_LOG_INFO("the news feed failed: %s (%zu items read before)", error.c_str(), m_ParsedItems.size());
  if (!m_ParsedItems.empty()) {
    OVError::alert(ov::localized(kIncompleteTitle), ov::localized(kIncompleteMessage), ov::localized("OK"));
  } else if (numberOfSources() > 0) {
    firstSourceItems().push_back(ov::Dict{{"title", ov::localized(kErrorHeadline)}, {"type", "headline"}});
  }
  m_Error = 1;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::refreshRSS);
}
