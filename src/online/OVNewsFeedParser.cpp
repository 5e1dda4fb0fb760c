/*
 * Turns an RSS or Atom document into items and reads the two date styles such feeds use. The parse
 * function walks the XML and passes its events to a reader, which tracks element depth so that
 * only an item's direct children fill it, and which appends the item to the result once its end
 * tag arrives. Date texts are consumed left to right by a cursor, range-checked, and turned into
 * seconds since 1970 UTC. A date text that does not fit the expected form yields no value instead
 * of an error.
 */
#include "online/OVNewsFeedParser.h"

#include <array>
#include <cctype>
#include <cmath>

#include "online/OVHtmlText.h"
#include "platform/net/XmlEvents.h"

namespace {

// ------------------------------------------------------------ dates

// Days from 1970-01-01 to a Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  // Plain division truncates toward zero; subtracting 399 first makes negative years round down to
  // the right 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0: 1 March gives (0 + 2) / 5 + 1 - 1 = 0, 1 April gives 155
  // / 5 = 31.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date era is 4 and doe
  // 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool validFields(int year, int month, int day, int hour, int minute, double second) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month test must stay ahead of the kDays lookup, since short-circuiting is what keeps the
  // index in range. Seconds may reach 60 to admit a leap second.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] && hour >= 0 &&
         hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 61;
}

// The offset is what local time is ahead of UTC, so it is subtracted: 04:00 at +120 minutes
// becomes 02:00 UTC. Fields must have passed validFields.
double epoch(int year, int month, int day, int hour, int minute, double second, int offsetMinutes) {
  return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) * 86400 +
         hour * 3600 + minute * 60 + second - offsetMinutes * 60;
}

// A reader over the text of a date.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool done() const { return i >= s.size(); }
  void skipSpace() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Moves on only when the character matches, so callers can try alternatives one after another.
  bool take(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  // Exactly `min`..`max` digits.
  std::optional<int> digits(size_t min, size_t max) {
    size_t n = 0;
    int v = 0;
    while (i < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0'), ++n;
    // Digits already read stay consumed on failure, so a caller has to give up and not try another
    // form from here. No caller asks for more than four digits, which keeps v far from overflow.
    if (n < min) return std::nullopt;
    return v;
  }
  std::string_view word() {
    const size_t start = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(start, i - start);
  }
};

bool equalsNoCase(std::string_view a, std::string_view b) {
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
  bool isFeed() const { return m_IsFeed; }

  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    ++m_Depth;
    if (m_Depth == 1) {
      // The root alone decides whether this is a feed; under any other root no item is ever
      // opened.
      m_IsFeed = name == "rss" || name == "rdf:RDF" || name == "feed";
      return;
    }
    if (!m_IsFeed) return;
    // An item depth of 0 means outside any item, so an item or entry nested inside another does
    // not start a new one.
    if (m_ItemDepth == 0 && (name == "item" || name == "entry")) {
      m_ItemDepth = m_Depth;
      m_Item = OVFeedItem{};
      m_DateRank = 0;
    } else if (m_ItemDepth && m_Depth == m_ItemDepth + 1 && name == "title") {
      const auto type = attributes.get("type");
      // Set anew for each title of the item, so a title without a type attribute is taken as plain
      // text even after an HTML one.
      m_HtmlTitle = type && (*type == "html" || *type == "text/html");
    }
  }

  void text(std::string_view element, std::string_view text) override {
    // In rss/channel/item the item sits at depth 3, so only text at depth 4 counts. Text that is
    // too long is dropped whole, not cut, and leaves the field as it was.
    if (!m_ItemDepth || m_Depth != m_ItemDepth + 1 || text.size() > OVNewsFeedParser::kMaxTextLength) return;
    if (element == "title") {
      m_Item.title = m_HtmlTitle ? htmlToText(text) : std::string(text);
    } else if (element == "guid" || element == "id") {
      m_Item.identifier = std::string(text);
    } else if (element == "pubDate" || element == "published") {
      takeDate(
          element == "pubDate" ? OVNewsFeedParser::parseRfc822Date(text) : OVNewsFeedParser::parseRfc3339Date(text), 2);
    } else if (element == "updated" || element == "dc:date") {
      takeDate(OVNewsFeedParser::parseRfc3339Date(text), 1);
    }
  }

  void endElement(std::string_view) override {
    // Compared before the depth is lowered, while m_Depth still names the closing element. Items
    // past kMaxItems are dropped, but the walk goes on, so the result can still be ok.
    if (m_ItemDepth && m_Depth == m_ItemDepth) {
      m_ItemDepth = 0;
      if (m_Out.items.size() < OVNewsFeedParser::kMaxItems) m_Out.items.push_back(std::move(m_Item));
    }
    --m_Depth;
  }

 private:
  void takeDate(std::optional<double> date, int rank) {
    // A publication date (rank 2) beats an update date (rank 1) whichever comes first. Among equal
    // ranks the first readable one stays, and an unreadable date leaves the rank alone so a later
    // one can still fill in.
    if (date && rank > m_DateRank) m_Item.date = date, m_DateRank = rank;
  }

  // Items go straight into the caller's result, which must outlive the reader.
  OVFeedParse& m_Out;
  size_t m_Depth = 0, m_ItemDepth = 0;
  bool m_IsFeed = false, m_HtmlTitle = false;
  OVFeedItem m_Item;
  int m_DateRank = 0;
};

}  // namespace

std::optional<double> OVNewsFeedParser::parseRfc822Date(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  Cursor c{ov::trimXmlSpace(text)};
  // An optional day name and comma.
  const size_t start = c.i;
  if (!c.word().empty()) {
    c.skipSpace();
    // A leading word is accepted only as a day name with its comma; the name itself is not checked
    // against the date.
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
  // The reads above go unchecked until here: a missing part leaves its value empty or the cursor
  // on the wrong character, and either ends the parse.
  if (!day || !year || !hour || !c.take(':')) return std::nullopt;
  const auto minute = c.digits(2, 2);
  // Seconds are optional and default to 0, but a colon without two digits after it fails.
  std::optional<int> second = 0;
  if (c.take(':')) second = c.digits(2, 2);
  if (!minute || !second) return std::nullopt;
  int month = 0;
  for (size_t m = 0; m < kMonths.size(); ++m)
    if (equalsNoCase(monthName, kMonths[m])) month = static_cast<int>(m) + 1;
  if (month == 0) return std::nullopt;
  // So 49 becomes 2049 and 50 becomes 1950.
  if (*year < 100) *year += *year < 50 ? 2000 : 1900;  // two-digit years of RFC 822
  c.skipSpace();
  int offset = 0;
  if (c.done()) {
    offset = 0;
  } else if (c.s[c.i] == '+' || c.s[c.i] == '-') {
    const bool minus = c.s[c.i++] == '-';
    const auto hhmm = c.digits(4, 4);
    if (!hhmm || *hhmm / 100 > 23 || *hhmm % 100 > 59) return std::nullopt;
    // "-0530" reads as 530, giving 5 * 60 + 30 = 330 minutes, negated to -330.
    offset = (*hhmm / 100 * 60 + *hhmm % 100) * (minus ? -1 : 1);
  } else {
    static const std::pair<std::string_view, int> kZones[] = {
        {"GMT", 0},    {"UT", 0},     {"UTC", 0},    {"Z", 0},      {"EST", -300}, {"EDT", -240},
        {"CST", -360}, {"CDT", -300}, {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}};
    const std::string_view zone = c.word();
    bool known = false;
    for (const auto& [name, minutes] : kZones)
      if (equalsNoCase(zone, name)) offset = minutes, known = true;
    // Other (military) letters carry no trustworthy offset: read as GMT.
    if (!known && zone.size() != 1) return std::nullopt;
  }
  c.skipSpace();
  // Anything left after the zone rejects the whole text.
  if (!c.done() || !validFields(*year, month, *day, *hour, *minute, *second)) return std::nullopt;
  return epoch(*year, month, *day, *hour, *minute, *second, offset);
}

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
      // ".25" adds 2 * 0.1 and 5 * 0.01. Digits too small to matter are still consumed, so a long
      // fraction does not fail as trailing text.
      if (scale > 1e-9) second += (c.s[c.i] - '0') * scale;
      scale /= 10, ++c.i;
    }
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
    // Once a time is given its zone is required, unlike in the RFC 822 form, where a missing one
    // means GMT.
    return std::nullopt;
  }
  if (!c.done() || !validFields(*year, *month, *day, *hour, *minute, second)) return std::nullopt;
  return epoch(*year, *month, *day, *hour, *minute, second, offset);
}

OVFeedParse OVNewsFeedParser::parse(const void* data, size_t size) {
  OVFeedParse out;
  FeedReader reader(out);
  const ov::XmlWalkResult walk = ov::walkXmlPrefix(data, size, reader);
  // Without a feed root there are no items; the XML error, if any, explains more than the generic
  // message. With one, items completed before a break are kept even though ok is false.
  if (!reader.isFeed()) {
    out.error = walk.error.empty() ? "not an RSS or Atom feed" : walk.error;
    return out;
  }
  out.ok = walk.ok;
  out.error = walk.error;
  return out;
}
