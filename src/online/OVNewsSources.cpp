/*
 * Fetches one news feed over the network and merges its items into a list of sources read from a
 * property list. The constructor loads the list, picks the feed address and starts the fetch; the
 * answer is parsed on the worker thread into an OVFeedParse. That result then goes to the main
 * thread, where items collect in m_ParsedItems and are turned into headline dictionaries under the
 * first source's "info". Readers look sources and items up by index, and a refreshRSS notification
 * tells them that the list has changed. Dates of both feed families are reduced to seconds since
 * 1970 in GMT by two strict text parsers.
 */
#include "online/OVNewsSources.h"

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
#include "platform/net/XmlEvents.h"

namespace {

// Never destroyed at exit; tests reset it.
using AllNewsSourcesInstance = ov::Singleton<OVAllNewsSources, ov::AtExit::Keep>;

constexpr char kIncompleteTitle[] = "Parsing Incomplete";
constexpr char kIncompleteMessage[] =
    "There was an error during the parsing of this feed. Not all of the feed items could parsed.";
constexpr char kErrorHeadline[] = "Error getting news";

// The string is allocated once and not deleted, so no destructor runs on it at exit. An empty path
// means the bundled list is used.
std::string& sourceListPathForTesting() {
  static auto* p = new std::string();
  return *p;
}

// ------------------------------------------------------------ dates

// Days from 1970-01-01 to a Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe 135080; 4
  // * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so the 399 is taken off first to round negative years down to
  // their 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The fraction yields the days before each month counted from March: 0 for March, (153 + 2) / 5
  // = 31 for April.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Must pass before epoch is called, because daysFromCivil does no checking of its own. The month
// is tested before kDays is indexed with it. A second of 60 is let through for leap seconds and
// lands on the start of the next minute.
bool validFields(int year, int month, int day, int hour, int minute, double second) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] && hour >= 0 &&
         hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 61;
}

// The offset is how far the written time is ahead of GMT, so it is subtracted: 12:00 at -300
// minutes becomes 17:00 GMT.
double epoch(int year, int month, int day, int hour, int minute, double second, int offsetMinutes) {
  return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) * 86400 +
         hour * 3600 + minute * 60 + second - offsetMinutes * 60;
}

// A reader over the text of a date.
struct Cursor {
  // A view and not a copy: the text must outlive the cursor and the words taken from it.
  std::string_view s;
  size_t i = 0;
  bool done() const { return i >= s.size(); }
  void skipSpace() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Moves on only when the character matches, so a caller can try several in turn; at the end of
  // the text it answers false.
  bool take(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  // Exactly `min`..`max` digits.
  std::optional<int> digits(size_t min, size_t max) {
    // Reading stops at max even if more digits follow; the next step of the caller then meets them
    // and fails. The callers ask for four digits at most, which keeps v far from overflow.
    size_t n = 0;
    int v = 0;
    while (i < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0'), ++n;
    // The digits read so far stay consumed on failure, so a caller gives up and does not retry
    // from here.
    if (n < min) return std::nullopt;
    return v;
  }
  // May be empty, when the next character is not a letter.
  std::string_view word() {
    const size_t start = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(start, i - start);
  }
};

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Whole words only: "Sept" does not match "Sep".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// ------------------------------------------------------------ feed reader

// RSS 2.0 (rss/channel/item), RSS 1.0 (rdf:RDF/item) and Atom (feed/entry):
// of each item its own title, identifier and date (not those of nested
// elements such as an Atom entry's source).
class FeedReader final : public ov::XmlEventHandler {
 public:
  explicit FeedReader(OVFeedParse& out) : m_Out(out) {}
  // Meaningful once the root element has started; it stays false for a document with no root.
  bool isFeed() const { return m_IsFeed; }

  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    // Counted for every element, even in a document that is not a feed, so that it stays in step
    // with endElement.
    ++m_Depth;
    if (m_Depth == 1) {
      m_IsFeed = name == "rss" || name == "rdf:RDF" || name == "feed";
      return;
    }
    if (!m_IsFeed) return;
    // An item inside an open item does not start a new one; zero in m_ItemDepth means that no item
    // is open.
    if (m_ItemDepth == 0 && (name == "item" || name == "entry")) {
      // Direct children of the item sit one level deeper: in rss/channel/item the item is at 3 and
      // its title at 4, in feed/entry they are at 2 and 3.
      m_ItemDepth = m_Depth;
      m_Item = OVFeedItem{};
      m_DateRank = 0;
    } else if (m_ItemDepth && m_Depth == m_ItemDepth + 1 && name == "title") {
      const auto type = attributes.get("type");
      // Set again at each title of an item, so an HTML title does not affect the next, plain one.
      m_HtmlTitle = type && (*type == "html" || *type == "text/html");
    }
  }

  void text(std::string_view element, std::string_view text) override {
    // The depth test relies on the text arriving while its element is still the innermost open
    // one. Text over the limit is dropped whole, not cut, and the field keeps what it had.
    if (!m_ItemDepth || m_Depth != m_ItemDepth + 1 || text.size() > OVNewsFeedParser::kMaxTextLength) return;
    if (element == "title") {
      m_Item.title = m_HtmlTitle ? htmlToText(text) : std::string(text);
    } else if (element == "guid" || element == "id") {
      m_Item.identifier = std::string(text);
    } else if (element == "pubDate" || element == "published") {
      // A publication date has rank 2 and beats an update date of rank 1, whichever comes first in
      // the item.
      takeDate(
          element == "pubDate" ? OVNewsFeedParser::parseRfc822Date(text) : OVNewsFeedParser::parseRfc3339Date(text), 2);
    } else if (element == "updated" || element == "dc:date") {
      takeDate(OVNewsFeedParser::parseRfc3339Date(text), 1);
    }
  }

  void endElement(std::string_view) override {
    // An item is stored only when it ends, so one that is cut off by an error is not in the
    // result. Items past kMaxItems are still read but dropped.
    if (m_ItemDepth && m_Depth == m_ItemDepth) {
      m_ItemDepth = 0;
      if (m_Out.items.size() < OVNewsFeedParser::kMaxItems) m_Out.items.push_back(std::move(m_Item));
    }
    --m_Depth;
  }

 private:
  void takeDate(std::optional<double> date, int rank) {
    // A date that does not parse leaves the rank alone, so a lower-ranked one can still be used.
    // Among dates of equal rank the first is kept.
    if (date && rank > m_DateRank) m_Item.date = date, m_DateRank = rank;
  }

  // Owned by the caller and must outlive the reader.
  OVFeedParse& m_Out;
  size_t m_Depth = 0, m_ItemDepth = 0;
  bool m_IsFeed = false, m_HtmlTitle = false;
  OVFeedItem m_Item;
  int m_DateRank = 0;
};

}  // namespace

// ------------------------------------------------------------ parser

std::optional<double> OVNewsFeedParser::parseRfc822Date(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  Cursor c{ov::trimXmlSpace(text)};
  // An optional day name and comma.
  const size_t start = c.i;
  // A leading word is accepted only with its comma; the day name itself is not compared with the
  // date.
  if (!c.word().empty()) {
    c.skipSpace();
    if (!c.take(',')) return std::nullopt;
  } else {
    c.i = start;
  }
  c.skipSpace();
  const auto day = c.digits(1, 2);
  c.skipSpace();
  const std::string_view monthName = c.word();
  c.skipSpace();
  auto year = c.digits(2, 4);
  c.skipSpace();
  const auto hour = c.digits(2, 2);
  // The colon is taken last in this test, after the fields before it are known to exist.
  if (!day || !year || !hour || !c.take(':')) return std::nullopt;
  const auto minute = c.digits(2, 2);
  // Seconds may be left out and then count as 0, but a second colon without two digits after it is
  // an error.
  std::optional<int> second = 0;
  if (c.take(':')) second = c.digits(2, 2);
  if (!minute || !second) return std::nullopt;
  int month = 0;
  for (size_t m = 0; m < kMonths.size(); ++m)
    if (equalsNoCase(monthName, kMonths[m])) month = static_cast<int>(m) + 1;
  if (month == 0) return std::nullopt;
  // 49 becomes 2049 and 50 becomes 1950.
  if (*year < 100) *year += *year < 50 ? 2000 : 1900;  // two-digit years of RFC 822
  c.skipSpace();
  int offset = 0;
  // A date without a zone is read as GMT.
  if (c.done()) {
    offset = 0;
  } else if (c.s[c.i] == '+' || c.s[c.i] == '-') {
    const bool minus = c.s[c.i++] == '-';
    const auto hhmm = c.digits(4, 4);
    // Hours and minutes share one number: 0530 splits into 5 and 30 and gives 330 minutes, with
    // the sign applied afterwards.
    if (!hhmm || *hhmm / 100 > 23 || *hhmm % 100 > 59) return std::nullopt;
    offset = (*hhmm / 100 * 60 + *hhmm % 100) * (minus ? -1 : 1);
  } else {
    // Offsets are in minutes and match the sign used by epoch, negative to the west.
    static const std::pair<std::string_view, int> kZones[] = {
        {"GMT", 0},    {"UT", 0},     {"UTC", 0},    {"Z", 0},      {"EST", -300}, {"EDT", -240},
        {"CST", -360}, {"CDT", -300}, {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}};
    // Empty when the next character is no letter; its size is then 0 and the date is refused
    // below.
    const std::string_view zone = c.word();
    bool known = false;
    for (const auto& [name, minutes] : kZones)
      if (equalsNoCase(zone, name)) offset = minutes, known = true;
    // Other (military) letters carry no trustworthy offset: read as GMT.
    if (!known && zone.size() != 1) return std::nullopt;
  }
  c.skipSpace();
  // Text left over after the zone makes the whole date invalid.
  if (!c.done() || !validFields(*year, month, *day, *hour, *minute, *second)) return std::nullopt;
  return epoch(*year, month, *day, *hour, *minute, *second, offset);
}

// Works like the RFC 822 reader but with fixed digit counts. "2024-03-05T14:30:00.25+05:30" has an
// offset of 330 minutes and gives 09:00:00.25 GMT.
std::optional<double> OVNewsFeedParser::parseRfc3339Date(std::string_view text) {
  Cursor c{ov::trimXmlSpace(text)};
  const auto year = c.digits(4, 4);
  if (!year || !c.take('-')) return std::nullopt;
  const auto month = c.digits(2, 2);
  if (!month || !c.take('-')) return std::nullopt;
  const auto day = c.digits(2, 2);
  if (!day) return std::nullopt;
  if (c.done()) {  // a date alone (W3C dates): its midnight in GMT
    if (!validFields(*year, *month, *day, 0, 0, 0)) return std::nullopt;
    return epoch(*year, *month, *day, 0, 0, 0, 0);
  }
  // A space is accepted between date and time besides the letter T.
  if (!c.take('T') && !c.take('t') && !c.take(' ')) return std::nullopt;
  const auto hour = c.digits(2, 2);
  if (!hour || !c.take(':')) return std::nullopt;
  const auto minute = c.digits(2, 2);
  if (!minute || !c.take(':')) return std::nullopt;
  const auto whole = c.digits(2, 2);
  if (!whole) return std::nullopt;
  double second = *whole;
  if (c.take('.')) {
    double scale = 0.1;
    const size_t from = c.i;
    while (!c.done() && std::isdigit(static_cast<unsigned char>(c.s[c.i]))) {
      // Each digit adds its decimal place, so ".25" adds 0.2 and 0.05. Very small places are no
      // longer added, yet their digits must still be consumed or the zone would not be found.
      if (scale > 1e-9) second += (c.s[c.i] - '0') * scale;
      scale /= 10, ++c.i;
    }
    // A point needs at least one digit after it.
    if (c.i == from) return std::nullopt;
  }
  int offset = 0;
  if (c.take('Z') || c.take('z')) {
    offset = 0;
  } else if (!c.done() && (c.s[c.i] == '+' || c.s[c.i] == '-')) {
    const bool minus = c.s[c.i++] == '-';
    const auto oh = c.digits(2, 2);
    if (!oh || !c.take(':')) return std::nullopt;
    const auto om = c.digits(2, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offset = (*oh * 60 + *om) * (minus ? -1 : 1);
  } else {
    // Once a time is given a zone is required, unlike in the RFC 822 form.
    return std::nullopt;
  }
  if (!c.done() || !validFields(*year, *month, *day, *hour, *minute, second)) return std::nullopt;
  return epoch(*year, *month, *day, *hour, *minute, second, offset);
}

// Items completed before an XML error stay in the result together with the error, so the caller
// can tell a partial feed from an empty one.
OVFeedParse OVNewsFeedParser::parse(const void* data, size_t size) {
  OVFeedParse out;
  FeedReader reader(out);
  const ov::XmlWalkResult walk = ov::walkXmlPrefix(data, size, reader);
  // Checked before walk.ok is copied: a well-formed document of another kind must not count as a
  // good feed.
  if (!reader.isFeed()) {
    out.error = walk.error.empty() ? "not an RSS or Atom feed" : walk.error;
    return out;
  }
  out.ok = walk.ok;
  out.error = walk.error;
  return out;
}

// ------------------------------------------------------------ model

OVAllNewsSources& OVAllNewsSources::getObject() {
  // The path is looked up only while the instance is being made, so a test path has to be set
  // before the first call or after a reset.
  return AllNewsSourcesInstance::get([] {
    const std::string& test = sourceListPathForTesting();
    return std::make_unique<OVAllNewsSources>(test.empty() ? ov::Paths::resourcePath(kSourceList, "plist") : test);
  });
}

// Asks without creating the instance, which would start a fetch.
bool OVAllNewsSources::exists() { return AllNewsSourcesInstance::existing() != nullptr; }  // offered

void OVAllNewsSources::resetForTesting() { AllNewsSourcesInstance::reset(); }

void OVAllNewsSources::setSourceListPathForTesting(const std::string& path) { sourceListPathForTesting() = path; }

// m_SourceArray stays unset when the list cannot be read and is empty when it holds no
// dictionaries; numberOfSources reports these as -1 and 0.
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
  // Cannot be null here, since the list is not empty and only dictionaries were put in it.
  ov::Dict& first = *source(0);
  // The user default comes first, and the list's own "rssURL" is used only when that is empty.
  std::string address = ov::UserDefaults::standard().getString(kFeedKey);
  if (address.empty()) address = ov::getString(first, "rssURL").value_or("");
  // Replaces the link in memory only; the list file is not written.
  if (const std::string page = ov::UserDefaults::standard().getString(kPageKey); !page.empty()) first["URL"] = page;
  firstSourceItems();  // made now, so the list reads the same before and after the answer
  if (!ov::isWebAddress(address)) {
    OV_LOG_INFO("the news feed is off: neither the user default \"%s\" nor the source list holds an http(s) address",
                kFeedKey);
    return;
  }
  m_FeedAddress = address;
  parserDidStart();
  // Comes last, because the answer is handled on another thread and needs the members set up
  // above.
  fetchXMLDataAsync(address, kTimeoutSeconds, "News");
}

OVAllNewsSources::~OVAllNewsSources() {
  *m_Alive = false;
  // The flag above is cleared first so that callbacks already queued do nothing. The worker is
  // told to quit here, while the members its callback uses still exist.
  service().quit();
}

// The one place that checks a source index; the readers below rely on its null for an index out of
// range.
ov::Dict* OVAllNewsSources::source(int index) {
  if (!m_SourceArray || index < 0 || index >= static_cast<int>(m_SourceArray->size())) return nullptr;
  return (*m_SourceArray)[static_cast<size_t>(index)].dict();
}

// The cast is sound because the other overload changes nothing.
const ov::Dict* OVAllNewsSources::source(int index) const { return const_cast<OVAllNewsSources*>(this)->source(index); }

// Needs at least one source, as source(0) is not tested; callers check numberOfSources first.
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

// Answers -1 when there is no list at all, but 0 for an unknown source or one without an "info"
// array.
int OVAllNewsSources::numberOfItemsForSourceID(int index) const {
  if (!m_SourceArray) return -1;
  const ov::Dict* s = source(index);
  const ov::Value* info = s ? ov::find(*s, "info") : nullptr;
  return info && info->isArray() ? static_cast<int>(info->array()->size()) : 0;
}

int OVAllNewsSources::totalNumberOfItems() const {  // offered
  int total = 0;
  // The -1 of a missing list is raised to 0, so the total is then 0.
  for (int i = 0; i < std::max(numberOfSources(), 0); ++i) total += numberOfItemsForSourceID(i);
  return total;
}

// The pointer leads into m_SourceArray and must not be kept across a change to the item list.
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

// Treats the items of all sources as one sequence. With sources of 3 and 2 items, index 4 becomes
// 4 - 3 = 1, the second item of the second source; index 5 finds nothing.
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
  // The parse is shared with the queued block, as this function has returned by the time it runs.
  // The weak pointer to m_Alive lets the block notice that the object is gone before it touches a
  // member.
  ov::dispatchMain([this, alive = std::weak_ptr<bool>(m_Alive), parse] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    // Items are handed over even when the parse failed, because the failure handler decides by how
    // many there are.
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
  // firstSourceItems needs a first source.
  if (numberOfSources() > 0) {
    ov::Array& info = firstSourceItems();
    for (const OVFeedItem& item : m_ParsedItems) {
      ov::Dict headline{{"type", "headline"}};
      // A field the feed did not give is left out of the dictionary, so a lookup finds nothing
      // instead of an empty text.
      if (item.title) headline["title"] = *item.title;
      if (item.identifier) headline["URL"] = *item.identifier;
      if (item.date) headline["pubDate"] = ov::DateTime::format(*item.date, "%b %d");
      // New headlines go after those the source list already had.
      info.push_back(std::move(headline));
    }
  }
  m_ParsedItems.clear();  // each item is appended once
  // Posted after the list is complete, so an observer that reads it at once sees the new items.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::refreshRSS);
}

// With some items read it shows an alert; with none it adds a single headline without a link that
// carries the error text.
void OVAllNewsSources::parserDidFailWithError(const std::string& error) {
  OV_LOG_INFO("the news feed failed: %s (%zu items read before)", error.c_str(), m_ParsedItems.size());
  if (!m_ParsedItems.empty()) {
    OVError::alert(ov::localized(kIncompleteTitle), ov::localized(kIncompleteMessage), ov::localized("OK"));
  } else if (numberOfSources() > 0) {
    firstSourceItems().push_back(ov::Dict{{"title", ov::localized(kErrorHeadline)}, {"type", "headline"}});
  }
  // Set before the post, so observers of the refresh already find the error marked.
  m_Error = 1;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::refreshRSS);
}
