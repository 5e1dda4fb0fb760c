#pragma once
// The news ticker's model: the news sources of the built-in list
// "tickerdataVaverUvi.plist" (an array of {"newssource": name, "rssURL": feed
// address, "URL": web page, "info": headlines}), and the first source's RSS
// 2.0 or Atom feed, fetched once when the model is made.
//
// The built-in list ships without addresses; the user defaults "rssURL" and
// "newsSourceURL" give the first source's feed and page. Without an http(s)
// feed address nothing is asked (one log line). The answer is read on the
// service's worker; the parser's callbacks (started, each item, finished or
// failed) run on the main thread. A feed that breaks off after some items
// delivers those items and then fails.
//
// A finished parse appends a headline per item to the first source's "info"
// ({"title", "URL": the item's guid or id, "type": "headline", "pubDate":
// "MMM dd"}); a failed one with no item appends the headline "Error getting
// news", after some items shows the alert "Parsing Incomplete" and adds none.
// Either ending posts "refreshRSS". Main thread only, but for the worker.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/OVNewsFeedParser.h"
#include "online/OVUrlServices.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Geometry.h"

// What the feed posts, declared here as its own part of the notification
// vocabulary (core/OVNotificationName.h); its row of OVOnlineFeeds lists them.
namespace OVNotificationName {
// The feed's parse ended, well or not, on the main thread.
inline constexpr char refreshRSS[] = "refreshRSS";
}  // namespace OVNotificationName

class OVAllNewsSources final : public OVUrlServices {
 public:
  static constexpr char kSourceList[] = "tickerdataVaverUvi";
  static constexpr char kFeedKey[] = "rssURL";
  static constexpr char kPageKey[] = "newsSourceURL";
  static constexpr double kTimeoutSeconds = 30;

  // The one model, made (and its feed asked for) on the first call.
  static OVAllNewsSources& getObject();
  static bool exists();
  static void resetForTesting();
  // Tests: the source list the next model reads (empty: the built-in one).
  static void setSourceListPathForTesting(const std::string& path);

  explicit OVAllNewsSources(const std::string& sourceListPath);
  ~OVAllNewsSources() override;

  // Sources in file order, items in list order, indexes from 0.
  int numberOfSources() const;  // -1 without a list
  std::optional<std::string> newsSourceForNewsSourceID(int source) const;
  std::optional<std::string> newsSourceLinkURLFromMSourceID(int source) const;
  int numberOfItemsForSourceID(int source) const;  // -1 without a list
  int totalNumberOfItems() const;
  const ov::Dict* newsItemFromSourceID(int source, int item) const;
  std::optional<std::string> titleForItemFromSourceID(int source, int item) const;
  std::optional<std::string> typeForItemFromSourceID(int source, int item) const;
  // The item at a running index over every source's items (source 0's first).
  const ov::Dict* objectAtIndex(int index) const;
  ov::kit::Bitmap::Ptr getSeperator() const;
  ov::kit::Color backgroundColor() const { return ov::kit::Color::clear(); }
  int getError() const { return m_Error; }
  // The feed address asked for ("" when none was).
  const std::string& feedAddress() const { return m_FeedAddress; }

  // The parser's callbacks (main thread).
  void parserDidStart() {}
  void didParseFeedItem(const OVFeedItem* item);
  void parserDidFinish();
  void parserDidFailWithError(const std::string& error);

  void connectionDidFinishLoading(const ov::UrlResult& result) override;

 private:
  ov::Dict* source(int index);
  const ov::Dict* source(int index) const;
  ov::Array& firstSourceItems();

  std::optional<ov::Array> m_SourceArray;
  std::vector<OVFeedItem> m_ParsedItems;
  int m_Error = 0;
  std::string m_FeedAddress;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
