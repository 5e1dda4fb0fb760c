#pragma once
// The catalogue starts the user's cloud store when it opens. The cloud
// manager, built later in this subsystem, plugs its start here; until then
// opening the catalogue starts nothing.

#include <functional>

class OVCloudManagerLink {
 public:
  // What starting the cloud manager does (OVCloudManager::getObject with the
  // create switch on); an empty function removes it.
  static void setStarter(std::function<void()> starter);
  // Runs the starter, if one is plugged in. Safe from any thread.
  static void start();
};
