#pragma once
// The catalogue starts the user's cloud store when it opens. The cloud
// manager, built later in this subsystem, plugs its start here.
//
// The catalogue may open before the starter is plugged in: a window makes
// sky layers ahead while its splash shows, and they open the catalogue
// before the launch step makes the managers. A start asked for then is kept
// and run once, when the starter comes; so the cloud starts when the launch
// reaches it, whatever opened the catalogue first.

#include <functional>

class OVCloudManagerLink {
 public:
  // What starting the cloud manager does (OVCloudManager::getObject with the
  // create switch on). A start asked for before runs now, on the caller's
  // thread, once. An empty function removes the starter and forgets a start
  // asked for.
  static void setStarter(std::function<void()> starter);
  // Runs the starter, if one is plugged in; else keeps the start for the
  // starter to come. Safe from any thread.
  static void start();
  // The catalogues are gone (OVDatabaseManager::resetForTesting): a start
  // they asked for and that still waits for the starter is forgotten.
  static void forgetStart();
};
