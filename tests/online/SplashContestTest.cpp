// The splash-art contest reader: the list (off without an address, read
// into entries, its first entry dated), the picture's address, the download
// kept only when it is a good JPEG within the cap (file first, then
// "contestUID"), and the status and picture of a running contest.

#include "online/OVSplashContest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "OnlineFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"

using namespace onlinetest;

namespace {

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string list(const std::string& entries) { return "<?xml version=\"1.0\"?><contests>" + entries + "</contests>"; }

std::string entry(int uid, const std::string& url,
                  const std::string& when = R"(day="21" month="6" year="2026" hour="22" min="5")") {
  return "<splashcontest uid=\"" + std::to_string(uid) + "\" duration=\"7\" url=\"" + url + "\" " + when + "/>";
}

class SplashContestTest : public OnlineTest {
 protected:
  void TearDown() override {
    OVSplashContest::resetForTesting();
    OnlineTest::TearDown();
  }
  static bool hasUID() { return ov::UserDefaults::standard().getInt(OVSplashContest::kUIDKey, -1) != -1; }
  static bool hasFile() { return std::filesystem::exists(OVSplashContest::artPath()); }
};

}  // namespace

TEST_F(SplashContestTest, TheListIsAskedForOnlyWhenItsAddressIsSetAndReadIntoEntries) {
  {
    ovtest::LogCapture log;
    OVSplashContest contest;
    EXPECT_FALSE(contest.getData());
    EXPECT_FALSE(contest.getData());
    EXPECT_TRUE(web.requests().empty());
    size_t said = 0;
    for (const auto& line : log.lines()) said += line.find("\"splashContestList\"") != std::string::npos;
    EXPECT_EQ(said, 1u) << "one log line";
  }
  web.serve("/contest.xml", list(entry(12, "art.example.org/12.jpg") + entry(11, "art.example.org/11.jpg")));
  ov::UserDefaults::standard().set(OVSplashContest::kListKey, web.url("/contest.xml"));
  OVSplashContest contest;
  ASSERT_TRUE(contest.getData());
  contest.drain();
  ASSERT_EQ(contest.entryCount(), 2u);
  const ov::Dict first = *contest.getDict(0);
  EXPECT_EQ(ov::getInt(first, "uid"), 12);
  EXPECT_EQ(ov::getInt(first, "duration"), 7);
  EXPECT_EQ(ov::getString(first, "url"), "art.example.org/12.jpg");
  ASSERT_NE(ov::find(first, "date"), nullptr);
  // 2026-06-21 22:05 UTC (TZ=UTC) with the seconds of now.
  const double date = ov::find(first, "date")->date()->seconds;
  EXPECT_EQ(static_cast<long>(date) / 60 * 60, 1782079500L);
  EXPECT_EQ(static_cast<long>(date) % 60, static_cast<long>(m_Clock->wallTime()) % 60);
  EXPECT_EQ(ov::find(*contest.getDict(1), "date"), nullptr) << "only the first entry is dated";
  EXPECT_FALSE(contest.getDict(2));
}

TEST_F(SplashContestTest, ListsAreReadWholeOrNotAtAll) {
  std::string many;
  for (int i = 0; i < 70; ++i) many += entry(i, "x/a.jpg");
  const struct {
    std::string xml;
    std::optional<size_t> entries;
    bool firstDated;
  } cases[] = {
      {list(entry(1, "x/a.jpg") + "<other uid=\"2\"/>"), 1, true},
      {list(R"(<splashcontest uid="one" duration="7"/>)" + entry(2, "x/b.jpg")), 1, true},  // a uid that is no number
      {list(R"(<splashcontest uid="3" duration="1.5"/>)"), 0, false},                       // nor a whole one
      {list(entry(4, "x/a.jpg", R"(day="32" month="13" year="2026" hour="0" min="0")")), 1, false},
      {list(entry(5, "x/a.jpg", R"(day="1" month="2")")), 1, false},  // no year, hour or minute
      {list(many), OVSplashContest::kMaxEntries, true},
      // A "date" attribute is no start: only the first entry is dated, from its own fields.
      {list(entry(6, "x/a.jpg", R"(date="2026")") + entry(7, "x/b.jpg", R"(date="2026")") +
            entry(8, "x/c.jpg", R"(day="1" month="2" year="2026" hour="3" min="4" date="x")")),
       3, false},
      {"<contests><splashcontest uid=\"1\" duration=\"1\"", std::nullopt, false},  // cut off
      {"not xml", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto entries = OVSplashContest::parseList(c.xml.data(), c.xml.size(), 1700000000);
    ASSERT_EQ(entries.has_value(), c.entries.has_value()) << c.xml;
    if (!entries) continue;
    EXPECT_EQ(entries->size(), *c.entries) << c.xml;
    for (size_t i = 0; i < entries->size(); ++i)
      EXPECT_EQ(ov::find((*entries)[i], "date") != nullptr, i == 0 && c.firstDated) << i << ": " << c.xml;
  }
}

TEST_F(SplashContestTest, ThePicturesAddressIsHttpsOrTheLoopback) {
  const struct {
    const char *url, *address;
  } cases[] = {
      {"art.example.org/12.jpg", "https://art.example.org/12.jpg"},
      {"https://art.example.org/12.jpg", "https://art.example.org/12.jpg"},
      {"http://127.0.0.1:8080/12.jpg", "http://127.0.0.1:8080/12.jpg"},
      {"http://art.example.org/12.jpg", ""},
      {"ftp://art.example.org/12.jpg", ""},
      {"file:///etc/passwd", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OVSplashContest::artAddress(c.url), c.address) << c.url;
}

TEST_F(SplashContestTest, OnlyAGoodJpegIsWrittenAndThenItsContestRemembered) {
  const std::vector<uint8_t> good = ovtest::encodeJPEG(64, 48);
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
  web.serve("/good.jpg", text(good), 200, "image/jpeg");
  web.serve("/missing.jpg", text(good), 404, "image/jpeg");
  web.serve("/picture.png", text(ovtest::encodePNG(64, 48)), 200, "image/png");
  web.serve("/huge.jpg", text(ovtest::encodeJPEG(OVSplashContest::kMaxSide + 1, 8)), 200, "image/jpeg");
  web.serve("/cut.jpg", text(cut), 200, "image/jpeg");
  const struct {
    std::string url;
    bool requested;
  } refused[] = {
      {"http://art.example.org/good.jpg", false},  // plain http off the loopback: nothing asked
      {web.url("/missing.jpg"), true},             // status 404
      {web.url("/picture.png"), true},             // not a JPEG
      {web.url("/huge.jpg"), true},                // over the cap
      {web.url("/cut.jpg"), true},                 // does not decode
  };
  OVSplashContest contest;
  int uid = 1;
  for (const auto& c : refused) {
    const size_t before = web.requests().size();
    contest.setEntriesForTesting({{{"uid", uid++}, {"duration", 7}, {"url", c.url}}});
    EXPECT_EQ(contest.fetchArt(), c.requested) << c.url;
    contest.drain();
    EXPECT_EQ(web.requests().size(), before + (c.requested ? 1 : 0)) << c.url;
    EXPECT_FALSE(hasFile()) << c.url;
    EXPECT_FALSE(hasUID()) << c.url;
  }

  contest.setEntriesForTesting({{{"uid", 12}, {"duration", 7}, {"url", web.url("/good.jpg")}}});
  ASSERT_TRUE(contest.fetchArt());
  contest.drain();
  EXPECT_EQ(ov::AtomicFile::read(OVSplashContest::artPath()), good);
  EXPECT_EQ(ov::UserDefaults::standard().getInt(OVSplashContest::kUIDKey, -1), 12);
  EXPECT_FALSE(contest.fetchArt()) << "this contest's picture is here";

  // A later contest whose picture is refused leaves the last good one.
  contest.setEntriesForTesting({{{"uid", 13}, {"duration", 7}, {"url", web.url("/picture.png")}}});
  ASSERT_TRUE(contest.fetchArt());
  contest.drain();
  EXPECT_EQ(ov::AtomicFile::read(OVSplashContest::artPath()), good);
  EXPECT_EQ(ov::UserDefaults::standard().getInt(OVSplashContest::kUIDKey, -1), 12);
}

TEST_F(SplashContestTest, ThePictureShowsOnlyWhileItsDownloadedContestRuns) {
  const std::vector<uint8_t> good = ovtest::encodeJPEG(64, 48);
  ASSERT_TRUE(ov::AtomicFile::write(OVSplashContest::artPath(), good.data(), good.size()));
  ov::UserDefaults::standard().set(OVSplashContest::kUIDKey, 12);
  const double now = m_Clock->wallTime();
  const struct {
    int uid;
    std::optional<double> startedAgo;  // seconds; none: no date
    int days;
    bool shown;
  } cases[] = {
      {12, 10, 7, true},     // running, downloaded
      {13, 10, 7, false},    // running, another contest's picture
      {12, 2000, 7, false},  // dated more than 1000 s ago
      {12, -60, 7, false},   // not started
      {12, 10, 0, false},    // already over
      {12, std::nullopt, 7, false},
  };
  OVSplashContest contest;
  EXPECT_FALSE(contest.getSplashStatus()) << "no entries";
  for (const auto& c : cases) {
    ov::Dict e{{"uid", c.uid}, {"duration", c.days}, {"url", "x/a.jpg"}};
    if (c.startedAgo) e["date"] = ov::Date{now - *c.startedAgo};
    contest.setEntriesForTesting({e});
    EXPECT_EQ(contest.getSplashStatus(), c.shown) << c.uid << " " << c.startedAgo.value_or(-1);
    EXPECT_EQ(contest.getImage() != nullptr, c.shown);
    EXPECT_EQ(ov::UserDefaults::standard().getInt(OVSplashContest::kUIDKey, -1), 12) << "the status writes nothing";
  }
}
