#include "layers/OVDSOManager.h"

#include <chrono>
#include <memory>
#include <string_view>

#include "catalogue/OVConstellationNames.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/OVFrameRequest.h"
#include "layers/BackgroundReads.h"
#include "layers/CGLNGCCollection.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/ImageView.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/Visual.h"

namespace {

OVDSOManager::FindListFactory& findListFactory() {
  static OVDSOManager::FindListFactory factory;
  return factory;
}

// The window's top safe-area inset in points: a desktop window has none.
float topSafeAreaInset() { return 0; }

// The sky view's deep-sky slot: every pass draws the collections.
class DeepSkyLayer : public OVSkyLayer {
 public:
  explicit DeepSkyLayer(OVDSOManager& manager) : m_Manager(manager) {}
  void draw(const Visual& visual, const OVSkyPass&) override { m_Manager.draw(visual); }

 private:
  OVDSOManager& m_Manager;
};

// The deep-sky slot of the sky view, made on its first pass: makes the
// manager, starts reading the collections' records on a worker thread, hangs
// the legend on the sky view, and draws the collections with each pass's
// record once they are made.
const OVSkyLayers::Registrar deepSkyLayer(OVSkyLayerSlot::DeepSky,
                                          {"deep sky", [](OVSkyviewES2& skyview) {
                                             OVDSOManager& manager = OVDSOManager::getObjectLoading();
                                             manager.registerParentView(skyview.shared_from_this());
                                             return std::make_shared<DeepSkyLayer>(manager);
                                           }});

}  // namespace

OVDSOManager& OVDSOManager::made() {
  return ov::Singleton<OVDSOManager>::get([] { return new OVDSOManager(); });
}

OVDSOManager& OVDSOManager::getObject() {
  OVDSOManager& manager = made();
  manager.finishLoading();
  return manager;
}

OVDSOManager& OVDSOManager::getObjectLoading() {
  OVDSOManager& manager = made();
  manager.startLoading();
  return manager;
}

bool OVDSOManager::exists() { return ov::Singleton<OVDSOManager>::existing() != nullptr; }  // offered

void OVDSOManager::waitForReading() {
  std::shared_ptr<OVDSOManager> manager = ov::Singleton<OVDSOManager>::existingShared();
  if (manager && manager->m_Reading.valid()) manager->m_Reading.wait();
}

void OVDSOManager::resetForTesting() { ov::Singleton<OVDSOManager>::reset(); }

void OVDSOManager::setFindListFactory(FindListFactory factory) { findListFactory() = std::move(factory); }

OVDSOManager::OVDSOManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::orientationChanged, N::prefsChanged, N::clearskies, N::pickManagerReady},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  // The legend is a built-in interface image: without it the install is broken.
  auto legend = ov::kit::Bitmap::named(kLegendImage);
  if (!legend) ov::builtInResourceFailed(kLegendImage, "the deep-sky legend is missing or cannot be decoded");
  m_LegendView = std::make_shared<ov::kit::ImageView>(legend);
  if (OVPickDataManager::isReady()) registerWithPickDataManager();
}

OVDSOManager::~OVDSOManager() {
  m_Observer.reset();
  if (OVPickDataManager* registry = OVPickDataManager::getObject(false)) registry->unregisterPickDelegate(this);
  if (m_LegendView) m_LegendView->removeFromSuperview();
}

namespace {

// The collections' catalogues and columns, in their fixed order (Messier,
// Caldwell, NGC) for drawing and for picking.
struct CollectionSpec {
  const char* catalog;
  const char* column;
  const char* prefix;
};
constexpr CollectionSpec kCollections[3] = {
    {"Messier", "messierID", "M"}, {"Caldwell", "caldwellID", "C"}, {"NGC", "ngcID", "NGC"}};

OVDSOManager::CollectionRecords readCollections() {
  OVDSOManager::CollectionRecords records;
  for (size_t i = 0; i < records.size(); ++i)
    records[i] = CGLDSOCollection::readRecords(kCollections[i].catalog, kCollections[i].column);
  return records;
}

}  // namespace

void OVDSOManager::startLoading() {
  if (m_Loaded || m_Reading.valid()) return;
  // What the reading shares is made here first: the catalogue's working
  // copy, the class table, the constellation names.
  OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  OVDSOUtilities::getObject(true);
  OVConstellationNames::getLocalizedNames();
  m_Reading = std::async(std::launch::async, readCollections);
}

void OVDSOManager::finishLoading() {
  if (m_Loaded) return;
  m_Loaded = true;
  CollectionRecords records = m_Reading.valid() ? m_Reading.get() : readCollections();
  for (size_t i = 0; i < records.size(); ++i) {
    const CollectionSpec& c = kCollections[i];
    std::unique_ptr<CGLDSOCollection> collection =
        std::string_view(c.column) == "ngcID"
            ? std::make_unique<CGLNGCCollection>(c.catalog, c.column, c.prefix, "DSOShader", std::move(records[i]))
            : std::make_unique<CGLDSOCollection>(c.catalog, c.column, c.prefix, "DSOShader", std::move(records[i]));
    m_CollectionDict.emplace_back(c.catalog, std::move(collection));
  }
  records = {};
  BackgroundReads::readingEnded();
}

CGLDSOCollection* OVDSOManager::getCollection(const std::string& catalog) {
  finishLoading();
  for (auto& [name, collection] : m_CollectionDict)
    if (name == catalog) return collection.get();
  return nullptr;
}

// ----------------------------------------------------------------- passes

bool OVDSOManager::isMoving(double ra, double dec, double fov) {
  const bool still = fov == m_LastFOV && ra != 0 && dec == m_LastDec;
  m_LastDec = dec;
  m_LastFOV = fov;
  return !still;
}

void OVDSOManager::draw(const Visual& visual) {
  if (!m_Loaded) {
    const bool wait = BackgroundReads::passWaits(m_PassesWhileReading++);
    if (!wait && m_Reading.valid() && m_Reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      OVFrameRequest::ask();  // drawn as soon as the reading is in
      return;
    }
    finishLoading();
  }
  // The main view's motion, whichever view this pass draws.
  const OVViewpointQueries& view = OVViewpointQueries::get();
  double ra = 0, dec = 0, fov = 0;
  view.mainRADec(ra, dec);
  view.mainFieldOfView(fov);
  const bool moving = isMoving(ra, dec, fov);
  for (auto& [name, collection] : m_CollectionDict)
    collection->draw(visual.catalogueModelview, visual.projection, moving);
}

std::optional<SkyObject> OVDSOManager::getClosestObjectToScreenLocation(const Visual& visual, double bias,
                                                                        BottomLeftPoint cursor, double) {
  const double cursorX = cursor.x, cursorY = cursor.y;
  if (!OVPrefs::getObject().isOn(OVPrefFlag::DeepSky)) return std::nullopt;
  finishLoading();
  ObjectRecord* chosen = nullptr;
  double best = 1000000;
  for (auto& [name, collection] : m_CollectionDict) {
    ObjectRecord* answer = collection->getClosestObjectToScreenLocation(visual.catalogueModelview, visual.projection,
                                                                        bias, cursorX, cursorY, kPickDistance);
    if (!answer) continue;
    const ov::Value* d = ov::find(*answer, "closestDistance");
    const double distance = d ? d->toDouble(best) : best;
    if (distance < best) {
      best = distance;
      chosen = answer;
    }
  }
  if (!chosen || !(best < kPickDistance)) return std::nullopt;
  // The constellation's name, or its abbreviation where the table has none.
  const std::string abbreviation =
      ov::find(*chosen, "constellationAbbr") ? ov::find(*chosen, "constellationAbbr")->toString() : std::string();
  const ov::Value* localized = ov::find(OVConstellationNames::getLocalizedNames(), abbreviation);
  (*chosen)["constellation"] = localized ? *localized : ov::Value(abbreviation);
  m_LastPick = *chosen;
  return SkyObject::fromRecord(*m_LastPick);
}

// ------------------------------------------------------------ find lists

std::shared_ptr<ov::kit::ViewController> OVDSOManager::getControllerForCatalog(const std::string& catalog) {
  CGLDSOCollection* collection = getCollection(catalog);
  OV_ASSERT(collection);
  if (auto it = m_ControllerDict.find(catalog); it != m_ControllerDict.end()) return it->second;
  if (!findListFactory()) return nullptr;
  auto controller = findListFactory()(*collection, catalog);
  if (controller) m_ControllerDict[catalog] = controller;
  return controller;
}

// ----------------------------------------------------------------- legend

void OVDSOManager::registerParentView(const std::shared_ptr<ov::kit::View>& view) {
  m_ParentView = view;
  if (!view) return;
  m_LegendView->setHidden(true);
  view->addSubview(m_LegendView);
  placeLegend();
  setLegendForClearState();
  setLegendVisibility();
}

void OVDSOManager::placeLegend() {
  float width = 0, height = 0;
  getScreenSize(width, height);
  const float y = height - kLegendHeight - kLegendMargin - topSafeAreaInset();
  auto legend = m_LegendView;
  ov::kit::animate(kLegendAnimation, [&] { legend->setFrame({0, y, kLegendWidth, kLegendHeight}); });
}

void OVDSOManager::setLegendForClearState() {
  const float alpha = OVPrefs::getObject().isOn(OVPrefFlag::Clear) ? 0.0f : kLegendAlpha;
  auto legend = m_LegendView;
  ov::kit::animate(kLegendAnimation, [&] { legend->setAlpha(alpha); });
  placeLegend();
}

void OVDSOManager::setLegendVisibility() {
  m_LegendView->setHidden(!OVPrefs::getObject().isOn(OVPrefFlag::DeepSkyLegend));
}

void OVDSOManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::orientationChanged) {
    placeLegend();
  } else if (n.name == N::prefsChanged) {
    setLegendVisibility();
    setLegendForClearState();
  } else if (n.name == N::clearskies) {
    setLegendForClearState();
  } else if (n.name == N::pickManagerReady) {
    registerWithPickDataManager();
  }
}

// -------------------------------------------------------- developer check

int OVDSOManager::testLoadMessier() {  // offered
  OVDatabaseManager catalogue(OVDatabaseManager::kCatalogueFilename);
  auto rows = catalogue.loadDataFromDB(
      "SELECT messierID, caldwellID, ngcID, propername, RA_HHMMSS, DEC_DDMMSS, visualMag from DSO where "
      "messierID>0 ORDER BY messierID desc");
  if (!rows) return 0;
  int converted = 0;
  for (ObjectRecord& row : *rows) {
    const ov::Value* ra = ov::find(row, "RA_HHMMSS");
    const ov::Value* dec = ov::find(row, "DEC_DDMMSS");
    const auto raRadians = ra ? OVDSOUtilities::parseRA(ra->toString()) : std::nullopt;
    const auto decRadians = dec ? OVDSOUtilities::parseDec(dec->toString()) : std::nullopt;
    if (!raRadians || !decRadians) continue;
    row["RA_HHDOTHH"] = *raRadians;
    row["DEC_DDDOTDD"] = *decRadians;
    ++converted;
  }
  return converted;
}
