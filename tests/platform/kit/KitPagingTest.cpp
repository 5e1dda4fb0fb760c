// Pages dragged or turned: where a drag ends up, what the pages and the
// delegate hear, and the ends of the sequence.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/PageViewController.h"

using namespace ov::kit;

namespace {

// A page that writes what it hears into a shared log.
class LoggedPage : public ViewController, public PageAppearance {
 public:
  LoggedPage(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
  void pageWillAppear() override { m_Log.push_back(m_Name + " willAppear"); }
  void pageDidAppear() override { m_Log.push_back(m_Name + " didAppear"); }
  void pageWillDisappear() override { m_Log.push_back(m_Name + " willDisappear"); }
  void pageDidDisappear() override { m_Log.push_back(m_Name + " didDisappear"); }
  const std::string& name() const { return m_Name; }

 private:
  std::string m_Name;
  // Held by reference, so that the calls to every page and to the delegate fall into one list in
  // the order they were heard.
  std::vector<std::string>& m_Log;
};

// Serves as data source and delegate at once, over a fixed row of pages. Neighbours are found by
// the page's identity, and a null neighbour marks an end of the row.
class Pages : public PageViewControllerDataSource, public PageViewControllerDelegate {
 public:
  std::vector<std::shared_ptr<LoggedPage>> pages;
  std::vector<std::string> log;
  int index(ViewController& page) const {
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].get() == &page) return static_cast<int>(i);
    return -1;
  }
  std::shared_ptr<ViewController> pageBefore(PageViewController&, ViewController& page) override {
    const int i = index(page);
    // The first page has index 0 and gets null, so a drag back from it has nowhere to go.
    return i > 0 ? pages[i - 1] : nullptr;
  }
  std::shared_ptr<ViewController> pageAfter(PageViewController&, ViewController& page) override {
    const int i = index(page);
    // The size is cast so that both sides are signed. With three pages the last has i = 2, and 3 <
    // 3 fails, which gives null.
    return i + 1 < static_cast<int>(pages.size()) ? pages[i + 1] : nullptr;
  }
  void willTransitionTo(PageViewController&, ViewController& pending) override {
    // The pending page must be one of `pages`: index() answers -1 for a stranger, which is no
    // valid subscript.
    log.push_back("delegate willTransitionTo " + pages[index(pending)]->name());
  }
  void didFinishAnimating(PageViewController&, ViewController& previous, bool completed) override {
    log.push_back("delegate finished from " + pages[index(previous)]->name() + (completed ? " turned" : " back"));
  }
};

class PagingTest : public KitTest {
 protected:
  void SetUp() override {
    // The base sets up first, because root() is used below.
    KitTest::SetUp();
    for (const char* name : {"A", "B", "C"}) source.pages.push_back(std::make_shared<LoggedPage>(name, source.log));
    pager = std::make_shared<PageViewController>();
    pager->view()->setFrame({0, 0, 320, 240});
    pager->setDataSource(&source);
    pager->setDelegate(&source);
    root().addSubview(pager->view());
  }
  // The cast holds because the tests take every page from `source`, which contains only LoggedPage
  // objects. A page must have been set before this is called.
  std::string shown() const { return static_cast<LoggedPage&>(*pager->currentPage()).name(); }
  // A horizontal drag over `seconds`, held still for `rest` before lifting.
  void drag(float dx, double seconds, double rest = 0) {
    // Time passes before each move, so the steps give the drag a speed: -70 points in 0.08 s is
    // 8.75 points every 0.01 s, while -100 in 0.4 s is 12.5 every 0.05 s.
    const int steps = 8;
    screen().handlePointer(Screen::PointerKind::Down, 160, 120);
    for (int i = 1; i <= steps; ++i) {
      advance(seconds / steps);
      screen().handlePointer(Screen::PointerKind::Move, 160 + dx * i / steps, 120);
    }
    // Holding still lets the speed die away, so that the distance alone decides what the lift
    // does.
    if (rest > 0) advance(rest);
    screen().handlePointer(Screen::PointerKind::Up, 160 + dx, 120);
    // Leaves time for the page to slide to its place, so callers can check the state at rest.
    advance(0.6);
  }
  Pages source;
  std::shared_ptr<PageViewController> pager;
};

}  // namespace

TEST_F(PagingTest, ADragTurnsPastHalfAPageOrWhenFlickedAndNeverPastTheEnds) {
  // Half a page is 160 of the 320 points, so 200 turns and 100 does not unless the finger is still
  // fast when it lifts.
  const struct {
    int from;
    float dx;
    double seconds, rest;
    const char* shown;
  } cases[] = {
      {0, -200, 0.4, 0.2, "B"},  // past half a page, held: turns
      {0, -100, 0.4, 0.2, "A"},  // short and held: springs back
      {0, -70, 0.08, 0, "B"},    // short but flicked: turns
      {1, 200, 0.4, 0.2, "A"},   // back a page
      {0, 200, 0.4, 0.2, "A"},   // nothing before the first
      {2, -200, 0.4, 0.2, "C"},  // nothing after the last
  };
  for (const auto& c : cases) {
    // Setting the page without animation gives each case its own start, whatever the case before
    // left behind.
    pager->setPage(source.pages[c.from], PageDirection::Forward, false);
    drag(c.dx, c.seconds, c.rest);
    EXPECT_EQ(shown(), c.shown) << "from " << c.from << " by " << c.dx;
    // The current page rests one page width in, which leaves room to slide either way; the page
    // after lies at 640.
    EXPECT_EQ(pager->offset(), 320) << "at rest in the middle";
    EXPECT_FALSE(pager->isTurning());
  }
}

TEST_F(PagingTest, PagesAndTheDelegateHearATurnAndASpringBack) {
  pager->setPage(source.pages[0], PageDirection::Forward, false);
  // A page set by its owner is heard by the page alone; the delegate has no entry here.
  EXPECT_EQ(source.log, (std::vector<std::string>{"A willAppear", "A didAppear"}));
  source.log.clear();
  drag(-200, 0.4, 0.2);
  EXPECT_EQ(source.log, (std::vector<std::string>{"delegate willTransitionTo B", "B willAppear", "A willDisappear",
                                                  "A didDisappear", "B didAppear", "delegate finished from A turned"}));
  source.log.clear();
  // 100 points held is too short to turn. Both pages have already heard the start of a turn, so
  // the spring back announces the opposite before the closing calls, and B ends as appeared.
  drag(100, 0.4, 0.2);
  EXPECT_EQ(source.log, (std::vector<std::string>{"delegate willTransitionTo A", "A willAppear", "B willDisappear",
                                                  "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
                                                  "delegate finished from B back"}));
  EXPECT_EQ(shown(), "B");
}

TEST_F(PagingTest, TheOwnerTurnsPagesWithoutTheDelegateAndWithoutADataSourceDragsDoNothing) {
  pager->setPage(source.pages[0], PageDirection::Forward, false);
  source.log.clear();
  std::vector<float> offsets;
  pager->setScrollHandler([&](float offset, float width) {
    EXPECT_EQ(width, 320);
    offsets.push_back(offset);
  });
  std::vector<bool> done;
  pager->setPage(source.pages[1], PageDirection::Forward, true, [&](bool f) { done.push_back(f); });
  EXPECT_TRUE(pager->isTurning());
  advance(0.5);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(shown(), "B");
  EXPECT_EQ(source.log, (std::vector<std::string>{"B willAppear", "A willDisappear", "A didDisappear", "B didAppear"}));
  // Enough reports to make the sorted check mean something, and to make the last two entries safe
  // to read.
  ASSERT_GE(offsets.size(), 10u);
  // The last report is left out because it is the jump from 640 back to 320, made once the new
  // page has become the middle one.
  EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end() - 1)) << "slides toward the page after";
  EXPECT_EQ(offsets[offsets.size() - 2], 640);
  EXPECT_EQ(offsets.back(), 320) << "then rests in the middle again";

  // The delegate stays set, so the empty log shows that no turn was even begun. With a source,
  // these drags from B would reach for C and A.
  pager->setDataSource(nullptr);
  source.log.clear();
  drag(-200, 0.4, 0.2);
  drag(200, 0.4, 0.2);
  EXPECT_EQ(shown(), "B");
  EXPECT_TRUE(source.log.empty());
}

TEST_F(KitTest, APageControlKeepsItsPageWithinItsDots) {
  PageControl dots(Rect{0, 0, 100, 20});
  dots.setNumberOfPages(3);
  // Three dots allow pages 0 to 2, so 5 is kept as 2 and -1 as 0.
  for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{{1, 1}, {5, 2}, {-1, 0}}) {
    dots.setCurrentPage(asked);
    EXPECT_EQ(dots.currentPage(), kept) << asked;
  }
  dots.setCurrentPage(2);
  // Taking dots away must pull the current page back in as well: page 2 of three becomes page 1 of
  // two.
  dots.setNumberOfPages(2);
  EXPECT_EQ(dots.currentPage(), 1);
  // Two dots placed evenly about the middle at 50 have x values that add up to the width of 100,
  // whatever their spacing.
  EXPECT_FLOAT_EQ(dots.dotCenter(0).x + dots.dotCenter(1).x, 100) << "the dots are centred";
}
