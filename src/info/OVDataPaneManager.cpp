/*
 * Maps the numeric kind of a sky object to a pane that is kept and refilled for each object. A
 * picked record arrives by notification, is typed, and goes to showPickedObject(), which pushes
 * the pane on the main navigation or puts it in the shared floating window. Both ways take the
 * pane from getDataPane(), which finds or makes it but does not fill it. Another set of calls
 * looks items up by number, or takes ready data, and fills a pane without showing it. The view
 * opened last is remembered, so that a later notification can fade it out and back in.
 */
#include "info/OVDataPaneManager.h"

#include <algorithm>

#include "catalogue/OVAsterismData.h"
#include "catalogue/OVCatalogLookup.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVOtherData.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVDraggable.h"
#include "ui/OVScreenSlots.h"

OVDataPaneManager& OVDataPaneManager::getObject() {
  // The check comes before the instance is touched, since neither the manager nor its panes use a
  // lock.
  ov::kit::assertMainThread();
  return ov::Singleton<OVDataPaneManager>::get([] { return new OVDataPaneManager(); });
}

// Passes no factory, so it cannot make the manager; callers must allow for null.
OVDataPaneManager* OVDataPaneManager::existing() { return ov::Singleton<OVDataPaneManager>::existing(); }

void OVDataPaneManager::resetForTesting() { ov::Singleton<OVDataPaneManager>::reset(); }

void OVDataPaneManager::registerAtStart() {
  OVScreenSlots::addMadeAtStart([] { getObject(); });
}

void OVDataPaneManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::showExtendedPickData) {
    // A notification without a record is ignored.
    if (n.userInfo) showPickedObject(SkyObject::fromRecord(*n.userInfo));
  } else if (n.name == N::clearWindows) {
    // The message works as a toggle: the first one fades the pane to 0, the next one back to 1.
    // The return comes before the flag is flipped, so messages sent while no pane has been opened
    // do not put the toggle out of step.
    if (!m_PickedObjectPane) return;
    auto pane = m_PickedObjectPane;
    const float alpha = m_FadedDueToClearWindows ? 1.0f : 0.0f;
    m_FadedDueToClearWindows = !m_FadedDueToClearWindows;
    ov::kit::animate(m_FadeInOutDuration, [&] { pane->setAlpha(alpha); });
  }
}

std::shared_ptr<ov::kit::View> OVDataPaneManager::showPickedObject(const SkyObject& object) {
  const int code = object.kind;
  // Checked before a layout is chosen, so that an unknown kind leaves the navigation bar, the
  // window and the remembered pane as they are.
  if (!getDataPane(code, true)) return nullptr;  // a kind without a pane shows nothing
  std::shared_ptr<ov::kit::View> shown;
  // The small layout has no floating windows: the pane goes on the main
  // navigation under its bar. Elsewhere it floats in the shared window.
  OVDisplayManager* display = getLayoutClass(false) == OVDeviceClassPhone ? OVDisplayManager::existing() : nullptr;
  // The floating window is also the fallback on the small layout, when there is no display manager
  // or it has no navigation controller.
  if (ov::kit::NavigationController* nav = display ? display->navController() : nullptr)
    shown = pushPickDataPane(*nav, object);
  else
    shown = showPickDataPane(nullptr, object);
  if (shown) {
    m_PickedObjectPane = shown;
    // The toggle belongs to the remembered pane and starts over with each one opened, so the next
    // clearWindows fades this one out.
    m_FadedDueToClearWindows = false;
  }
  return shown;
}

std::shared_ptr<ov::kit::View> OVDataPaneManager::pushPickDataPane(ov::kit::NavigationController& nav,
                                                                   const SkyObject& object) {
  std::shared_ptr<OVBaseDataViewController> pane = getDataPane(object.kind, true);
  if (!pane) return nullptr;
  // Filled before any push, so that the pane does not slide in with the previous object's rows.
  pane->show(object);
  nav.setNavigationBarHidden(false, true);
  const auto& stack = nav.viewControllers();
  // Objects of one kind share a controller, which must not be on the stack twice. With a root,
  // this pane and its image page on the stack, the loop pops the image page and stops at the pane.
  // The size check keeps the root from being popped.
  if (std::find(stack.begin(), stack.end(), pane) != stack.end()) {
    // Already on it (another object of the same kind): back to it, refilled.
    while (nav.topViewController() != pane && nav.viewControllers().size() > 1) nav.popViewController(false);
  } else {
    // A pane held by the floating window (before a change of layout) leaves it first.
    if (m_MasterDataPaneDraggable && m_MasterDataPaneDraggable->hostedController() == pane) {
      m_MasterDataPaneDraggable->getDraggableView()->removeFromSuperview();
      // From here on sharedWindow() is null, and the next showPickDataPane() makes a new window.
      m_MasterDataPaneDraggable.reset();
    }
    nav.pushViewController(pane, true);
  }
  return pane->view();
}

OVDataPaneManager::OVDataPaneManager() {
  namespace N = OVNotificationName;
  // The handler uses the panes through a plain this. The token is the last member declared and
  // therefore the first destroyed, before those panes; keep it last.
  m_Observer.observe({N::showExtendedPickData, N::clearWindows},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_FadeInOutDuration = OVThemeManager::getObject().getDuration(4);
  // The one pane made up front; the others wait for their first request.
  m_PlanetDataViewController = std::make_shared<OVPlanetDataViewController>();
  // clang-format off
  m_DataTypeDictionary = {{"DSODataClass", 1},          {"starDataClass", 3},        {"planetDataClass", 20},
                          {"constDataClass", 6},        {"asterismDataClass", 7},    {"meteorShowerDataClass", 8},
                          {"wereAllGonnaDIEDataClass", 9}, {"exoPlanetDataClass", 10}, {"namedStarDataClass", 13},
                          {"blackHoleDataClass", 17},   {"monolithDataClass", 18}};
  // clang-format on
}

// Makes the pane when its slot is empty and answers the same one from then on. Callers therefore
// share it, and a fill by one of them changes what the others show.
template <class T>
std::shared_ptr<T> OVDataPaneManager::get(std::shared_ptr<T>& s) {
  if (!s) s = std::make_shared<T>();
  return s;
}

// Deep-sky objects alone have two panes, so that the standalone one can show one object while the
// other keeps its own. The other getters ignore the flag.
std::shared_ptr<OVDSODataViewController> OVDataPaneManager::getDSODataViewController(bool standalone) {
  return get(standalone ? m_DSODataViewControllerStandalone : m_DSODataViewController);
}
std::shared_ptr<OVPlanetDataViewController> OVDataPaneManager::getPlanetDataViewController(bool) {
  return get(m_PlanetDataViewController);
}
std::shared_ptr<OVStarPIDataViewController> OVDataPaneManager::getStarPIDataViewController(bool) {
  return get(m_StarPIDataViewController);
}
std::shared_ptr<OVConstDataViewController> OVDataPaneManager::getConstDataViewController(bool) {
  return get(m_ConstDataViewController);
}
// Uses the constellation pane's class in a slot of its own. Its wording is given once, when the
// pane is made.
std::shared_ptr<OVConstDataViewController> OVDataPaneManager::getAsterismDataViewController(bool) {
  if (!m_AsterismDataViewController) {
    m_AsterismDataViewController = std::make_shared<OVConstDataViewController>();
    m_AsterismDataViewController->setName({}, ov::localized("Location"));
  }
  return m_AsterismDataViewController;
}
std::shared_ptr<OVMeteorDataPaneViewController> OVDataPaneManager::getMeteorDataViewController(bool) {
  return get(m_MeteorDataViewController);
}
std::shared_ptr<OVDataViewController1> OVDataPaneManager::getMiscDataViewController(bool) {
  return get(m_MiscDataViewController);
}
std::shared_ptr<OVNamedStarDataViewController> OVDataPaneManager::getNamedStarDataViewController(bool) {  // offered
  return get(m_NamedStarDataViewController);
}
std::shared_ptr<OVExoplanetSystemDataViewController> OVDataPaneManager::getExoplanetSystemDataViewController(
    bool) {  // offered
  return get(m_ExoplanetSystemDataViewController);
}

// Planets and moons share a pane, as do constellations and asterisms, so opening a moon refills
// the pane that showed a planet. A kind not listed here, such as a named star or an exoplanet,
// gives null, which callers with an arbitrary code must check.
std::shared_ptr<OVBaseDataViewController> OVDataPaneManager::getDataPane(int code, bool standalone) {
  switch (code) {
    case OVDataTypeDSO: return getDSODataViewController(standalone);
    case OVDataTypeStar: return getStarPIDataViewController(standalone);
    case OVDataTypePlanet:
    case OVDataTypeMoonOfPlanet: return getPlanetDataViewController(standalone);
    case OVDataTypeGeneral: return getMiscDataViewController(standalone);
    case OVDataTypeConstellation:
    case OVDataTypeAsterism: return getConstDataViewController(standalone);
    case OVDataTypeMeteorShower: return getMeteorDataViewController(standalone);
    default: return nullptr;
  }
}

std::shared_ptr<ov::kit::View> OVDataPaneManager::showPickDataPane(ov::kit::View* host, const SkyObject& object) {
  const int code = object.kind;
  std::shared_ptr<OVBaseDataViewController> pane = getDataPane(code, true);
  if (!pane) {
    // A record from outside (a cloud row, a command) may carry no kind: nothing to show.
    OV_LOG_WARN("data panes: no pane for data type %d", code);
    return nullptr;
  }
  if (m_MasterDataPaneDraggable) {
    // The reused window may still sit on the screen or in another host. It is taken off before its
    // content is swapped and is added to its new parent below.
    if (m_MasterDataPaneDraggable->getDraggableView()->superview())
      m_MasterDataPaneDraggable->getDraggableView()->removeFromSuperview();
    m_MasterDataPaneDraggable->useViewController(pane);
  } else {
    m_MasterDataPaneDraggable = std::make_unique<OVDataPaneDraggable>(pane);
  }
  pane->show(object);
  const std::shared_ptr<OVDraggableView>& window = m_MasterDataPaneDraggable->getDraggableView();
  if (host) {
    host->addSubview(window);
  } else {
    // A reused window may have been hidden since it was last shown, and a fade alone would not
    // bring it back.
    window->setHidden(false);
    ov::kit::Screen::main().rootView()->addSubview(window);
    m_MasterDataPaneDraggable->fadeIn(0, 0.3f, 1.0f);
  }
  return window;
}

std::shared_ptr<ov::kit::View> OVDataPaneManager::getStarPickDataDraggable(ov::kit::View* host) {  // offered
  // Wraps the same star pane that getDataPane() gives, so the window shows whatever that pane was
  // last filled with. Nothing is filled here.
  if (!m_StarPickDataDraggable)
    m_StarPickDataDraggable = std::make_unique<OVDraggable>(getStarPIDataViewController(true));
  const std::shared_ptr<OVDraggableView>& window = m_StarPickDataDraggable->getDraggableView();
  window->setHidden(false);
  (host ? *host : *ov::kit::Screen::main().rootView()).addSubview(window);
  return window;
}

std::shared_ptr<OVBaseDataViewController> OVDataPaneManager::getDataPaneForItem(  // offered
    int code, int catalogID, int64_t itemID, bool standalone) {
  // The tables and catalogue numbers take 32 bits; only the database lookup below gets the full
  // 64-bit identifier.
  const int32_t id = static_cast<int32_t>(itemID);
  auto fill = [](std::shared_ptr<OVBaseDataViewController> pane, const ObjectRecord* record) {
    // An item that is not found fills the pane with an empty record, so that the facts of the
    // object before it do not stay on show.
    pane->registerDictionary(record ? *record : ObjectRecord{});
    return pane;
  };
  switch (code) {
    case OVDataTypeDSO: {
      // Holds a copy because the sources differ: the catalogue lookup answers a pointer, the
      // database a value. It stays empty when neither finds the item or there is no database, and
      // fill() then gets null.
      std::optional<ObjectRecord> record;
      if (catalogID == OVCatalogLookup::kMessier || catalogID == OVCatalogLookup::kCaldwell) {
        if (const ObjectRecord* r = OVCatalogLookup::instance().getDataForCatalogNumber(id, catalogID)) record = *r;
      } else if (OVDatabaseManager* db = OVDatabaseManager::getObjectFactory("OV_CONSOLIDATED_DATA.sql")) {
        record = db->getDataWithUUID(itemID);
      }
      return fill(getDSODataViewController(standalone), record ? &*record : nullptr);
    }
    case OVDataTypePlanet:
    case OVDataTypeMoonOfPlanet:
      return fill(getPlanetDataViewController(standalone), PlanetsAndMoonsTable::instance().getRowWithUUID(id));
    case OVDataTypeConstellation:
      return fill(getConstDataViewController(standalone), OVConstData::getObject().getDataForObject(id));
    case OVDataTypeAsterism:
      // This lookup uses the general pane for asterisms, unlike getDataPane(), which answers the
      // constellation pane for their code.
      return fill(getDataPane(OVDataTypeGeneral, standalone), OVAsterismData::getObject().getDataForObject(id));
    case OVDataTypeMeteorShower:
      return fill(getMeteorDataViewController(standalone), CGLMeteorShowers::getObject().getDictForIndex(id));
    case OVDataTypeNamedStar:
      return fill(getDataPane(OVDataTypeGeneral, standalone), OVNamedStarData::getObject().getDataForStar(id));
    case OVDataTypeOther:
      return fill(getDataPane(OVDataTypeGeneral, standalone), OVOtherData::getObject().getDataForObject(id));
    default: OV_LOG_WARN("data panes: no item lookup for data type %d", code); return nullptr;
  }
}

// The shape of the data picks the route, before the code is looked at. A value that is neither a
// list nor a dictionary is ignored.
void OVDataPaneManager::registerData(const ov::Value& data, int code, bool standalone) {  // offered
  if (const ov::Array* a = data.array())
    registerArray(*a, code, standalone);
  else if (const ov::Dict* d = data.dict())
    registerDictionary(*d, code, standalone);
}

void OVDataPaneManager::registerArray(const ov::Array& array, int code, bool standalone) {  // offered
  // A list under another code is dropped without a message.
  if (code == OVDataTypeExoplanet) getExoplanetSystemDataViewController(standalone)->registerData(ov::Value(array));
}

void OVDataPaneManager::registerDictionary(const ObjectRecord& record, int code, bool standalone) {  // offered
  switch (code) {
    case OVDataTypeDSO:
    case OVDataTypeStar:
    case OVDataTypePlanet:
    // The pane is used without a null check because getDataPane() has one for each of these four
    // codes. A code added to this group needs a pane there too.
    case OVDataTypeGeneral: getDataPane(code, standalone)->registerDictionary(record); break;
    case OVDataTypeExoplanet: getExoplanetSystemDataViewController(standalone)->registerData(ov::Value(record)); break;
    default: break;
  }
}
