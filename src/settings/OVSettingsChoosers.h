#pragma once
// The choosers the settings screens open, made by whoever builds them:
//
//   OVSettingsChoosers::setMaker(OVSettingsChoosers::Chooser::City,
//                                [] { return std::make_shared<OVCityViewController>(); });
//
// A screen asks for its chooser with make() and keeps what it gets as the
// Parts say (the date-time and location choosers are singletons, so their
// makers answer the same one each time). An empty slot answers nothing (the
// row then opens nothing; the first ask is logged once). The star screen's
// help page goes through the same table. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

class OVSettingsChoosers {
 public:
  enum class Chooser : int { DateTime, Location, City, LensFlare, Count };
  using Maker = std::function<std::shared_ptr<ov::kit::ViewController>()>;
  // Opens a help page (resource name, title) over the main navigation.
  using HelpOpener = std::function<void(const std::string& page, const std::string& title)>;

  static void setMaker(Chooser chooser, Maker maker);
  static std::shared_ptr<ov::kit::ViewController> make(Chooser chooser);
  static bool isFilled(Chooser chooser);

  static void setHelpOpener(HelpOpener opener);
  // Does nothing (logged once) until the help screens register.
  static void openHelp(const std::string& page, const std::string& title);

  static void resetForTesting();
};
