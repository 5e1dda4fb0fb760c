// The page view (litehtml over Cairo and Pango), the desktop opener and the
// page screen's link routing: bundled pages load in place, web and mail
// addresses go to the opener as one argument, everything else is refused.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HelpFixture.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsUI.h"
#include "online/OVHelpViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/kit/HtmlView.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"

namespace {

using Nav = ov::kit::HtmlView::Navigation;

std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "stars ";
  return s;
}

std::string fileURL(const std::string& path) { return "file://" + OVUtilsUI::percentEncodeFragment(path); }

// The page view's drawing (its document) into an image of the page's size.
struct Drawn {
  Drawn(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), width(w), height(h) {}
  // The destructor releases the surface, so a copy would release it a second time.
  Drawn(const Drawn&) = delete;
  ~Drawn() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
  int width, height;
  // Straight RGB of a pixel.
  std::array<int, 3> rgb(int x, int y) const {
    // Rows are found by the stride, in bytes, because cairo may pad them beyond width times 4. x
    // and y are not checked, so the caller keeps them inside the image.
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // An RGB24 pixel is one 32-bit word with the top byte unused: 0x0d1020 gives 13, 16 and 32.
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
  }
};
std::unique_ptr<Drawn> draw(ov::kit::HtmlView& view) {
  ov::kit::View& document = *view.subviews().front();
  const int w = static_cast<int>(document.width()), h = static_cast<int>(document.height());
  auto d = std::make_unique<Drawn>(w, h);
  cairo_t* cr = cairo_create(d->surface);
  // Magenta has no green, so unpainted pixels can pass neither colour count in the manual's test,
  // and they differ from its background as well.
  cairo_set_source_rgb(cr, 1, 0, 1);  // shows where the page paints nothing
  cairo_paint(cr);
  document.renderContent(cr);
  cairo_destroy(cr);
  // Cairo asks for a flush before the pixels are read directly, as rgb does.
  cairo_surface_flush(d->surface);
  return d;
}

}  // namespace

TEST(UrlOpener, HandsOnlyWebAndMailAddressesToTheOpener) {
  std::vector<std::vector<std::string>> launched;
  // The launcher writes to a local vector by reference, so it must not stay installed once the
  // test has returned; the end of the test replaces it.
  ov::UrlOpener::setLauncherForTesting([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  using R = ov::UrlOpener::Result;
  const struct {
    const char* url;
    R result;
  } cases[] = {
      {"https://example.org/a?b=c&d=e", R::Opened},
      {"HTTP://example.org", R::Opened},
      {"mailto:someone@example.org?subject=Hi%20there", R::Opened},
      {"http://", R::Refused},  // no host
      {"javascript:alert(1)", R::Refused},
      {"file:///etc/passwd", R::Refused},
      {"ftp://example.org/x", R::Refused},
      {"orvane://commandURL?ra=1", R::Refused},
      {"https://example.org/a b", R::Refused},  // a space would split nothing, but is not an address
      {"https://example.org/\n--help", R::Refused},
      {"--help", R::Refused},
      {"", R::Refused},
  };
  for (const auto& c : cases) {
    launched.clear();
    EXPECT_EQ(ov::UrlOpener::open(c.url), c.result) << c.url;
    if (c.result == R::Opened) {
      ASSERT_EQ(launched.size(), 1u) << c.url;
      // The address must arrive exactly as given, as a single argument after the program: HTTP
      // keeps its capitals and %20 stays encoded.
      EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_TRUE(launched.empty()) << c.url;
    }
  }
  ov::UrlOpener::setLauncherForTesting([](const std::vector<std::string>&) { return false; });
  // A launcher that returns false gives Missing, not Refused: the address passed the checks, but
  // nothing could be started for it.
  EXPECT_EQ(ov::UrlOpener::open("https://example.org"), R::Missing);
  ov::UrlOpener::setLauncherForTesting(nullptr);
}

TEST(HtmlView, ResolvesLinksAgainstThePagesFolder) {
  const struct {
    const char* href;
    const char* url;
  } cases[] = {
      {"https://example.org/x", "https://example.org/x"},
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"javascript:void(0)", "javascript:void(0)"},  // kept: the page screen refuses it
      {"sky_view.htm", "file:///res/help/sky_view.htm"},
      {"sky_view.htm#keys", "file:///res/help/sky_view.htm"},
      {"#top", ""},
      {"", ""},
      {"/abs/page.htm", "file:///abs/page.htm"},
  };
  // The folder comes without a trailing slash. Addresses with a scheme pass through unchanged, a
  // relative name is put under the folder and its fragment dropped, an absolute path ignores the
  // folder, and an anchor alone such as #top leaves nothing to load, hence the empty answer.
  for (const auto& c : cases) EXPECT_EQ(ov::kit::HtmlView::resolveLink(c.href, "/res/help"), c.url) << c.href;
}

class HtmlViewTest : public HelpTest {};

TEST_F(HtmlViewTest, LoadsAPageReportsTheStepsAndFindsItsLinks) {
  const std::string dir = ovtest::makeTempDir("page");
  const auto png = ovtest::encodePNG(40, 30, 90);
  HelpTest::writeFile(dir + "/pic.png", std::string(png.begin(), png.end()));
  HelpTest::writeFile(dir + "/page.htm",
                      "<html><head><title>Fixture</title><style>body{margin:0;font-size:16px}"
                      "a{display:block;height:40px}</style></head><body>"
                      "<a href=\"other.htm\">other</a><a href=\"https://example.org/\">web</a>"
                      "<img src=\"pic.png\"><img src=\"../pic.png\"><p>" +
                          words(200) + "end</p></body></html>");
  auto view = ov::kit::View::make<ov::kit::HtmlView>(ov::kit::Rect{0, 0, 1024, 600});
  std::vector<Nav> steps;
  std::vector<std::string> links;
  // Handlers and log capture are in place before loadFile, because the steps are complete and
  // compared as soon as that call returns.
  view->setNavigationHandler([&](Nav n) { steps.push_back(n); });
  view->setLinkHandler([&](const std::string& url) { links.push_back(url); });
  ovtest::LogCapture log(ov::LogLevel::Warning);
  ASSERT_TRUE(view->loadFile(dir + "/page.htm"));
  EXPECT_EQ(steps, (std::vector<Nav>{Nav::Started, Nav::Committed, Nav::Finished}));
  EXPECT_EQ(view->pageTitle(), "Fixture");
  // With no body margin and links laid out as blocks 40 high, the first link covers y 0 to 40 and
  // the second 40 to 80. So y 20 and 60 are their middles, and y 200 lies below both.
  EXPECT_EQ(view->linkAt({10, 20}), "file://" + dir + "/other.htm");
  EXPECT_EQ(view->linkAt({10, 60}), "https://example.org/");
  EXPECT_EQ(view->linkAt({10, 200}), "");
  view->tapAt({10, 60});
  EXPECT_EQ(links, (std::vector<std::string>{"https://example.org/"}));
  // The picture beside the page is read, the one above it is not.
  bool refused = false;
  for (const auto& line : log.lines()) refused |= line.find("../pic.png") != std::string::npos;
  EXPECT_TRUE(refused);
  // The text wraps: a narrow view lays out a taller page.
  const float wide = view->documentHeight();
  view->setFrame({0, 0, 200, 600});
  // Layout is forced here so that the height read next belongs to the width of 200 and not to
  // 1024.
  view->layoutIfNeeded();
  EXPECT_GT(view->documentHeight(), wide + 50);
  EXPECT_EQ(view->contentSize().height, view->documentHeight());

  steps.clear();
  EXPECT_FALSE(view->loadFile(dir + "/missing.htm"));
  EXPECT_EQ(steps, (std::vector<Nav>{Nav::Started, Nav::Failed}));
  // A failed load does not keep the earlier page: there is no Committed step, and the height falls
  // to 0.
  EXPECT_EQ(view->documentHeight(), 0);
}

TEST_F(HtmlViewTest, DrawsTheManualInItsColours) {
  auto view = ov::kit::View::make<ov::kit::HtmlView>(ov::kit::Rect{0, 0, 375, 600});
  ASSERT_TRUE(view->loadFile(ov::Paths::resourcePath("help/manual.htm")));
  auto d = draw(*view);
  ASSERT_GT(d->height, 300);
  // The page background everywhere the body paints.
  EXPECT_EQ(d->rgb(2, 2), (std::array<int, 3>{0x0d, 0x10, 0x20}));
  EXPECT_EQ(d->rgb(370, d->height - 3), (std::array<int, 3>{0x0d, 0x10, 0x20}));
  // The heading's gold in the first lines, the body text's light grey below.
  int gold = 0, light = 0;
  for (int y = 0; y < d->height; ++y)
    for (int x = 0; x < d->width; ++x) {
      const auto c = d->rgb(x, y);
      // Gold needs blue below 160 and light needs it above 200, so no pixel counts twice. The
      // background of 13, 16, 32 meets neither, and rows 50 to 60 are left out of both counts.
      if (y < 50 && c[0] > 200 && c[1] > 170 && c[2] < 160) ++gold;
      if (y > 60 && c[0] > 200 && c[1] > 200 && c[2] > 200) ++light;
    }
  EXPECT_GT(gold, 100);
  EXPECT_GT(light, 500);
}

TEST_F(HelpTest, BundledPathAcceptsOnlyFilesInsideTheBundle) {
  const std::string res = useResources({{"help/a.htm", "<p>a</p>"}, {"help/a b.htm", "<p>b</p>"}});
  const std::string outside = ovtest::makeTempDir("outside") + "/x.htm";
  // The file really exists, so its refusal comes from where it lies and not from a missing file.
  writeFile(outside, "<p>x</p>");
  const struct {
    std::string url;
    bool bundled;
  } cases[] = {
      {"file://" + res + "/help/a.htm", true},
      {fileURL(res + "/help/a b.htm"), true},
      {"file://" + res + "/help/a.htm#part", true},
      {"file://" + res + "/help/missing.htm", false},
      {"file://" + res + "/help/../../" + outside.substr(1), false},
      {"file://" + outside, false},
      {"file:///etc/passwd", false},
      {"https://example.org/help/a.htm", false},
      {res + "/help/a.htm", false},  // a path is not an address
  };
  for (const auto& c : cases) EXPECT_EQ(!OVHelpViewController::bundledPath(c.url).empty(), c.bundled) << c.url;
}

TEST_F(HelpTest, LinksLoadBundledPagesOpenWebAddressesAndRefuseTheRest) {
  const std::string res = useResources(
      {{"help/a.htm", "<html><body><p>a</p></body></html>"}, {"help/b.htm", "<html><body><p>b</p></body></html>"}});
  const auto& page = OVHelpViewController::getObject();
  page->setURL("file://" + res + "/help/a.htm", "A");
  EXPECT_EQ(page->loadCount(), 1) << "the first load asks once";
  using R = OVHelpViewController::Route;
  const struct {
    std::string url;
    R route;
    bool launches;
  } cases[] = {
      {"file://" + res + "/help/b.htm", R::Page, false}, {"https://example.org/", R::External, true},
      {"mailto:help@example.org", R::External, true},    {"javascript:alert(1)", R::Refused, false},
      {"ftp://example.org/", R::Refused, false},         {"file:///etc/passwd", R::Refused, false},
      {"orvane://commandURL?ra=10", R::Refused, false},
  };
  for (const auto& c : cases) {
    launched.clear();
    // Taken anew on each pass, because the first case moves the page to b.htm and the external and
    // refused ones after it must leave it there.
    const std::string before = page->url();
    EXPECT_EQ(page->routeLink(c.url), c.route) << c.url;
    EXPECT_EQ(launched.size(), c.launches ? 1u : 0u) << c.url;
    if (c.route == R::Page)
      EXPECT_EQ(page->url(), c.url);
    else
      EXPECT_EQ(page->url(), before) << "the page stays";
  }
  EXPECT_EQ(page->loadCount(), 2);
  // No opener on the machine: the address is not lost silently.
  launcherWorks = false;
  ovtest::LogCapture log(ov::LogLevel::Warning);
  // The route tells what kind of address it is, so it stays External even when the launch fails;
  // the failure shows in the log instead.
  EXPECT_EQ(page->routeLink("https://example.org/"), R::External);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().find("xdg-open"), std::string::npos);
}

TEST_F(HelpTest, PageScreenShowsThePageAfterEachStepWithTheNightFilter) {
  const auto& page = OVHelpViewController::getObject();
  page->viewWillAppear(false);
  EXPECT_TRUE(page->pageView()->isHidden());
  // The page fills the screen's view (the navigation bar lies outside it).
  EXPECT_EQ(page->pageView()->frame(), page->view()->bounds());
  OVPrefs::getObject().turnOn(OVPrefFlag::NightVision);
  page->setURL(fileURL(ov::Paths::resourcePath("help/faq.htm")), "FAQ");
  EXPECT_TRUE(page->pageView()->isHidden());
  advance(0.25);
  EXPECT_FALSE(page->pageView()->isHidden());
  EXPECT_FALSE(page->filterView()->isHidden());
  EXPECT_FLOAT_EQ(page->filterView()->alpha(), 0.5f);
  EXPECT_EQ(page->title(), "FAQ");
  OVPrefs::getObject().turnOff(OVPrefFlag::NightVision);
  // Turning the flag off is followed by showWebView, which sets the filter afresh for the page
  // already loaded.
  page->showWebView();
  EXPECT_TRUE(page->filterView()->isHidden());
}

// "Using Orvane" and "The sky view", as shipped: on this desktop a click on
// the sky picks nothing and a hold picks, and the time strip lies along the
// left edge of the sky.
TEST(HelpPages, TheSkyViewPagesSayAHoldPicksAndTheStripIsOnTheLeft) {
  auto text = [](const char* page) {
    std::ifstream in(ov::Paths::resourcePath(std::string("help/") + page));
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string, which the ASSERT_FALSE checks below catch.
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The words without their markup, one space between them, lower case.
    std::string out;
    bool tag = false;
    for (char c : html) {
      if (c == '<') tag = true;
      // An opening bracket sets the flag before this line and a closing one clears it after, so
      // neither is copied. The cast to unsigned char is needed because tolower is undefined for
      // negative values other than EOF.
      if (!tag) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c == '\n' ? ' ' : c)));
      if (c == '>') {
        tag = false;
        // A blank stands in for each tag, so words parted only by markup do not run together.
        out += ' ';
      }
    }
    // Runs of blanks shrink to one, so a phrase is found even where the source breaks it: "hold",
    // a newline, two blanks and "the" come out as "hold the".
    std::string squeezed;
    for (char c : out)
      if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    return squeezed;
  };
  const std::string manual = text("manual.htm"), sky = text("sky_view.htm");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(sky.empty());
  for (const std::string* page : {&manual, &sky}) {
    // The phrases are in lower case because the text is; one with a capital would never match.
    for (const char* wrong : {"tap an object", "tap pick", "tap to pick", "at the bottom", "centre and follow"})
      EXPECT_EQ(page->find(wrong), std::string::npos) << wrong << " in: " << *page;
    EXPECT_NE(page->find("hold the mouse button"), std::string::npos) << *page;
  }
  EXPECT_NE(manual.find("along the left edge"), std::string::npos) << manual;
  EXPECT_NE(sky.find("a single click on the sky picks nothing"), std::string::npos) << sky;
}
