/*
 * Keeps one program-wide table of callbacks that build chooser screens or open help pages. Setters
 * fill the slots; make() and openHelp() call what they find, or log an empty slot once and do
 * nothing more. No screen is kept here: each make() runs the maker again, so callers hold on to
 * the result themselves.
 */
#include "settings/OVSettingsChoosers.h"

#include <array>

#include "platform/foundation/Log.h"

namespace {

struct Table {
  // One slot for each value before Count, so Count must stay last in the enum.
  std::array<OVSettingsChoosers::Maker, static_cast<size_t>(OVSettingsChoosers::Chooser::Count)> makers;
  std::array<bool, static_cast<size_t>(OVSettingsChoosers::Chooser::Count)> logged{};
  OVSettingsChoosers::HelpOpener help;
  bool helpLogged = false;
};

Table& table() {
  // Built on first use, so makers can be set without regard to static initialisation order.
  static Table t;
  return t;
}

const char* chooserName(OVSettingsChoosers::Chooser c) {
  switch (c) {
    case OVSettingsChoosers::Chooser::DateTime: return "date and time chooser";
    case OVSettingsChoosers::Chooser::Location: return "location chooser";
    case OVSettingsChoosers::Chooser::City: return "city chooser";
    case OVSettingsChoosers::Chooser::LensFlare: return "lens-flare chooser";
    default: return "chooser";
  }
}

}  // namespace

void OVSettingsChoosers::setMaker(Chooser chooser, Maker maker) {
  // Count is a size, not a slot; using it as an index would run past the arrays.
  if (chooser >= Chooser::Count) return;
  table().makers[static_cast<size_t>(chooser)] = std::move(maker);
}

std::shared_ptr<ov::kit::ViewController> OVSettingsChoosers::make(Chooser chooser) {
  if (chooser >= Chooser::Count) return nullptr;
  const size_t i = static_cast<size_t>(chooser);
  if (table().makers[i]) return table().makers[i]();
  if (!table().logged[i]) {
    table().logged[i] = true;
    OV_LOG_INFO("no %s in this build: its row opens nothing", chooserName(chooser));
  }
  return nullptr;
}

bool OVSettingsChoosers::isFilled(Chooser chooser) {  // offered
  return chooser < Chooser::Count && static_cast<bool>(table().makers[static_cast<size_t>(chooser)]);
}

void OVSettingsChoosers::setHelpOpener(HelpOpener opener) { table().help = std::move(opener); }

void OVSettingsChoosers::openHelp(const std::string& page, const std::string& title) {
  if (table().help) {
    table().help(page, title);
    return;
  }
  if (!table().helpLogged) {
    table().helpLogged = true;
    OV_LOG_INFO("no help pages in this build: \"%s\" is not shown", page.c_str());
  }
}

// Also clears the logged marks, so empty slots are reported again.
void OVSettingsChoosers::resetForTesting() { table() = Table{}; }
