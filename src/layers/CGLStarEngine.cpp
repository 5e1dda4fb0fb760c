/*
 * Owns the StarEngine and connects it to the sky view, the pick manager and the star catalogue.
 * The registered slot creates the singleton, attaches the constellation layers to its passes and
 * forwards each draw to it. Picks and record requests both go through the star globe, which finds
 * the star and reads its extended record, and StarInfoBuilder turns that into a dictionary. The
 * constructor hooks up the record source and the pick registration, and the destructor undoes
 * both.
 */
#include "layers/CGLStarEngine.h"

#include <cstring>

#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "gfx/MATRIX.h"
#include "layers/CGLAsterisms.h"
#include "layers/CGLConstArtwork.h"
#include "layers/CGLConstellations.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/CGLMiscSkyObjects.h"
#include "layers/StarInfoBuilder.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/Visual.h"

namespace {

class StarSlot : public OVSkyLayer {
 public:
  explicit StarSlot(CGLStarEngine& engine) : m_Engine(engine) {}
  void draw(const Visual& visual, const OVSkyPass&) override { m_Engine.draw(visual); }

 private:
  // A plain reference without ownership: the singleton must outlive the slot.
  CGLStarEngine& m_Engine;
};

// The engine and the layers of its passes, made before the sky view (the
// slot's ahead work); again, nothing.
void makeStarEngineAhead() {
  CGLStarEngine* engine = CGLStarEngine::getObject(true);
  // The layers the engine draws in its passes.
  CGLConstellations::attachToStarEngine(engine->engine());
}

// The sky view's star slot, made at its start (with the GL context): makes
// the engine and draws it with each pass's record, first in every view.
const OVSkyLayers::Registrar starEngineLayer(OVSkyLayerSlot::StarEngine,
                                             {"star engine",
                                              [](OVSkyviewES2&) {
                                                // The factory repeats the ahead work so that the
                                                // slot gets an engine with its layers attached even
                                                // when nothing ran ahead.
                                                makeStarEngineAhead();
                                                return std::make_shared<StarSlot>(*CGLStarEngine::getObject(true));
                                              },
                                              nullptr, true, makeStarEngineAhead});

}  // namespace

CGLStarEngine* CGLStarEngine::getObject(bool create) {
  using Instance = ov::Singleton<CGLStarEngine>;
  return create ? &Instance::get([] { return new CGLStarEngine(); }) : Instance::existing();
}

void CGLStarEngine::resetForTesting() {
  // The engine goes first, so its destructor withdraws the record source and the pick registration
  // while the globe they read from still exists.
  ov::Singleton<CGLStarEngine>::reset();
  CGLStarGlobeTerravue::resetForTesting();
  CGLHubbleGSC::resetForTesting();
  // The passes the engine's layers drew hold fonts and GL objects of this
  // program's context: the next program makes its own.
  CGLConstellations::resetForTesting();
  CGLAsterisms::resetForTesting();
  CGLMiscSkyObjects::resetForTesting();
  CGLConstArtwork::resetForTesting();
}

CGLStarEngine::CGLStarEngine() : m_StarEngine(std::make_unique<StarEngine>()) {
  namespace N = OVNotificationName;
  m_Observer.observe({N::pickManagerReady, N::starColorUpdated},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  // starRecord is static and finds the globe through its singleton, so the source holds no pointer
  // to this object.
  OVDatabaseManager::setStarRecordSource(&CGLStarEngine::starRecord);
  // When the manager became ready before the observer above was in place, its notification has
  // been missed, so registration happens here instead.
  if (OVPickDataManager::isReady()) registerWithPickDataManager();
}

CGLStarEngine::~CGLStarEngine() {
  OVDatabaseManager::setStarRecordSource({});
  // Asking with false avoids creating a pick manager during teardown just to leave it.
  if (OVPickDataManager* registry = OVPickDataManager::getObject(false)) registry->unregisterPickDelegate(this);
}

void CGLStarEngine::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::starColorUpdated) m_StarEngine->getStarGlobe()->rebuildBuffers();
  if (n.name == OVNotificationName::pickManagerReady) registerWithPickDataManager();
}

void CGLStarEngine::draw(const Visual& visual) { m_StarEngine->draw(visual); }

std::optional<ObjectRecord> CGLStarEngine::starRecord(int64_t identifier) {
  const CGLStarGlobeTerravue* globe = CGLStarGlobeTerravue::getStarGlobe();
  ExtendedStarRecordBytes record;
  if (!globe || !globe->readExtendedRecord(identifier, record)) return std::nullopt;
  StarInfoBuilder builder;
  builder.buildStarInfo(identifier, record);
  ObjectRecord d = std::move(builder.getDictionary());
  d["uuid"] = identifier;
  return d;
}

// The cursor is first turned into a sky point, which selects the catalogue cell to search; the
// globe then compares that cell's stars by their distance from the cursor on the screen. The
// chosen star is projected once more at the end, so the reported screen point is the star's own
// and not the cursor's.
std::optional<SkyObject> CGLStarEngine::getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                                         BottomLeftPoint cursor, double) {
  const double cursorX = cursor.x, cursorY = cursor.y;
  CGLStarGlobeTerravue* globe = m_StarEngine->getStarGlobe();
  double skyX = 0, skyY = 0, skyZ = 0;
  unprojectScreenPoint(visual.catalogueModelview, visual.projection, skyX, skyY, skyZ, cursorX, cursorY);
  double x = 0, y = 0, z = 0;
  const uint32_t id = globe->findClosestStar(visual, magnitudeBias, cursorX, cursorY, skyX, skyY, skyZ, x, y, z);
  // Identifier 0 means that no star was found.
  if (!id) return std::nullopt;
  ExtendedStarRecordBytes record;
  if (!globe->readExtendedRecord(id, record)) return std::nullopt;  // a star without its record is left out
  StarInfoBuilder builder;
  builder.buildStarInfo(id, record);
  ObjectRecord d = std::move(builder.getDictionary());
  int32_t ra = 0, dec = 0;
  // Copying with memcpy avoids an unaligned read from the byte record. The integers are converted
  // further down: 90000 becomes 90 degrees, then about 1.571 radians.
  std::memcpy(&ra, record.data() + ExtendedStarRecord::kRA, sizeof ra);
  std::memcpy(&dec, record.data() + ExtendedStarRecord::kDec, sizeof dec);
  d["worldX"] = x;
  d["worldY"] = y;
  d["worldZ"] = z;
  d["uuid"] = static_cast<int64_t>(id);
  float sx = 0, sy = 0, depth = 0;
  projectSkyPointToScreen(visual.catalogueModelview, visual.projection, static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(z), sx, sy, depth);
  // The record's place is milli-degrees, J2000.
  const J2000RaDec place{ra / 1000.0 / kDegreesPerRadian, dec / 1000.0 / kDegreesPerRadian};
  return SkyObject::picked(std::move(d), place, sx, sy);
}
