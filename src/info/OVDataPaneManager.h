#pragma once
// Turns an object's kind ("datatype") into the pane that shows it. Every pane
// is made on its first request and kept; it is refilled for every object.
// On large screens the panes share one floating window. Made as the display
// is set up, it opens the pane of the record that "showExtendedPickData"
// carries (a picked object's info button), and "clearWindows" fades the pane
// it opened so in and out. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "catalogue/SkyObject.h"
#include "info/OVConstDataViewController.h"
#include "info/OVDSODataViewController.h"
#include "info/OVDataPaneBase.h"
#include "info/OVExoplanetSystemDataViewController.h"
#include "info/OVPlanetDataViewController.h"
#include "info/OVStarPIDataViewController.h"
#include "platform/foundation/NotificationCenter.h"

class OVDataPaneDraggable;
class OVDraggable;

class OVDataPaneManager {
 public:
  static OVDataPaneManager& getObject();
  static OVDataPaneManager* existing();
  static void resetForTesting();
  // Has the display make the manager as it sets the screen up, so the
  // first pick's info button finds it listening.
  static void registerAtStart();

  // The pane of a picked object's record: in the small layout pushed on the
  // main navigation, elsewhere in the shared floating window. Answers the
  // view shown, or none for a kind without a pane.
  std::shared_ptr<ov::kit::View> showPickedObject(const SkyObject& object);

  // The pane of a kind (1, 3, 4, 5, 6, 7, 8, 20), not filled; none for others.
  std::shared_ptr<OVBaseDataViewController> getDataPane(int code, bool standalone);

  std::shared_ptr<OVDSODataViewController> getDSODataViewController(bool standalone);
  std::shared_ptr<OVPlanetDataViewController> getPlanetDataViewController(bool);
  std::shared_ptr<OVStarPIDataViewController> getStarPIDataViewController(bool);
  std::shared_ptr<OVConstDataViewController> getConstDataViewController(bool);
  std::shared_ptr<OVConstDataViewController> getAsterismDataViewController(bool);
  std::shared_ptr<OVMeteorDataPaneViewController> getMeteorDataViewController(bool);
  std::shared_ptr<OVDataViewController1> getMiscDataViewController(bool);
  std::shared_ptr<OVNamedStarDataViewController> getNamedStarDataViewController(bool);
  std::shared_ptr<OVExoplanetSystemDataViewController> getExoplanetSystemDataViewController(bool);

  // Shows the pane of the record's kind, filled, in the shared window: in
  // the host view as it is, or faded in over the screen without one.
  // Answers the window's view, or none for a kind without a pane (or no kind).
  std::shared_ptr<ov::kit::View> showPickDataPane(ov::kit::View* host, const SkyObject& object);
  // Small layout: pushes the pane of the record's kind, filled, on the main
  // navigation and shows its bar (back to it when it is on the stack already).
  // Answers the pane's view, or none for a kind without a pane.
  std::shared_ptr<ov::kit::View> pushPickDataPane(ov::kit::NavigationController& nav, const SkyObject& object);
  // The star pane in a window of its own.
  std::shared_ptr<ov::kit::View> getStarPickDataDraggable(ov::kit::View* host);

  // Looks an item up and fills the pane of its kind: 1 deep sky (Messier
  // or Caldwell number with catalogue 1 or 3, else a catalogue identifier),
  // 4 and 20 a row of the planets-and-moons table, 6 a constellation, 7 an
  // asterism, 8 a meteor shower by index, 13 a named star by HD number,
  // 19 another object. None for other kinds.
  std::shared_ptr<OVBaseDataViewController> getDataPaneForItem(int code, int catalogID, int64_t itemID,
                                                               bool standalone);

  // Fills the pane of the kind: a list goes to the exoplanet system pane
  // (code 10), a record to the panes of 1, 3, 4, 5 and 10.
  void registerData(const ov::Value& data, int code, bool standalone);
  void registerArray(const ov::Array& array, int code, bool standalone);
  void registerDictionary(const ObjectRecord& record, int code, bool standalone);

  // The data-class keys and their codes.
  const std::map<std::string, int>& dataTypeDictionary() const { return m_DataTypeDictionary; }
  OVDataPaneDraggable* sharedWindow() const { return m_MasterDataPaneDraggable.get(); }

 private:
  OVDataPaneManager();
  void handleNotifications(const ov::Notification& n);
  template <class T>
  std::shared_ptr<T> get(std::shared_ptr<T>& slot);

  std::shared_ptr<OVPlanetDataViewController> m_PlanetDataViewController;
  std::shared_ptr<OVStarPIDataViewController> m_StarPIDataViewController;
  std::shared_ptr<OVDataViewController1> m_MiscDataViewController;
  std::shared_ptr<OVDSODataViewController> m_DSODataViewController, m_DSODataViewControllerStandalone;
  std::shared_ptr<OVConstDataViewController> m_ConstDataViewController, m_AsterismDataViewController;
  std::shared_ptr<OVMeteorDataPaneViewController> m_MeteorDataViewController;
  std::shared_ptr<OVNamedStarDataViewController> m_NamedStarDataViewController;
  std::shared_ptr<OVExoplanetSystemDataViewController> m_ExoplanetSystemDataViewController;
  std::unique_ptr<OVDraggable> m_StarPickDataDraggable;
  std::unique_ptr<OVDataPaneDraggable> m_MasterDataPaneDraggable;
  std::map<std::string, int> m_DataTypeDictionary;
  std::shared_ptr<ov::kit::View> m_PickedObjectPane;  // the last one showPickedObject opened
  bool m_FadedDueToClearWindows = false;
  double m_FadeInOutDuration = 0.4;
  ov::ObserverToken m_Observer;
};
