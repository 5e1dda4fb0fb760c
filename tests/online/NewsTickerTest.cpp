// The news ticker: the feed reader (RSS 2.0, Atom, dates, feeds that break
// off or are no feed), the model on a loopback feed (20 items, Atom, a body
// cut after two items, not XML, a refused status; off and empty source
// lists ask nothing), and the strip (headers and at most 15 headlines, the
// date suffix, the shared bold font, the endless scroll at 40 points a second
// without allocating, taps).

#include <cmath>
#include <fstream>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "online/OVAllNewsSources.h"
#include "online/OVTickerItemView.h"
#include "online/OVTickerView.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Application.h"
#include "support/AllocationCounter.h"
#include "support/LogCapture.h"

namespace {

using onlinetest::OnlineTest;

// 2026-03-07 12:00:00 UTC and the days after it.
constexpr double kMarch7Noon = 1772884800;

// An RSS 2.0 channel of `count` items, "Headline i" with guid "urn:news:i",
// dated March 7 + i at noon GMT; item 2 has no date.
std::string rss(int count) {
  // The list starts with Saturday because March 7, 2026 is one. Item 8 gives "Sun, 15 Mar". The
  // day runs from 7 to 26, and weekday and day agree for the first 20 items.
  static const char* kDays[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
  std::string xml =
      "<?xml version='1.0'?><rss version='2.0'><channel><title>Sky news</title><link>https://news.test/</link>";
  for (int i = 0; i < count; ++i) {
    // Link and guid differ on purpose, so that a test can tell which of the two the reader took as
    // the identifier.
    xml += "<item><title>Headline " + std::to_string(i) + "</title><link>https://news.test/" + std::to_string(i) +
           "</link><guid isPermaLink='false'>urn:news:" + std::to_string(i) + "</guid>";
    if (i != 2)
      xml += "<pubDate>" + std::string(kDays[i % 7]) + ", " + std::to_string(7 + i % 20) +
             " Mar 2026 12:00:00 GMT</pubDate>";
    xml += "</item>";
  }
  return xml + "</channel></rss>";
}

// The first title is escaped twice: reading the XML leaves "Saturn &amp; <b>rings</b>", and
// reading that as HTML leaves "Saturn & rings". Its entry has both dates and a nested source with
// a title, id and date of its own, which must not replace the entry's. The second entry has just
// an updated date, with half a second.
const char* kAtom =
    "<?xml version='1.0' encoding='utf-8'?><feed xmlns='http://www.w3.org/2005/Atom'><title>Feed</title>"
    "<id>urn:feed</id><updated>2026-03-09T00:00:00Z</updated>"
    "<entry><title type='html'>Saturn &amp;amp; &lt;b&gt;rings&lt;/b&gt;</title><id>urn:a:1</id>"
    "<updated>2026-03-09T08:00:00+02:00</updated><published>2026-03-08T23:30:00-01:00</published>"
    "<source><title>Other</title><id>urn:other</id><updated>2020-01-01T00:00:00Z</updated></source></entry>"
    "<entry><title>Comet</title><id>urn:a:2</id><updated>2026-03-07T12:00:00.5Z</updated></entry>"
    "</feed>";

// A source list of the given sources (each a dictionary) in a file of its own.
std::string writeSources(const ov::Array& sources) {
  // The process number keeps test programs running side by side apart. Within one process each
  // call overwrites the same file, so a list must be read before the next one is written.
  const std::string path = ::testing::TempDir() + "tickerdata-" + std::to_string(::getpid()) + ".plist";
  EXPECT_TRUE(ov::PropertyList::writeFile(path, ov::Value(sources), ov::PropertyList::Format::Xml));
  return path;
}

ov::Dict source(const std::string& name, const std::string& feed, const std::string& page, ov::Array info = {}) {
  return ov::Dict{{"newssource", name}, {"rssURL", feed}, {"URL", page}, {"info", std::move(info)}};
}

// A headline without a title shows as "-", so it still takes its place in the comparison. A count
// of -1, which the model gives when it has no list, yields an empty result.
std::vector<std::string> titles(const OVAllNewsSources& news, int s) {
  std::vector<std::string> out;
  for (int j = 0; j < news.numberOfItemsForSourceID(s); ++j)
    out.push_back(news.titleForItemFromSourceID(s, j).value_or("-"));
  return out;
}

std::vector<std::string> titles(const OVFeedParse& parse) {
  std::vector<std::string> out;
  for (const OVFeedItem& item : parse.items) out.push_back(item.title.value_or("-"));
  return out;
}

// The fixture joins the loopback server and clock of its base class with the shared news model,
// which reads its source list when it is made. Tests therefore set the list's path first and ask
// for the model, or build a ticker, afterwards.
class NewsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The entries share one font, so it is dropped to let each test make it anew.
    OVTickerItemView::resetFontForTesting();
  }
  void TearDown() override {
    // The model, its list path and the running animations are shared by the whole process. They
    // are cleared before the base class takes down the surroundings they were used in.
    OVAllNewsSources::resetForTesting();
    OVAllNewsSources::setSourceListPathForTesting("");
    ov::kit::Animator::shared().resetForTesting();
    OnlineTest::TearDown();
  }
  // Makes the model over these sources and turns the loop until its parse ends.
  OVAllNewsSources& makeAndWait(const ov::Array& sources) {
    OVAllNewsSources::setSourceListPathForTesting(writeSources(sources));
    OVAllNewsSources& news = OVAllNewsSources::getObject();
    // The wait looks at notifications gathered so far. A test that calls this more than once must
    // clear m_Posted in between, or an earlier parse would end the wait at once.
    EXPECT_TRUE(waitFor([this] { return posted("refreshRSS"); }));
    return news;
  }
};

}  // namespace

// ------------------------------------------------------------ reader

TEST(NewsFeedReader, ReadsItemsOfRssAndAtomAndWhatCameBeforeABreak) {
  const std::string twenty = rss(20), three = rss(3);
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::vector<std::string> titles;
  };
  // For the cut feed, the search starts at the guid of item 1 and finds the next "<item>", the
  // start of item 2. The text is kept up to there and an unfinished item is added, so two whole
  // items come before the break. An empty channel is still a feed, while a page with an item in it
  // is not.
  const Case cases[] = {
      {"rss", rss(3), true, {"Headline 0", "Headline 1", "Headline 2"}},
      // The entry's own title (HTML made text), not its source's.
      {"atom", kAtom, true, {"Saturn & rings", "Comet"}},
      {"rdf",
       "<rdf:RDF xmlns:rdf='r' xmlns:dc='d'><channel><title>c</title></channel><item><title>R</title>"
       "<dc:date>2026-03-07</dc:date></item></rdf:RDF>",
       true,
       {"R"}},
      // Cut inside the third item: the two whole ones, then the failure.
      {"cut after two",
       three.substr(0, three.find("<item>", three.find("urn:news:1"))) + "<item><title>Headl",
       false,
       {"Headline 0", "Headline 1"}},
      {"not XML", "Service temporarily unavailable", false, {}},
      {"JSON", "{\"items\": [{\"title\": \"x\"}]}", false, {}},
      {"XML, no feed", "<html><body><item><title>x</title></item></body></html>", false, {}},
      {"empty channel", "<rss><channel/></rss>", true, {}},
  };
  for (const Case& c : cases) {
    const OVFeedParse p = OVNewsFeedParser::parse(c.body.data(), c.body.size());
    EXPECT_EQ(p.ok, c.ok) << c.name;
    // An error text is present exactly when the parse failed, so either can be used to tell.
    EXPECT_EQ(p.error.empty(), c.ok) << c.name;
    // The items are compared for failed feeds too, because the parser keeps what it read before
    // the break.
    EXPECT_EQ(titles(p), c.titles) << c.name;
  }

  // Identifiers and dates: the guid / id, the published date before the updated one.
  const OVFeedParse r = OVNewsFeedParser::parse(twenty.data(), twenty.size());
  ASSERT_EQ(r.items.size(), 20u);
  EXPECT_EQ(r.items[1].identifier, "urn:news:1");
  // Item 1 is dated March 8 at noon, one day of 86400 seconds after item 0.
  EXPECT_EQ(r.items[1].date, kMarch7Noon + 86400);
  EXPECT_FALSE(r.items[2].date.has_value());
  const OVFeedParse a = OVNewsFeedParser::parse(kAtom, std::strlen(kAtom));
  ASSERT_EQ(a.items.size(), 2u);
  EXPECT_EQ(a.items[0].identifier, "urn:a:1");
  // The updated date of this entry would be 06:00 UTC on the same day, so the expected half past
  // midnight shows that the published one was taken.
  EXPECT_EQ(a.items[0].date, kMarch7Noon + 86400 + 12.5 * 3600) << "2026-03-08T23:30-01:00 = 03-09 00:30 UTC";
  // With no published date the updated one serves, and its fraction of a second is kept.
  EXPECT_EQ(a.items[1].date, kMarch7Noon + 0.5);
}

TEST(NewsFeedReader, ReadsRfc822AndRfc3339DatesAndRefusesOthers) {
  struct Case {
    const char* text;
    bool rfc822;
    std::optional<double> value;
  };
  const double noon = kMarch7Noon;
  // Each accepted form but the bare date names the same noon: 07:00 EST is five hours behind UTC,
  // 14:30 at +0230 is two and a half ahead. A bare date means midnight UTC, twelve hours earlier.
  // Unknown zones, impossible days, hours or months, and an offset without minutes give no value
  // rather than a guess.
  const Case cases[] = {
      {"Sat, 07 Mar 2026 12:00:00 GMT", true, noon},
      {"7 Mar 2026 12:00 +0000", true, noon},
      {"Sat, 07 Mar 2026 07:00:00 EST", true, noon},
      {"Sat, 07 Mar 2026 14:30:00 +0230", true, noon},
      {"  Sat,  7 mar 26 12:00:00 Z ", true, noon},  // two-digit year, spaces, any case
      {"Sat, 07 Mar 2026 12:00:00 XYZ", true, std::nullopt},
      {"Sat, 31 Feb 2026 12:00:00 GMT", true, std::nullopt},
      {"Sat, 07 Mar 2026 25:00:00 GMT", true, std::nullopt},
      {"07 Mars 2026 12:00:00 GMT", true, std::nullopt},
      {"2026-03-07T12:00:00Z", true, std::nullopt},
      {"2026-03-07T12:00:00Z", false, noon},
      {"2026-03-07t13:00:00.000+01:00", false, noon},
      {"2026-03-07T12:00:00", false, std::nullopt},  // no zone
      {"2026-03-07", false, noon - 12 * 3600},
      {"2026-13-07T12:00:00Z", false, std::nullopt},
      {"2026-03-07T12:00:00+01", false, std::nullopt},
      {"Sat, 07 Mar 2026 12:00:00 GMT", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Some texts appear under both readers, since each must refuse the other's format.
    const auto v = c.rfc822 ? OVNewsFeedParser::parseRfc822Date(c.text) : OVNewsFeedParser::parseRfc3339Date(c.text);
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// ------------------------------------------------------------ model on a loopback feed

TEST_F(NewsTest, TheFeedsEndingsOnALoopbackServer) {
  const std::string three = rss(3);
  // The same cut as in the reader test: items 0 and 1 are whole, and the text ends inside the
  // title of the third.
  const std::string cut = three.substr(0, three.find("<item>", three.find("urn:news:1"))) + "<item><title>Headl";
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::vector<std::string> info;  // the first source's headlines after the parse
    int error;
    size_t readBeforeFailure;  // items delivered before a failure (-1: none logged)
  };
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("Headline " + std::to_string(i));
  // A failure after some items leaves the source without headlines, while one before the first
  // item puts a single error headline there. The refused case has a well-formed body, so it is the
  // status 403 that makes it fail.
  const Case cases[] = {
      {"rss20", rss(20), 200, twenty, 0, 0},
      {"atom", kAtom, 200, {"Saturn & rings", "Comet"}, 0, 0},
      // Items came before the break: the alert, and none of them is shown.
      {"cut", cut, 200, {}, 1, 2},
      {"notxml", "<<< no feed here", 200, {"Error getting news"}, 1, 0},
      {"refused", "<rss><channel><item><title>x</title></item></channel></rss>", 403, {"Error getting news"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own path, so the request count below is for that case alone.
    const std::string path = std::string("/") + c.name + ".xml";
    web.serve(path, c.body, c.status);
    OVAllNewsSources::resetForTesting();
    // The previous case has posted "refreshRSS" already, and left in place it would end the next
    // wait before the new feed was read.
    m_Posted.clear();
    // The capture starts before the model is made, because the model begins its work on creation.
    ovtest::LogCapture log;
    OVAllNewsSources& news = makeAndWait({source("Sky news", web.url(path), "https://news.test/")});
    EXPECT_EQ(news.feedAddress(), web.url(path));
    EXPECT_EQ(titles(news, 0), c.info);
    EXPECT_EQ(news.getError(), c.error);
    // A failed feed is asked for once as well and not tried again.
    EXPECT_EQ(web.count(path), 1u);
    EXPECT_EQ(web.requests().back().userAgent, "OV_USERAGENT");
    // The line sought holds the count, such as "(2 items read before)" for the cut feed. It must
    // appear for a failure and be absent after a success.
    bool logged = false;
    for (const std::string& line : log.lines())
      logged |= line.find("(" + std::to_string(c.readBeforeFailure) + " items read before)") != std::string::npos;
    EXPECT_EQ(logged, c.error != 0) << "the failure and how many items came first";
  }
  // The parsed headline records.
  const ov::Dict* h = OVAllNewsSources::getObject().newsItemFromSourceID(0, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*ov::find(*h, "type"), ov::Value("headline"));
  EXPECT_EQ(ov::find(*h, "pubDate"), nullptr) << "the error headline has no date";
}

TEST_F(NewsTest, HeadlinesCarryTheItemsIdentifierAndDayAndAreAppendedOnce) {
  web.serve("/feed.xml", rss(3));
  // The first source has no "info" at all: one is made. The second keeps its own.
  ov::Dict first{{"newssource", "Sky news"}, {"rssURL", web.url("/feed.xml")}, {"URL", "https://news.test/"}};
  // This entry has the type "newssource", unlike the headlines made from a feed, and shows that a
  // source's own entries survive the parse.
  ov::Array kept{ov::Dict{{"title", "Kept"}, {"type", "newssource"}}};
  OVAllNewsSources& news = makeAndWait({first, source("Club", web.url("/other.xml"), "", kept)});
  // The second source has a feed address too, but just the first one is asked.
  EXPECT_EQ(web.requests().size(), 1u) << "only the first source's feed";
  ASSERT_EQ(titles(news, 0), (std::vector<std::string>{"Headline 0", "Headline 1", "Headline 2"}));
  const ov::Dict& h0 = *news.newsItemFromSourceID(0, 0);
  EXPECT_EQ(ov::getString(h0, "URL"), "urn:news:0") << "the guid, not the link";
  // The stored day is text already formatted, "%b %d", and not a number. It is compared through
  // the same formatter.
  EXPECT_EQ(ov::getString(h0, "pubDate"), ov::DateTime::format(kMarch7Noon, "%b %d"));
  EXPECT_EQ(ov::find(*news.newsItemFromSourceID(0, 2), "pubDate"), nullptr) << "no date, no day";
  EXPECT_EQ(titles(news, 1), std::vector<std::string>{"Kept"});

  // A second ending appends nothing again.
  news.parserDidFinish();
  // Ending the parse again leaves 3 items and not 6, so the call may be repeated without harm to
  // the list.
  EXPECT_EQ(news.numberOfItemsForSourceID(0), 3);
  // The running index runs through the sources in order.
  EXPECT_EQ(news.totalNumberOfItems(), 4);
  // The first source holds the indexes 0 to 2, so 3 is the first entry of the second. Indexes
  // before 0 or from 4 on give null.
  EXPECT_EQ(ov::getString(*news.objectAtIndex(3), "title"), "Kept");
  EXPECT_EQ(news.objectAtIndex(4), nullptr);
  EXPECT_EQ(news.objectAtIndex(-1), nullptr);
  // There are two sources, 0 and 1, so 2 is the first number outside and gives null here and no
  // value below.
  EXPECT_EQ(news.newsItemFromSourceID(2, 0), nullptr);
  EXPECT_EQ(news.newsSourceLinkURLFromMSourceID(2), std::nullopt);
}

TEST_F(NewsTest, NoListAnEmptyListOrNoAddressAsksForNothing) {
  // The feed is really served, so a request made by mistake would reach the server and be counted
  // at the end.
  web.serve("/feed.xml", rss(3));
  struct Case {
    const char* name;
    std::optional<ov::Array> sources;  // nothing: no file
    std::string userDefault;
    int sourceCount;
  };
  // The empty list comes with a usable feed address in the user defaults, which shows that an
  // address without a source starts nothing. A count of -1 stands for a list that could not be
  // read, 0 for one that was read and is empty.
  const Case cases[] = {
      {"no list", std::nullopt, "", -1},
      {"empty list", ov::Array{}, web.url("/feed.xml"), 0},
      {"no address", ov::Array{source("Sky news", "", "")}, "", 1},
      {"not a web address", ov::Array{source("Sky news", "file:///etc/passwd", "")}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OVAllNewsSources::resetForTesting();
    // The default is written for each case, even when blank, so that the address of an earlier
    // case does not carry over.
    ov::UserDefaults::standard().set(OVAllNewsSources::kFeedKey, c.userDefault);
    OVAllNewsSources::setSourceListPathForTesting(c.sources ? writeSources(*c.sources)
                                                            : ::testing::TempDir() + "no-such-list.plist");
    ovtest::LogCapture log;
    OVAllNewsSources& news = OVAllNewsSources::getObject();
    // The loop is given time to run, so that a request or a notification would have come by now.
    settle();
    EXPECT_EQ(news.numberOfSources(), c.sourceCount);
    // Without a list the item count is -1 as well. With an empty one, asking for source 0 gives 0.
    EXPECT_EQ(news.numberOfItemsForSourceID(0), c.sourceCount < 0 ? -1 : 0);
    EXPECT_EQ(news.totalNumberOfItems(), 0);
    EXPECT_TRUE(news.feedAddress().empty());
    const auto said = std::count_if(log.lines().begin(), log.lines().end(),
                                    [](const std::string& l) { return l.find("news") != std::string::npos; });
    EXPECT_EQ(said, 1) << "one line says why";
  }
  // Checked once after the loop, this covers all four cases, since neither list was cleared
  // between them.
  EXPECT_TRUE(web.requests().empty());
  EXPECT_FALSE(posted("refreshRSS"));

  // The user defaults give the feed and the page of a list shipped without them.
  OVAllNewsSources::resetForTesting();
  // The defaults must be set before the model is made, because it picks its addresses then.
  ov::UserDefaults::standard().set(OVAllNewsSources::kFeedKey, web.url("/feed.xml"));
  ov::UserDefaults::standard().set(OVAllNewsSources::kPageKey, "https://news.test/page");
  OVAllNewsSources& news = makeAndWait({source("News", "", "")});
  EXPECT_EQ(news.numberOfItemsForSourceID(0), 3);
  EXPECT_EQ(news.newsSourceLinkURLFromMSourceID(0), "https://news.test/page");
}

TEST(NewsSourceList, TheBuiltInListShipsWithoutAddresses) {
  const auto list = ov::PropertyList::readFile(ov::Paths::resourcePath(OVAllNewsSources::kSourceList, "plist"));
  // The assertion guards the next line, which takes the first element of the list.
  ASSERT_TRUE(list && list->isArray() && !list->array()->empty());
  const ov::Dict& first = *list->array()->front().dict();
  EXPECT_EQ(ov::getString(first, "rssURL"), "");
  EXPECT_EQ(ov::getString(first, "URL"), "");
  // The test also makes sure that this picture can be loaded from the resources.
  EXPECT_NE(ov::kit::Bitmap::named("purpleArrow.png"), nullptr);
}

// ------------------------------------------------------------ the strip

namespace {

// The pointers belong to the scroll view and hold while its entries are not rebuilt. The order is
// that of the subviews, which the tests rely on when they count from the first header. A view of
// another type would give null.
std::vector<OVTickerItemView*> entries(const OVTickerView& ticker) {
  std::vector<OVTickerItemView*> out;
  for (const auto& v : ticker.scrollView()->subviews()) out.push_back(dynamic_cast<OVTickerItemView*>(v.get()));
  return out;
}

}  // namespace

TEST_F(NewsTest, TheStripShowsEachHeaderAndAtMostFifteenHeadlinesInBold) {
  web.serve("/feed.xml", rss(20));
  ov::Array kept{ov::Dict{{"title", "Kept"}, {"type", "newssource"}}};
  OVAllNewsSources::setSourceListPathForTesting(
      writeSources({source("Sky news", web.url("/feed.xml"), "https://news.test/a b"), source("Club", "", "", kept)}));
  // Making the ticker is enough to start the model and its request. The entries come later, when
  // the loop has turned and the feed has been read.
  auto ticker = std::make_shared<OVTickerView>(ov::kit::Rect{-10, -2, 400, 25});
  EXPECT_TRUE(ticker->scrollView()->subviews().empty()) << "nothing before the answer";
  EXPECT_FALSE(
      ov::kit::Animator::shared().isAnimating(*ticker->scrollView(), ov::kit::Animator::Property::BoundsOrigin));
  // Becoming active before the first build starts nothing (no content width).
  ov::NotificationCenter::defaultCenter().post(ov::kit::Application::didBecomeActiveNotification);
  EXPECT_FALSE(
      ov::kit::Animator::shared().isAnimating(*ticker->scrollView(), ov::kit::Animator::Property::BoundsOrigin));
  ASSERT_TRUE(waitFor([&] { return !ticker->scrollView()->subviews().empty(); }));

  const auto e = entries(*ticker);
  // The limit of 15 applies to the strip and not to the model, which holds all 20 items. The
  // headlines stand at 1 to 15, the second header at 16 and the kept entry at 17.
  ASSERT_EQ(e.size(), 1u + 15u + 1u + 1u) << "header, 15 of 20, header, the kept one";
  EXPECT_EQ(e[0]->title(), "Sky news");
  EXPECT_EQ(e[0]->url(), std::nullopt);
  EXPECT_EQ(e[1]->title(), "Headline 0 (" + ov::DateTime::format(kMarch7Noon, "%b %d") + ")");
  EXPECT_EQ(e[1]->url(), "urn:news:0");
  EXPECT_EQ(e[3]->title(), "Headline 2") << "no date, no suffix";
  // Just the beginning is compared because the date in brackets follows.
  EXPECT_EQ(e[15]->title().rfind("Headline 14", 0), 0u);
  EXPECT_EQ(e[16]->title(), "Club");
  EXPECT_EQ(e[17]->title(), "Kept");
  // Colours: headers and "newssource" items 37, headlines 36.
  const auto colour = [](int id) { return OVThemeManager::toKit(*OVPrefs::getObject().getColor(id)); };
  EXPECT_EQ(e[0]->color(), colour(37));
  EXPECT_EQ(e[1]->color(), colour(36));
  // This entry is no header but has the type "newssource", and it is the type that gives it the
  // header's colour.
  EXPECT_EQ(e[17]->color(), colour(37));
  // Every entry in the one bold font; whole-point places 30 apart.
  EXPECT_TRUE(OVTickerItemView::font().bold);
  // The place is cut to a whole point after each entry. An entry at 0 that is 100.6 wide puts the
  // next at 130, not 130.6, and the cut is carried along the strip.
  int x = 0;
  for (const OVTickerItemView* entry : e) {
    EXPECT_EQ(entry->frame().x, static_cast<float>(x)) << entry->title();
    EXPECT_EQ(entry->frame().y, 4);
    // Each entry is as wide as its text on one line plus 28 points. The text is measured again
    // here, so a change of font or margin shows up.
    EXPECT_FLOAT_EQ(entry->frame().width,
                    ov::kit::measureText(entry->title(), ov::kit::Font::boldSystem(15), 0, 1, false).width + 28);
    x = static_cast<int>(x + entry->frame().width + 30);
  }
  // The content is longer than its entries by the strip's own 400 points and another 100.
  EXPECT_EQ(ticker->scrollView()->contentSize().width, 400 + x + 100);
}

TEST_F(NewsTest, TheStripScrollsAtFortyPointsASecondWithoutAllocating) {
  web.serve("/feed.xml", rss(3));
  OVAllNewsSources::setSourceListPathForTesting(writeSources({source("Sky news", web.url("/feed.xml"), "")}));
  auto ticker = std::make_shared<OVTickerView>(ov::kit::Rect{-10, -2, 400, 25});
  ov::kit::ScrollView& strip = *ticker->scrollView();
  ASSERT_TRUE(waitFor([&] { return !strip.subviews().empty(); }));
  // The width is known only once the entries are there, so it is read after the wait. The length
  // of a run follows from it.
  const float w = strip.contentSize().width;
  const double run = w / 40;
  const double started = m_Clock->monotonic();
  // The time is counted from the start and not from the last call, so calls must be given rising
  // values. The place is read from the presented bounds, which follow the animation as it runs.
  auto shownAfter = [&](double seconds) {
    m_Clock->advance(seconds - (m_Clock->monotonic() - started));
    ov::kit::Animator::shared().tick();
    return strip.presentedBounds().x;
  };
  // Each run goes from 0 to the content's end less the strip's width in
  // width / 40 seconds, then again from 0.
  const double speed = 40 * (w - 400) / w;
  EXPECT_NEAR(shownAfter(1), speed, 0.5);
  EXPECT_NEAR(shownAfter(2.5), 2.5 * speed, 0.5);
  // One second into the second run the place is the same as after the first second, so the scroll
  // starts over without a pause.
  EXPECT_NEAR(shownAfter(run + 1), speed, 0.5);
  for (int frame = 0; frame < 2; ++frame) {  // the loop settles first
    m_Clock->advance(1.0 / 60);
    ov::RunLoop::main().runOnce();
  }
  {
    // The counter watches its own block, so the two frames before it and the checks after it are
    // left out.
    ovtest::AllocationCounter allocations;
    // 120 frames at 60 a second make two seconds of scrolling, run through the main loop as in the
    // program and not by a direct tick.
    for (int frame = 0; frame < 120; ++frame) {
      m_Clock->advance(1.0 / 60);
      ov::RunLoop::main().runOnce();
    }
    EXPECT_EQ(allocations.count(), 0) << "scrolling allocates nothing per frame";
  }
  // Resigning active stops it where it stands; becoming active starts again at 0.
  auto& center = ov::NotificationCenter::defaultCenter();
  center.post(ov::kit::Application::willResignActiveNotification);
  const float stopped = strip.presentedBounds().x;
  // This moment lies about seven seconds after the last frame, so a strip still moving would have
  // gone far beyond the tolerance.
  EXPECT_NEAR(shownAfter(run + 10), stopped, 0.01);
  center.post(ov::kit::Application::didBecomeActiveNotification);
  // The clock is moved directly here, since shownAfter counts from the first start and the scroll
  // has just begun anew.
  m_Clock->advance(0.5);
  ov::kit::Animator::shared().tick();
  EXPECT_NEAR(strip.presentedBounds().x, 0.5 * speed, 0.5);
}

TEST_F(NewsTest, ATapOpensTheFirstSourcesPageUnlessTheFeedFailed) {
  web.serve("/feed.xml", rss(1));
  web.serve("/broken.xml", "nothing", 500);
  // The two notifications are kept apart by name: one tells which entry was tapped, the other asks
  // for a page to be opened.
  std::vector<ov::Dict> selected, shown;
  ov::ObserverToken watch;
  watch.observe({OVNotificationName::newsItemSelected, OVNotificationName::showURL}, [&](const ov::Notification& n) {
    (n.name == OVNotificationName::showURL ? shown : selected).push_back(n.info());
  });
  for (const char* feed : {"/feed.xml", "/broken.xml"}) {
    SCOPED_TRACE(feed);
    // The model is made anew for each feed, or the second ticker would show the headlines of the
    // first.
    OVAllNewsSources::resetForTesting();
    selected.clear(), shown.clear();
    // The address holds a bare blank, a fragment and an escape that is already there, to show how
    // each is treated on the way to the notification.
    OVAllNewsSources::setSourceListPathForTesting(
        writeSources({source("Sky news", web.url(feed), "https://news.test/a b#c%20d")}));
    auto ticker = std::make_shared<OVTickerView>(ov::kit::Rect{-10, -2, 400, 25});
    // Two entries come either way: the header with its one headline, or the header with the error
    // headline.
    ASSERT_TRUE(waitFor([&] { return ticker->scrollView()->subviews().size() == 2; }));
    const auto e = entries(*ticker);
    // The actions are sent straight to the entry, so the test does not depend on where the moving
    // strip has taken it.
    e[0]->sendActions(ov::kit::ControlEvent::TouchUpInside);  // the header
    e[1]->sendActions(ov::kit::ControlEvent::TouchUpInside);  // a headline (or the error headline)
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(ov::getString(selected[0], "newsfeedTitle"), "Sky news");
    EXPECT_EQ(ov::find(selected[0], "URL"), nullptr) << "a header has no link";
    if (std::string(feed) == "/feed.xml") {
      EXPECT_EQ(ov::getString(selected[1], "URL"), "urn:news:0");
      // Whichever entry: the first source's page, its blank encoded, its
      // fragment and escape kept.
      ASSERT_EQ(shown.size(), 2u);
      // The blank becomes "%20", while the "%20" already there stays as it is and does not turn
      // into "%2520".
      EXPECT_EQ(ov::getString(shown[0], "URL"), "https://news.test/a%20b#c%20d");
      EXPECT_EQ(shown[1], shown[0]);
    } else {
      // A tap on the error headline is still announced under its own title, and it is just the
      // opening of a page that is held back.
      EXPECT_EQ(ov::getString(selected[1], "newsfeedTitle"), "Error getting news");
      EXPECT_TRUE(shown.empty()) << "after a failed feed a tap opens nothing";
    }
  }
}
