#pragma once
// The news feed parser (OVAllNewsSources.h): RSS 2.0, RSS 1.0 and Atom documents
// read into items, and the dates feeds give.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One item of a feed as the parser delivers it; what the item lacks is empty.
struct OVFeedItem {
  std::optional<std::string> title;
  std::optional<std::string> identifier;  // the RSS guid or the Atom id
  std::optional<double> date;             // seconds since 1970 UTC
};

// A feed read: the items in document order up to where it broke off, and
// whether it was read whole.
struct OVFeedParse {
  std::vector<OVFeedItem> items;
  bool ok = false;
  std::string error;  // why not ok
};

class OVNewsFeedParser {
 public:
  static constexpr size_t kMaxItems = 500;
  static constexpr size_t kMaxTextLength = 4096;

  // Reads an RSS 2.0 (or RDF) or Atom document. Items are delivered only
  // when their end was read; a document that is not XML, or whose root is no
  // feed, has none.
  static OVFeedParse parse(const void* data, size_t size);
  // RFC 822 dates ("Tue, 10 Jun 2003 04:00:00 GMT", "+0200", "EST", two-digit
  // years) and RFC 3339 ones ("2003-12-13T18:30:02.25+01:00"); nothing for
  // any other text.
  static std::optional<double> parseRfc822Date(std::string_view text);
  static std::optional<double> parseRfc3339Date(std::string_view text);
};
