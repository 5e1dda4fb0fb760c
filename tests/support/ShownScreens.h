#pragma once
// Screens shown for interface tests as the program's windows show them: the
// view on the main screen at a frame, then told that it appears, so that a
// finger reaches it through the screen's event path.
//
//   ovtest::showOnScreen(*chooser, {0, 0, 400, 768});
//   auto nav = ovtest::showInNavigation(list, {0, 0, 320, 600});

#include <memory>

#include "platform/kit/Geometry.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ViewController.h"

namespace ovtest {

inline void showOnScreen(ov::kit::ViewController& screen, ov::kit::Rect frame) {
  screen.view()->setFrame(frame);
  ov::kit::Screen::main().rootView()->addSubview(screen.view());
  screen.appear(false);
}

// A navigation controller with `screen` at its root, shown so; it tells
// every screen pushed on it later that it appears.
inline std::shared_ptr<ov::kit::NavigationController> showInNavigation(std::shared_ptr<ov::kit::ViewController> screen,
                                                                       ov::kit::Rect frame) {
  auto nav = std::make_shared<ov::kit::NavigationController>(std::move(screen));
  showOnScreen(*nav, frame);
  return nav;
}

}  // namespace ovtest
