#include "app/OVManagerMakers.h"

#include "astro/OVAstroLib.h"
#include "astro/OVTime.h"
#include "astro/OVTimeManager.h"
#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "catalogue/OVFindManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVSupervisor.h"
#include "devtools/OVDSOSkyImagePlacementToolViewController.h"
#include "devtools/OVTest.h"
#include "info/OVObjectDropdown.h"
#include "info/OVDSOFindViewController.h"
#include "info/OVDataPaneManager.h"
#include "info/OVFavoritesList.h"
#include "info/OVFindViewController.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVWhatsUpSlots.h"
#include "online/OVAPNManager.h"
#include "online/OVHelpManager.h"
#include "online/OVOnboardingManager.h"
#include "online/OVTutorialManager.h"
#include "online/OVOnlineFeeds.h"
#include "settings/OVSettingsScreens.h"
#include "skyview/OVGestureManager.h"
#include "skyview/OVSensorManager.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVSpaceflightManager.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLStereoView.h"
#include "ui/OVDisplayManager.h"

void registerManagerMakers() {
  using Slot = OVSupervisor::Slot;
  // One line a manager, in any order: the supervisor makes them in slot order.
  OVDisplayManager::registerWithSupervisor();  // also the anchor controller and finalizeDisplay
  OVWhatsUpSlots::registerSlots();             // the display manager's What's Up chart, mini window and legend
  OVHelpManager::registerSlots();              // the display manager's help list, and the help manager made at start
  OVTutorialManager::registerSlots();          // the first start's tutorial
  OVOnboardingManager::registerSlots();        // "showOnboarding": the pager the help topic built
  OVAPNManager::registerSlots();               // the message inbox: the window title's unread badge from the start
  OVSupervisor::registerManagerMaker(Slot::TimeManager, [] { OVTimeManager::getObject(); });
  OVSupervisor::registerManagerMaker(Slot::SensorManager, [] { OVSensorManager::getObject(); });
  OVSupervisor::registerManagerMaker(Slot::FindManager, [] { OVFindManager::getObject(); });
  OVSupervisor::registerManagerMaker(Slot::SpaceflightManager, [] { OVSpaceflightManager::getObject(); });
  OVSupervisor::registerManagerMaker(Slot::GestureManager, [] { OVGestureManager::getObject(); });
  OVSupervisor::registerManagerMaker(Slot::FavoritesManager, [] { OVFavoritesManager::getObject(true); });
  // Made before the catalogue, which then starts the cloud manager as it opens; a catalogue the
  // splash's layers opened ahead starts it when this manager is made.
  OVSupervisor::registerManagerMaker(Slot::AttributedObjectsManager,
                                     [] { OVAttributedObjectsManager::getObject(true); });
  // The cloud synchronisation asks the supervisor's monitor whether the network is there.
  OVCloudSyncManager::setReachability([] { return OVSupervisor::getObject().reachability().isReachable(); });
  OVSupervisor::registerManagerMaker(
      Slot::Catalogue, [] { OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename); });
  OVSupervisor::registerManagerMaker(Slot::ViewpointManager, [] { OVViewpointManager::getObject(); });
  OVTest::registerWithSupervisor();                                 // the test harness: its five names, nothing loaded
  OVDSOSkyImagePlacementToolViewController::registerWithHarness();  // "adjustSkyImageTool" shows it

  // The object-information screens fill the pick manager's popup and data-pane slots.
  OVInfoPickPopup::registerFactory();
  OVObjectDropdown::registerSlot();      // the display manager's favourites drop-down
  OVDataPaneManager::registerAtStart();  // hears a picked object's "showExtendedPickData" from the start
  OVSettingsScreens::registerAtStart();  // the settings window of "showPrefs" and its choosers
  // The Find menu's window, the deep-sky catalogue lists and the favourites list.
  OVFindViewController::registerWithFindManager();
  OVDSOFindViewController::registerWithDSOManager();
  OVFavoritesListViewController::registerWithFavoritesManager();

  // The online feeds: the telescope-array status, the user beacon, the club events, the news ticker.
  OVOnlineFeeds::registerAtStart();

  OVSupervisor::setTickAstronomy({
      .setJulianDate = [](double jd) { setJulianDate(jd); },
      .updatePlanetsAndMoons = [] { PlanetsAndMoonsTable::instance().update(); },
      .localSiderealTime = [](const Date_str& record,
                              double longitude) { return getLocalSiderealTime(record, longitude); },
  });
}

void registerSkyLayers() {
  // Every layer registers itself in its own .cpp (a registrar, which the
  // program links: src/app/CMakeLists.txt); the sky view calls them in their
  // call order, each in the views its rule names (OVSkyLayer.h).
  OVSkyLayers::registerBuiltIns();
  // The VR split's two eyes.
  OVSkyLayers::registerStereoRenderer(CGLStereoView::makeStereoRenderer);
}
