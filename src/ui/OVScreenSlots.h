#pragma once
// The screens the display manager shows but cannot know: they live in the
// subsystems above the screen shell (object information, What's Up, help and
// news, online services), which fill one slot each when the program starts:
//
//   OVScreenSlots::setWhatsUpChart([] { return OVWhatsUpViewController::getShared(); });
//
// An empty slot does nothing (the first use of each is logged once), so the
// shell runs, and is tested, before its neighbours exist. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "platform/kit/ViewController.h"

// A window that shows over the sky view when asked (the mini What's Up window
// and its legend).
class OVScreenPanel {
 public:
  virtual ~OVScreenPanel() = default;
  virtual void show(const std::shared_ptr<ov::kit::View>& parent) = 0;
};

// The favourites drop-down: a column of object tiles.
class OVObjectDropdownSlot {
 public:
  virtual ~OVObjectDropdownSlot() = default;
  virtual std::shared_ptr<ov::kit::View> view() = 0;
  virtual void loadObjects(const std::vector<ObjectRecord>& objects) = 0;
  virtual size_t objectCount() const = 0;
  virtual void fadeIn(double seconds, float finalAlpha) = 0;
  virtual void fadeOut(double seconds) = 0;
  // Opens the column after `delay` seconds over `animationDuration`.
  virtual void start(double delay, double animationDuration) = 0;
  // Unfolds the column of tiles with their names (if folded).
  virtual void unfold() {}
  virtual bool isUnfolded() const { return false; }
};

// The news ticker shown in the navigation bar's title.
class OVTickerSlot {
 public:
  virtual ~OVTickerSlot() = default;
  virtual std::shared_ptr<ov::kit::View> view() = 0;
  virtual void startScroll() = 0;
  virtual void stopScroll() = 0;
};

class OVScreenSlots {
 public:
  enum class Slot : int {
    WhatsUpChart,
    MiniWindow,
    Legend,
    FavoritesDropdown,
    Help,
    News,
    Ticker,
    Onboarding,
    Tutorial,
    HelpPage,
    Count
  };
  static const char* slotName(Slot slot);

  using ControllerMaker = std::function<std::shared_ptr<ov::kit::ViewController>()>;
  using PanelMaker = std::function<std::shared_ptr<OVScreenPanel>()>;
  using DropdownMaker = std::function<std::shared_ptr<OVObjectDropdownSlot>(
      ov::kit::Rect frame, const std::string& name, const std::vector<ObjectRecord>& objects, float buttonSize)>;
  // A screen shown from the sky view (floating on a large screen) or pushed
  // on the navigation controller (none in the large-screen layout).
  using ScreenShower =
      std::function<void(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav)>;
  using TickerMaker = std::function<std::shared_ptr<OVTickerSlot>(ov::kit::Rect frame)>;
  // Shows the built-in page "help/<stub>.htm" titled `title`, from `sender`'s screen.
  using HelpPageShower =
      std::function<void(ov::kit::ViewController* sender, const std::string& stub, const std::string& title)>;

  // The What's Up chart's controller (one for the run: the maker answers the same one).
  static void setWhatsUpChart(ControllerMaker maker);
  static void setMiniWindow(PanelMaker maker);
  static void setLegend(PanelMaker maker);
  static void setFavoritesDropdown(DropdownMaker maker);
  static void setHelp(ScreenShower shower);
  static void setNews(ScreenShower shower);
  static void setOnboarding(ScreenShower shower);
  static void setTicker(TickerMaker maker);
  static void setTutorial(std::function<void()> show);
  static void setHelpPage(HelpPageShower shower);
  // Managers the display manager makes as it sets the screen up (the help
  // manager), in the order they were added.
  static void addMadeAtStart(std::function<void()> maker);
  static void makeAtStart();

  // What the display manager calls; each answers nothing (and does nothing)
  // while its slot is empty.
  static std::shared_ptr<ov::kit::ViewController> whatsUpChart();
  static std::shared_ptr<OVScreenPanel> makeMiniWindow();
  static std::shared_ptr<OVScreenPanel> makeLegend();
  static std::shared_ptr<OVObjectDropdownSlot> makeFavoritesDropdown(ov::kit::Rect frame, const std::string& name,
                                                                     const std::vector<ObjectRecord>& objects,
                                                                     float buttonSize);
  static void showHelp(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav);
  static void showNews(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav);
  static void showOnboarding(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav);
  static std::shared_ptr<OVTickerSlot> makeTicker(ov::kit::Rect frame);
  static void showTutorial();
  static void showHelpPage(ov::kit::ViewController* sender, const std::string& stub, const std::string& title);

  static bool isFilled(Slot slot);
  // Tests: every slot empty again, the log notes forgotten.
  static void resetForTesting();
};
