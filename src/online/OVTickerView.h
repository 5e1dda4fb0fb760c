#pragma once
// The news ticker: one line of headlines scrolling from right to left at 40
// points a second in the title area of the main navigation bar. Every news
// source shows as a bold header followed by up to 15 of its headlines, each
// an OVTickerItemView; the strip is built again on "refreshRSS" and its
// scroll is one endless linear animation of the scroll view's offset (no
// work of its own per frame). A tap on any entry opens the first source's
// web page through the help front ("showURL"), unless the feed failed;
// the entry tapped is the one shown under the finger as it scrolls.
// The display manager's host shows it with showTicker (the ticker slot).
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ScrollView.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVNewToolbarView.h"

class OVAllNewsSources;
class OVTickerItemView;

class OVTickerView final : public OVNewToolbarView, public OVTickerSlot {
 public:
  static constexpr int kMaxHeadlines = 15;
  static constexpr float kGap = 30;
  static constexpr double kPointsPerSecond = 40;

  // Builds the strip at `frame` and makes the model (which asks for the feed
  // the first time).
  explicit OVTickerView(ov::kit::Rect frame);
  ~OVTickerView() override;

  // Fills the display manager's ticker slot with a maker of tickers.
  static void registerProvider();

  // Builds the entries again from the model and starts the scroll.
  void reloadData();
  void startAnimation();
  void stopAnimation();
  void handleNotifications(const ov::Notification& notification);
  // Posts "newsItemSelected" without a payload (nothing calls it).
  void clickedOnItem();

  // OVTickerSlot
  std::shared_ptr<ov::kit::View> view() override { return shared_from_this(); }
  void startScroll() override { startAnimation(); }
  void stopScroll() override { stopAnimation(); }

  const std::shared_ptr<ov::kit::ScrollView>& scrollView() const { return m_ScrollView; }
  // The entry shown under a point of the ticker (the strip as it is drawn
  // now, mid-scroll), if any.
  OVTickerItemView* entryAt(ov::kit::Point p) const;

  // The ticker takes the touches on it: its entries move under the finger,
  // so a tap goes to the entry shown where it ends.
  ov::kit::View* hitTest(ov::kit::Point p) override;
  void touchesEnded(const ov::kit::Touch& t) override;

 private:
  std::shared_ptr<OVTickerItemView> addEntry(int& x, const std::string& title, const std::optional<std::string>& url,
                                             ov::kit::Color color, bool header);

  std::shared_ptr<ov::kit::ScrollView> m_ScrollView;
  OVAllNewsSources* m_AllNewsSources = nullptr;
  ov::ObserverToken m_Observer;
};
