/*
 * Lays the news out as one long row of entries in a scroll view and moves that row with a
 * repeating animation. A "refreshRSS" notification leads to reloadData, which empties the row,
 * fills it through addEntry and starts the scroll again. Touches are taken by the ticker itself,
 * which looks up the entry under the finger; the entry posts "newsItemSelected", and the ticker
 * hears this in handleNotifications and answers with "showURL". Leaving and entering the
 * foreground stops and restarts the scroll.
 */
#include "online/OVTickerView.h"

#include <cmath>

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "online/OVAllNewsSources.h"
#include "online/OVTickerItemView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Application.h"

OVTickerView::OVTickerView(ov::kit::Rect frame) : OVNewToolbarView(frame, "") {
  m_ScrollView = std::make_shared<ov::kit::ScrollView>(ov::kit::Rect{frame.x, 3, frame.width, frame.height});
  m_ScrollView->setBackgroundColor(ov::kit::Color::clear());
  m_ScrollView->setUserInteractionEnabled(true);
  m_ScrollView->setScrollEnabled(true);
  m_ScrollView->setContentOffset({0, 0});
  m_ScrollView->setBounces(true);
  // Neither the strip nor the ticker clips, so entries can be seen outside their bounds; hitTest
  // allows for that.
  m_ScrollView->setClipsToBounds(false);
  m_ScrollView->setHidden(false);
  addSubview(m_ScrollView);
  setClipsToBounds(false);
  m_AllNewsSources = &OVAllNewsSources::getObject();
  show(0, true);
  setFrame(frame);
  namespace N = OVNotificationName;
  // Observed last, when the scroll view and the model that the handler uses are in place. No
  // entries are made in the constructor; they come with reloadData.
  m_Observer.observe(
      {ov::kit::Application::didBecomeActiveNotification, ov::kit::Application::willResignActiveNotification,
       N::orientationChanged, N::refreshRSS, N::newsItemSelected},
      [this](const ov::Notification& n) { handleNotifications(n); });
}

OVTickerView::~OVTickerView() { m_Observer.reset(); }

void OVTickerView::registerProvider() {
  OVScreenSlots::setTicker(
      [](ov::kit::Rect frame) -> std::shared_ptr<OVTickerSlot> { return std::make_shared<OVTickerView>(frame); });
}

std::shared_ptr<OVTickerItemView> OVTickerView::addEntry(int& x, const std::string& title,
                                                         const std::optional<std::string>& url, ov::kit::Color color,
                                                         bool header) {
  auto entry = std::make_shared<OVTickerItemView>();
  entry->setBackgroundColor(ov::kit::Color::clear());
  entry->setTitle(title, url, m_AllNewsSources->getSeperator());
  if (header) OVTickerItemView::setFontToBold();
  entry->setColor(color);
  // Measured after the font may have turned bold.
  const float width = entry->getWidth();
  entry->setFrame({static_cast<float>(x), 4, width, height()});
  m_ScrollView->addSubview(entry);
  // The position is cut to whole points: from x 0, an entry 128.5 wide puts the next one at 158,
  // not 158.5.
  x = static_cast<int>(x + width + kGap);
  return entry;
}

void OVTickerView::reloadData() {
  const OVAllNewsSources& news = *m_AllNewsSources;
  const int sources = news.numberOfSources();
  // Without sources the strip on show stays as it is, and so does its animation.
  if (sources == 0) return;
  setBackgroundColor(news.backgroundColor());
  stopAnimation();
  while (!m_ScrollView->subviews().empty()) m_ScrollView->subviews().back()->removeFromSuperview();
  const ov::kit::Color headerColor = OVTickerItemView::headerColor(), headlineColor = OVTickerItemView::headlineColor();
  int x = 0;
  for (int i = 0; i < sources; ++i) {
    addEntry(x, news.newsSourceForNewsSourceID(i).value_or(""), std::nullopt, headerColor, true);
    const int count = std::min(news.numberOfItemsForSourceID(i), kMaxHeadlines);
    for (int j = 0; j < count; ++j) {
      const ov::Dict* item = news.newsItemFromSourceID(i, j);
      // A missing item is skipped but still counts towards the 15, so a source can show fewer.
      if (!item) continue;
      std::string title = ov::getString(*item, "title").value_or("");
      if (const auto date = ov::getString(*item, "pubDate")) title += " (" + *date + ")";
      // An item of this type looks like a header by colour only; it keeps its link and does not
      // touch the font.
      const bool sourceType = ov::getString(*item, "type").value_or("") == "newssource";
      addEntry(x, title, ov::getString(*item, "URL"), sourceType ? headerColor : headlineColor, false);
    }
  }
  // The extra view width lets the row leave the screen before the scroll repeats. With a view of
  // 800 and x at 2000 the content is 2900 wide and the offset runs to 2100, past the last entry's
  // end at 1970.
  m_ScrollView->setContentSize({m_ScrollView->width() + static_cast<float>(x) + 100, m_ScrollView->height()});
  m_ScrollView->setContentOffset({-0.5f * m_ScrollView->width(), 0});
  startAnimation();
}

// Begins at the left end each time, so a scroll that was stopped does not resume where it stood.
void OVTickerView::startAnimation() {
  const float w = m_ScrollView->contentSize().width;
  m_ScrollView->setContentOffset({0, 0});
  const double seconds = w / kPointsPerSecond;
  // A content width of 0 gives 0 seconds, and nothing is animated. A width of 2900 gives 72.5
  // seconds.
  if (!(seconds > 0)) return;
  const float to = w - m_ScrollView->width();
  ov::kit::animateRepeating(seconds, 0, ov::kit::Curve::Linear, 0, [&] { m_ScrollView->setBoundsOrigin({to, 0}); });
}

void OVTickerView::stopAnimation() {
  // Setting the offset again ends its animation where it is shown.
  const ov::kit::Point shown = m_ScrollView->presentedBounds().origin();
  m_ScrollView->setBoundsOrigin(shown);
}

void OVTickerView::clickedOnItem() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::newsItemSelected);
}

OVTickerItemView* OVTickerView::entryAt(ov::kit::Point p) const {
  const ov::kit::Rect strip = m_ScrollView->presentedFrame();
  const ov::kit::Point offset = m_ScrollView->presentedBounds().origin();
  // Turns a ticker point into a strip point with the values on display, as the offset that was set
  // is not the one shown while the animation runs. With the strip at (0, 3) and an offset of 500,
  // (100, 10) becomes (600, 7). A point in the gap between entries finds none.
  const ov::kit::Point q{p.x - strip.x + offset.x, p.y - strip.y + offset.y};
  for (const auto& v : m_ScrollView->subviews())
    if (v->frame().contains(q)) return dynamic_cast<OVTickerItemView*>(v.get());
  return nullptr;
}

ov::kit::View* OVTickerView::hitTest(ov::kit::Point p) {
  if (isHidden() || alpha() < 0.01f || !isUserInteractionEnabled()) return nullptr;
  // An entry counts even where it sticks out of the ticker's own bounds.
  return entryAt(p) || pointInside(p) ? this : nullptr;
}

void OVTickerView::touchesEnded(const ov::kit::Touch& t) {
  if (OVTickerItemView* entry = entryAt(convertFromWindow(t.window))) entry->clickedOnItem();
}

void OVTickerView::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::refreshRSS) {
    reloadData();
  } else if (n.name == N::newsItemSelected) {
    // Whichever entry it was, the first source's page opens.
    if (m_AllNewsSources->getError() != 0) return;
    // Blanks and other characters no address holds are encoded; what an
    // address may hold stays, also its fragment and escapes already made.
    const std::string link = m_AllNewsSources->newsSourceLinkURLFromMSourceID(0).value_or("");
    // "a b%20c#d" becomes "a%20b%20c#d": the blank is encoded, while "%" is kept so that "%20"
    // does not turn into "%2520".
    ov::NotificationCenter::defaultCenter().post(
        N::showURL, ov::Dict{{"URL", OVUtilsUI::percentEncode(link, "-._~!$&'()*+,;=:@/?#%")}});
  } else if (n.name == N::orientationChanged) {
    float w = 0, h = 0;
    getScreenSize(w, h);
    // Only the screen's width is taken over; the ticker keeps its height and starts 10 points left
    // of its parent's edge.
    setFrame({-10, 0, w, height()});
  } else if (n.name == ov::kit::Application::didBecomeActiveNotification) {
    startAnimation();
  } else if (n.name == ov::kit::Application::willResignActiveNotification) {
    stopAnimation();
  }
}
