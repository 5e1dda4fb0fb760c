#pragma once
// The star engine's face to the rest of the program: the sky view draws it
// first in every pass, the pick manager asks it for the star under a tap,
// and the catalogue asks it for the record of a star by identifier. It keeps
// the engine proper (StarEngine) for the life of the process and rebuilds
// the star colours on "starColorUpdated". Main thread, GL context current.

#include <memory>
#include <optional>

#include "catalogue/ObjectRecord.h"
#include "layers/StarEngine.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickDataManager.h"

struct Visual;

// A pick source: it registers on "pickManagerReady" (or, made after it, at once).
class CGLStarEngine : public OVPickDelegate {
 public:
  // With create on, makes the engine on the first call (loading the star
  // catalogue); otherwise nullptr until then.
  static CGLStarEngine* getObject(bool create);
  // Tests: drop the engine, the layers that draw in its passes
  // (constellations, asterisms, sky images) and their GL objects (GL context current).
  static void resetForTesting();

  ~CGLStarEngine() override;
  CGLStarEngine(const CGLStarEngine&) = delete;
  CGLStarEngine& operator=(const CGLStarEngine&) = delete;

  OVPickPrecedence pickPrecedence() const override { return OVPickPrecedence::Stars; }
  void draw(const Visual& visual);

  // The record of the star nearest the cursor (screen points, y up) among
  // the stars shown, brighter than the dimmest magnitude less the bias; its
  // "raRads"/"decRads" are J2000 radians as numbers, "worldX/Y/Z" its
  // catalogue position, "pickSX/pickSY" where it is drawn. Nothing when no
  // star qualifies. The maximum distance is not used.
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                            BottomLeftPoint cursor, double maxDistance) override;

  // The object record of a catalogue star by identifier (with "uuid"), or
  // nothing when its extended record cannot be read.
  static std::optional<ObjectRecord> starRecord(int64_t identifier);

  StarEngine& engine() { return *m_StarEngine; }

 private:
  CGLStarEngine();
  void handleNotifications(const ov::Notification& notification);

  std::unique_ptr<StarEngine> m_StarEngine;
  ov::ObserverToken m_Observer;
};
