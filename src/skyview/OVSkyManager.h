#pragma once
// The registry through which the rest of the program reaches the sky view:
// views by an id string, the sky view made on the first request. Every id
// maps to the one sky view; the program uses "skyview1". Main thread only.

#include <map>
#include <memory>
#include <string>

#include "platform/kit/View.h"

class OVSkyviewES2;

class OVSkyManager {
 public:
  static constexpr const char* kMainSkyview = "skyview1";

  static OVSkyManager& getObject();
  // Tests: forget the instance (not the sky view).
  static void resetForTesting();

  // The view registered under the id; the sky view (made on first use) is
  // registered under an id not seen before.
  OVSkyviewES2* getSkyview(const std::string& skyviewID);
  // Adds a view on top of the registered sky view's subviews.
  void addSubview(const std::shared_ptr<ov::kit::View>& view, const std::string& skyviewID);

 private:
  // Not owned: the sky view is its own singleton.
  std::map<std::string, std::weak_ptr<OVSkyviewES2>> m_Skyviews;
};
