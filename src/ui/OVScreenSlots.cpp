/*
 * Keeps one replaceable function per screen in a single function-local static and forwards each
 * request to it. Requests pass through ready(), which tests the slot and logs its first miss, so
 * one made on an empty slot ends in null or in no action. The start-up makers differ: they form a
 * list that grows with each addition and is run in order by makeAtStart.
 */
#include "ui/OVScreenSlots.h"

#include <array>
#include <vector>

#include "platform/foundation/Log.h"

namespace {

using Slot = OVScreenSlots::Slot;

// A std::function tests false until a callable is assigned, so a default-made Slots is the state
// with every slot empty.
struct Slots {
  OVScreenSlots::ControllerMaker whatsUp;
  OVScreenSlots::PanelMaker miniWindow, legend;
  OVScreenSlots::DropdownMaker dropdown;
  OVScreenSlots::ScreenShower help, news, onboarding;
  OVScreenSlots::TickerMaker ticker;
  std::function<void()> tutorial;
  OVScreenSlots::HelpPageShower helpPage;
  std::vector<std::function<void()>> madeAtStart;
  // Indexed by the Slot value, so Count has to stay last in the enum for the array to cover the
  // slots before it.
  std::array<bool, static_cast<size_t>(Slot::Count)> emptyLogged{};
};

// Built on the first call, so a setter run during another file's static initialisation still finds
// it constructed.
Slots& slots() {
  static Slots s;
  return s;
}

// True when the slot is filled; an empty one is logged the first time it is used.
template <class F>
bool ready(const F& f, Slot slot) {
  if (f) return true;
  // Filling the slot doesn't clear this flag: one that logged, was filled and then emptied again
  // stays quiet until resetForTesting.
  bool& logged = slots().emptyLogged[static_cast<size_t>(slot)];
  if (!logged) {
    logged = true;
    OV_LOG_INFO("no %s in this build: nothing is shown", OVScreenSlots::slotName(slot));
  }
  return false;
}

}  // namespace

// With no default label, compilers that check enum switches can point out a new Slot lacking a
// case. Count and values outside the enum give "?".
const char* OVScreenSlots::slotName(Slot slot) {
  switch (slot) {
    case Slot::WhatsUpChart: return "What's Up chart";
    case Slot::MiniWindow: return "mini What's Up window";
    case Slot::Legend: return "mini What's Up legend";
    case Slot::FavoritesDropdown: return "favourites drop-down";
    case Slot::Help: return "help";
    case Slot::News: return "news";
    case Slot::Ticker: return "news ticker";
    case Slot::Onboarding: return "onboarding";
    case Slot::Tutorial: return "tutorial";
    case Slot::HelpPage: return "help page";
    case Slot::Count: break;
  }
  return "?";
}

// Each setter replaces the former function; passing an empty one empties the slot again.
void OVScreenSlots::setWhatsUpChart(ControllerMaker maker) { slots().whatsUp = std::move(maker); }
void OVScreenSlots::setMiniWindow(PanelMaker maker) { slots().miniWindow = std::move(maker); }
void OVScreenSlots::setLegend(PanelMaker maker) { slots().legend = std::move(maker); }
void OVScreenSlots::setFavoritesDropdown(DropdownMaker maker) { slots().dropdown = std::move(maker); }
void OVScreenSlots::setHelp(ScreenShower shower) { slots().help = std::move(shower); }
void OVScreenSlots::setNews(ScreenShower shower) { slots().news = std::move(shower); }
void OVScreenSlots::setOnboarding(ScreenShower shower) { slots().onboarding = std::move(shower); }
void OVScreenSlots::setTicker(TickerMaker maker) { slots().ticker = std::move(maker); }
void OVScreenSlots::setTutorial(std::function<void()> show) { slots().tutorial = std::move(show); }
void OVScreenSlots::setHelpPage(HelpPageShower shower) { slots().helpPage = std::move(shower); }

// The maker is called only after ready() returns true, since calling an empty std::function
// throws. A filled slot can still give null if its maker does.
std::shared_ptr<ov::kit::ViewController> OVScreenSlots::whatsUpChart() {
  return ready(slots().whatsUp, Slot::WhatsUpChart) ? slots().whatsUp() : nullptr;
}

std::shared_ptr<OVScreenPanel> OVScreenSlots::makeMiniWindow() {
  return ready(slots().miniWindow, Slot::MiniWindow) ? slots().miniWindow() : nullptr;
}

std::shared_ptr<OVScreenPanel> OVScreenSlots::makeLegend() {
  return ready(slots().legend, Slot::Legend) ? slots().legend() : nullptr;
}

std::shared_ptr<OVObjectDropdownSlot> OVScreenSlots::makeFavoritesDropdown(ov::kit::Rect frame, const std::string& name,
                                                                           const std::vector<ObjectRecord>& objects,
                                                                           float buttonSize) {
  return ready(slots().dropdown, Slot::FavoritesDropdown) ? slots().dropdown(frame, name, objects, buttonSize)
                                                          : nullptr;
}

// Host and nav are passed on unchecked, so the registered function has to handle a null nav
// itself.
void OVScreenSlots::showHelp(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
  if (ready(slots().help, Slot::Help)) slots().help(host, nav);
}

void OVScreenSlots::showNews(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
  if (ready(slots().news, Slot::News)) slots().news(host, nav);
}

void OVScreenSlots::showOnboarding(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
  if (ready(slots().onboarding, Slot::Onboarding)) slots().onboarding(host, nav);
}

std::shared_ptr<OVTickerSlot> OVScreenSlots::makeTicker(ov::kit::Rect frame) {  // offered
  return ready(slots().ticker, Slot::Ticker) ? slots().ticker(frame) : nullptr;
}

// Makers add up instead of replacing each other: one added twice runs twice.
void OVScreenSlots::addMadeAtStart(std::function<void()> maker) { slots().madeAtStart.push_back(std::move(maker)); }

// The list is kept, so a second call runs the makers again. A maker must not call addMadeAtStart,
// because growing the vector invalidates this loop's iterators.
void OVScreenSlots::makeAtStart() {
  for (const auto& maker : slots().madeAtStart) maker();
}

void OVScreenSlots::showTutorial() {
  if (ready(slots().tutorial, Slot::Tutorial)) slots().tutorial();
}

void OVScreenSlots::showHelpPage(ov::kit::ViewController* sender, const std::string& stub, const std::string& title) {
  if (ready(slots().helpPage, Slot::HelpPage)) slots().helpPage(sender, stub, title);
}

// Unlike ready(), this logs nothing, so asking leaves the first-use note unspent. A new Slot needs
// a case here too, or it reads as empty.
bool OVScreenSlots::isFilled(Slot slot) {
  const Slots& s = slots();
  switch (slot) {
    case Slot::WhatsUpChart: return bool(s.whatsUp);
    case Slot::MiniWindow: return bool(s.miniWindow);
    case Slot::Legend: return bool(s.legend);
    case Slot::FavoritesDropdown: return bool(s.dropdown);
    case Slot::Help: return bool(s.help);
    case Slot::News: return bool(s.news);
    case Slot::Ticker: return bool(s.ticker);
    case Slot::Onboarding: return bool(s.onboarding);
    case Slot::Tutorial: return bool(s.tutorial);
    case Slot::HelpPage: return bool(s.helpPage);
    case Slot::Count: break;
  }
  return false;
}

void OVScreenSlots::resetForTesting() { slots() = Slots{}; }
