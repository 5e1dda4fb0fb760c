#include "catalogue/OVFindManager.h"

#include <string>

#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"

namespace {

OVFindManager::SmallScreenPresenter& smallScreenPresenter() {
  static OVFindManager::SmallScreenPresenter p;
  return p;
}

OVFindManager::FindWindowFactory& windowFactory() {
  static OVFindManager::FindWindowFactory f;
  return f;
}

// The record's number under a key, 0 when missing or not a number.
double number(const ObjectRecord& record, const char* key) {
  const ov::Value* v = ov::find(record, key);
  return v ? v->toDouble() : 0;
}

// The position of every object with a catalogue identifier: name column
// "bestname", ICStars' name its SAO number.
constexpr char kPositionByUUID[] =
    "SELECT RA_Radians, DEC_Radians, bestname, uuid FROM Constellations WHERE uuid = ?1 "
    "UNION ALL SELECT RA_Radians, DEC_Radians, bestname, uuid FROM DSO WHERE uuid = ?1 "
    "UNION ALL SELECT RA_Radians, DEC_Radians, bestname, uuid FROM SimpleStarlikeObjects WHERE uuid = ?1 "
    "UNION ALL SELECT RA_Radians, DEC_Radians, sao, uuid FROM ICStars WHERE uuid = ?1";

}  // namespace

OVFindManager& OVFindManager::getObject() {
  return ov::Singleton<OVFindManager>::get([] { return new OVFindManager(); });
}

void OVFindManager::resetForTesting() {
  ov::Singleton<OVFindManager>::reset();
  windowFactory() = nullptr;
  smallScreenPresenter() = nullptr;
}

void OVFindManager::setFindWindowFactory(FindWindowFactory factory) { windowFactory() = std::move(factory); }

void OVFindManager::setSmallScreenPresenter(SmallScreenPresenter presenter) {
  smallScreenPresenter() = std::move(presenter);
}

OVFindManager::OVFindManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::centerWithUUID, N::clearWindows, N::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_FadeInOutDuration = OVThemeManager::getObject().getDuration(kFadeDurationID);
  initRootController();
}

void OVFindManager::initRootController() {
  if (m_DraggableView || !windowFactory()) return;
  m_DraggableView = windowFactory()();
  if (m_DraggableView) m_DraggableView->setHidden(false);
}

std::shared_ptr<ov::kit::View> OVFindManager::getBestView() {
  initRootController();
  if (m_DraggableView) OVUtilsUI::fadeIntoView(*m_DraggableView, kBestViewFadeSeconds);
  return m_DraggableView;
}

void OVFindManager::showFindView(ov::kit::View& hostView, ov::kit::NavigationController* smallScreenNav) {
  if (getLayoutClass(false) == OVDeviceClassPhone) {
    if (smallScreenNav && smallScreenPresenter()) smallScreenPresenter()(*smallScreenNav);
    return;
  }
  auto view = getBestView();
  if (!view) return;
  hostView.addSubview(view);
  OVUtilsUI::fadeIntoView(*view, kShowFadeSeconds);
}

void OVFindManager::showView(ov::kit::ViewController& host, ov::kit::NavigationController* smallScreenNav) {  // offered
  showFindView(*host.view(), smallScreenNav);
}

void OVFindManager::centerObject(const ObjectRecord& record) {
  namespace N = OVNotificationName;
  auto& center = ov::NotificationCenter::defaultCenter();
  const ov::Value* uuidValue = ov::find(record, "uuid");
  const int64_t uuid = uuidValue ? uuidValue->toInt() : 0;
  OVPrefs& prefs = OVPrefs::getObject();

  if (uuid >= kSolarSystemFirst && uuid <= kSolarSystemLast) {
    center.post(N::centerSolarSystemObject, record);
    prefs.turnOn(OVPrefFlag::PlanetNames);
    return;
  }

  // The record itself when it has a position, else the catalogue's row.
  ObjectRecord position;
  if (number(record, "raRads") != 0 || number(record, "decRads") != 0) {
    position = record;
  } else {
    auto rows = OVDatabaseManager::getObject().loadDataFromDB(kPositionByUUID, {ov::Value(uuid)});
    if (!rows || rows->empty()) return;
    position = std::move(rows->front());
  }

  prefs.turnOff(OVPrefFlag::Clear);
  const ov::Value* typeValue = ov::find(record, "datatype");
  switch (typeValue ? typeValue->toInt() : 0) {
    case OVDataTypeStar: prefs.turnOn(OVPrefFlag::StarNames); break;
    case OVDataTypeDSO: {
      const ov::Value* name = ov::find(record, "bestname");
      if (name && name->toString().starts_with("NGC")) prefs.turnOn(OVPrefFlag::NGCObjects);
      prefs.turnOn(OVPrefFlag::DeepSky);
      prefs.turnOn(OVPrefFlag::DeepSkyNames);
      prefs.turnOn(OVPrefFlag::DeepSkyCatalogueNumbers);
      prefs.turnOff(OVPrefFlag::Clear);
      break;
    }
    case OVDataTypePlanet:
    case OVDataTypeMoonOfPlanet: prefs.turnOn(OVPrefFlag::PlanetNames); break;
    case OVDataTypeConstellation: prefs.turnOn(OVPrefFlag::ConstellationNames); break;
    case OVDataTypeAsterism: prefs.turnOn(OVPrefFlag::Asterisms); break;
    case OVDataTypeMeteorShower: prefs.turnOn(OVPrefFlag::MeteorShowers); break;
    default: break;
  }
  center.post(N::refreshStatusbar);
  center.post(N::aimRADecl, position);
}

void OVFindManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::centerWithUUID) {
    centerObject(n.info());
  } else if (n.name == N::orientationChanged) {
    if (m_DraggableView) OVUtilsUI::placeDialogAfterRotation(*m_DraggableView, kRecentreSeconds);
  } else if (n.name == N::clearWindows) {
    if (!m_DraggableView) return;
    ov::kit::View& view = *m_DraggableView;
    if (m_FadedDueToClearWindows) {
      ov::kit::animate(m_FadeInOutDuration, [&] { view.setAlpha(1); });
      m_FadedDueToClearWindows = false;
    } else if (view.alpha() > 0) {
      ov::kit::animate(m_FadeInOutDuration, [&] { view.setAlpha(0); });
      m_FadedDueToClearWindows = true;
    }
  }
}
