/*
 * Keeps one process-wide maker function; make calls it for each window, handing the caller
 * ownership.
 */
#include "core/OVPrefsWindow.h"

namespace {
OVPrefsWindow::Maker& maker() {
  static OVPrefsWindow::Maker m;
  return m;
}
}  // namespace

void OVPrefsWindow::registerMaker(Maker m) { maker() = std::move(m); }

std::unique_ptr<OVPrefsWindow> OVPrefsWindow::make() { return maker() ? maker()() : nullptr; }
