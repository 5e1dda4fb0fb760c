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
// a program that started before, opens the main menu with a tap on its
// button, takes the window through the other sizes as the window system
// resizes it, closes the menu with a tap on its title row and opens it
// again with a tap on the button.
Seen runThrough(const std::vector<std::pair<int, int>>& sizes) {
  Seen seen;
  ovtest::startedBeforeFolders();
  OVShellOptions options;
  options.headless = false;
  options.frames = 0;
  options.width = sizes.front().first;
  options.height = sizes.front().second;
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
  seen.menu = main->getFrame();
  seen.withMenu = shell.surface().shownPixels();
  // Closed, the button shows; opened again, the menu comes where it was.
  const ShellHarness::Point title = rowPoint(*main, "");
  finger.tapAt({title.x, title.y});
  turnFor(2);
  if (main->isShown()) seen.failure = "the menu did not close";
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
  EXPECT_LT(meanDifference(resized.withMenu, fresh.withMenu, fresh.menu), 8) << "the menu as a fresh start shows it";
  // The button shows (brighter than the sky round it) as a fresh start shows it.
  EXPECT_LT(meanDifference(resized.withButton, fresh.withButton, fresh.button), 8);
  EXPECT_GT(meanLevel(fresh.withButton, fresh.button), 20) << "a fresh start draws the button";
}
