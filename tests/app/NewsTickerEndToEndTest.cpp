// The news ticker in the whole program, headless, on a loopback feed: the
// host's showTicker puts the strip at the top of the screen, the feed's
// headlines scroll along it, a tap on one opens the source's page in the
// desktop's browser, and showTicker(false) takes it away.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include "ShellHarness.h"
#include "online/OVAllNewsSources.h"
#include "online/OVTickerItemView.h"
#include "online/OVTickerView.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackServer.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVEmptyViewController.h"

namespace {

constexpr int kTickerW = 640, kTickerH = 240;

std::string feed() {
  std::string xml = "<rss version='2.0'><channel><title>Sky news</title>";
  for (const char* title : {"Saturn at opposition", "A comet brightens", "Meteors tonight"})
    xml += std::string("<item><title>") + title + "</title><guid>urn:" + title +
           "</guid><pubDate>Sat, 07 Mar 2026 12:00:00 GMT</pubDate></item>";
  return xml + "</channel></rss>";
}

// Pixels of the headline colour (sky blue: blue well above red) in a band of rows.
int headlinePixels(const ov::Image& picture, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      if (p[2] > 150 && p[2] > p[0] + 60) ++n;
    }
  return n;
}

}  // namespace

TEST(NewsTickerEndToEnd, ShowTickerScrollsTheFeedsHeadlinesAndATapOpensThePage) {
  ovtest::LoopbackServer web;
  const std::string body = feed();
  web.serve("/news.xml", body, "application/rss+xml");
  std::vector<std::string> opened;
  ov::UrlOpener::setLauncherForTesting([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });

  ShellHarness shell(kTickerW, kTickerH);
  // The sky below the strip is compared with the one at start, so it is
  // drawn through its first second, every frame, to be at rest by then.
  shell.drawSettleFrames();
  ASSERT_TRUE(shell.start());
  EXPECT_FALSE(OVAllNewsSources::exists()) << "no ticker, no model, nothing asked";
  ov::UserDefaults::standard().set(OVAllNewsSources::kFeedKey, web.url("/news.xml"));
  ov::UserDefaults::standard().set(OVAllNewsSources::kPageKey, "https://news.test/sky");
  const ov::Image before = shell.picture();

  const auto& host = OVDisplayManager::getObject().getRootViewController();
  host->showTicker(true);
  ASSERT_TRUE(host->ticker());
  auto* ticker = dynamic_cast<OVTickerView*>(host->ticker()->view().get());
  ASSERT_NE(ticker, nullptr);
  ASSERT_TRUE(framesUntil(shell, [&] { return ticker->scrollView()->subviews().size() == 4; }))
      << "the header and three headlines";
  shell.frames(90);  // 1.5 s of scrolling
  const ov::Image shown = shell.picture();
  shown.savePNG(::testing::TempDir() + "orvane-news-ticker.png");
  EXPECT_GT(headlinePixels(shown, 0, 34), 150) << "headlines along the top";
  // Below the strip only the sky's own slow turn changes anything.
  const int skyBefore = headlinePixels(before, 40, kTickerH), skyNow = headlinePixels(shown, 40, kTickerH);
  EXPECT_LT(std::abs(skyNow - skyBefore), skyBefore / 50 + 50) << "and nowhere else";

  // It moves: a second later the band differs.
  shell.frames(60);
  const ov::Image later = shell.picture();
  int moved = 0;
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < kTickerW; ++x) moved += later.pixel(x, y)[2] != shown.pixel(x, y)[2];
  EXPECT_GT(moved, 100);

  // A click where the second headline is shown now opens the source's page.
  OVTickerItemView* headline = dynamic_cast<OVTickerItemView*>(ticker->scrollView()->subviews()[2].get());
  ASSERT_NE(headline, nullptr);
  const ov::kit::ScrollView& strip = *ticker->scrollView();
  const float shownX = ticker->frame().x + strip.frame().x + headline->frame().x - strip.presentedBounds().x;
  if (shownX + 40 < kTickerW && shownX + 40 > 0) {
    shell.click({shownX + 40, ticker->frame().y + strip.frame().y + headline->frame().y + 10});
    shell.frames(2);
    EXPECT_EQ(opened, std::vector<std::string>{"https://news.test/sky"});
  } else {
    ADD_FAILURE() << "the second headline is off the screen at x " << shownX;
  }

  host->showTicker(false);
  shell.frames(2);
  EXPECT_EQ(ticker->superview(), nullptr);
  const ov::Image gone = shell.picture();
  gone.savePNG(::testing::TempDir() + "orvane-news-ticker-gone.png");
  // The band holds the sky again: as many lit pixels as before the strip,
  // give or take the stars the sky's turn brought in meanwhile (how many
  // frames the loopback answer took depends on the machine's load).
  const int beforeBand = headlinePixels(before, 0, 34);
  EXPECT_LT(headlinePixels(gone, 0, 34), beforeBand + std::max(20, beforeBand / 10));
  ov::UrlOpener::setLauncherForTesting(nullptr);
}
