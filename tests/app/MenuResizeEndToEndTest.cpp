// The main menu and its button after the window is resized, in a real
// window on an X server of the test's own: after a series of sizes, the menu
// opens where a fresh start at the last size opens it, and the button shows
// where and as a fresh start shows it. (A window made narrower and wide again
// opened the menu some 200 points in from the right edge, off the button,
// and further in with every resize.)

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "platform/kit/Screen.h"
#include "support/StartedBefore.h"
#include "support/TestSupport.h"
#include "support/XServer.h"
#include "ui/OVToolbarManager.h"

// A namespace of its own: the test sources are built together.
namespace menuresize {

using menurows::menus;
using menurows::rowPoint;

// The sky of one moment, which stands still (the north point of Greenwich's
// horizon at night, no bright star or label behind the button): both runs
// draw the same sky, whatever the hour and however long each run takes, so
// their pictures differ only where the menu or the button do. With the sky
// of the wall clock, the stars and labels behind the button moved between
// the two runs' pictures by as much as the runs took.
constexpr const char* kSkyMoment = "orvane://commandURL?year=2024&month=9&day=21&hour=1&min=0&GMT=1";

// What a window showed of the main menu and its button.
struct Seen {
  ov::kit::Rect menu;      // the open menu's frame (points)
  ov::kit::Rect button;    // the button's frame (points)
  ov::kit::Rect reopened;  // the menu once opened again
  ov::Image withMenu;      // the window with the menu open
  ov::Image withButton;    // the window with the menu closed again
  std::string failure;     // empty when every step was reached
};

// The mean difference of R, G and B over a rectangle of two pictures.
double meanDifference(const ov::Image& a, const ov::Image& b, ov::kit::Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.maxX()); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]);
  return n ? sum / (3 * n) : 1e9;
}

// The mean level of R, G and B over a rectangle.
double meanLevel(const ov::Image& a, ov::kit::Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.maxX()); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += a.pixel(x, y)[c];
  return n ? sum / (3 * n) : 0;
}

// Starts the program in a window of the first size in fresh user folders of
// a program that started before, at the sky's moment, opens the main menu
// with a tap on its button, takes the window through the other sizes as the
// window system resizes it, closes the menu with a tap on its title row and
// opens it again with a tap on the button. Each picture is read once the
// window has come to rest.
Seen runThrough(const std::vector<std::pair<int, int>>& sizes) {
  Seen seen;
  ovtest::startedBeforeFolders();
  OVShellOptions options;
  options.headless = false;
  options.frames = 0;
  options.width = sizes.front().first;
  options.height = sizes.front().second;
  options.commandURL = kSkyMoment;
  OVShell shell(options);
  if (!shell.start() || shell.surface().isHeadless()) {
    seen.failure = "no window";
    return seen;
  }
  const auto turnFor = [&](double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) shell.turn();
  };
  const auto turnUntil = [&](const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) shell.turn();
    return done();
  };
  // Turns until the window has wanted no frame for half a second: no
  // animation that shows runs and no layer is still bringing its picture in,
  // however slowly a loaded machine draws.
  const auto rest = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto quiet = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      shell.turn();
      const auto now = std::chrono::steady_clock::now();
      if (shell.frameWanted())
        quiet = now;
      else if (now - quiet >= std::chrono::milliseconds(500))
        return true;
    }
    return false;
  };
  ovtest::ScreenFinger finger([&](const ov::SurfaceEvent& e) { shell.surface().queueEvent(e); }, turnFor);
  auto end = [&] {
    shell.finish();
    shell.surface().makeCurrent();
    OVShell::resetForTesting();
  };
  // The sky shows with the button on it.
  if (!turnUntil([] { return OVToolbarManager::existing() && OVToolbarManager::getObject().hamburgerButton(); }, 60)) {
    seen.failure = "the button never came";
    end();
    return seen;
  }
  turnFor(2);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  const auto openMenu = [&]() -> std::shared_ptr<OVPopupMainToolbarMenu> {
    if (!finger.tap(*button)) seen.failure = "something covers the menu button";
    turnFor(1.5);
    auto main = menus().mainMenuCurrent();
    if (!main || !main->isShown()) seen.failure = "the menu did not open";
    return seen.failure.empty() ? main : nullptr;
  };
  // Opened at the first size, it stays open while the window changes size.
  if (!openMenu()) {
    end();
    return seen;
  }
  for (size_t i = 1; i < sizes.size(); ++i) {
    const auto [w, h] = sizes[i];
    shell.surface().resize(w, h);
    if (!turnUntil([&] { return ov::kit::Screen::main().size().width == static_cast<float>(w); }, 10)) {
      seen.failure = "the window did not take " + std::to_string(w) + "x" + std::to_string(h);
      end();
      return seen;
    }
    turnFor(1.5);  // the button's move takes a second
  }
  auto main = menus().mainMenuCurrent();
  if (!rest()) seen.failure = "the window never came to rest with the menu open";
  seen.menu = main->getFrame();
  seen.withMenu = shell.surface().shownPixels();
  // Closed, the button shows; opened again, the menu comes where it was.
  const ShellHarness::Point title = rowPoint(*main, "");
  finger.tapAt({title.x, title.y});
  turnFor(2);
  if (main->isShown()) seen.failure = "the menu did not close";
  if (!rest()) seen.failure = "the window never came to rest with the menu closed";
  seen.button = button->frame();
  seen.withButton = shell.surface().shownPixels();
  if (auto again = openMenu()) seen.reopened = again->getFrame();
  end();
  return seen;
}

}  // namespace menuresize

using namespace menuresize;

TEST(MenuResizeEndToEnd, AfterASeriesOfSizesTheMenuAndItsButtonAreWhereAFreshStartPutsThem) {
  ovtest::XServer x("1600x1000x24");
  ASSERT_TRUE(x.running()) << x.error();
  setenv("DISPLAY", x.display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  const Seen fresh = runThrough({{1280, 800}});
  ASSERT_EQ(fresh.failure, "");
  const Seen resized = runThrough({{1280, 800}, {600, 800}, {1280, 800}, {900, 700}, {1280, 800}});
  unsetenv("DISPLAY");
  ASSERT_EQ(resized.failure, "");
  EXPECT_EQ(resized.menu, fresh.menu) << "menu at " << resized.menu.x << "," << resized.menu.y
                                      << ", a fresh start's at " << fresh.menu.x << "," << fresh.menu.y;
  EXPECT_EQ(resized.button, fresh.button);
  EXPECT_EQ(resized.reopened, fresh.reopened) << "opened again at " << resized.reopened.x << "," << resized.reopened.y;
  // The pictures are of the window's pixels; the points here are pixels.
  ASSERT_EQ(resized.withMenu.width, fresh.withMenu.width);
  ASSERT_EQ(resized.withMenu.height, fresh.withMenu.height);
  // Over the one sky the two runs' pictures of the menu and of the button
  // are the same to the pixel; a menu 200 points off differs by some 44, a
  // button left out by some 14, one 2 pixels off by some 17.
  EXPECT_LT(meanDifference(resized.withMenu, fresh.withMenu, fresh.menu), 4) << "the menu as a fresh start shows it";
  EXPECT_LT(meanDifference(resized.withButton, fresh.withButton, fresh.button), 4)
      << "the button as a fresh start shows it";
  // A fresh start draws the button: brighter than the sky beside it (by some
  // 13 over this sky; the sky alone where the button stands, by none).
  ov::kit::Rect beside = fresh.button;
  beside.x -= beside.width;
  EXPECT_GT(meanLevel(fresh.withButton, fresh.button), meanLevel(fresh.withButton, beside) + 6)
      << "a fresh start draws the button";
}
