#pragma once
// The owner of the deep-sky layer: the Messier, Caldwell and NGC collections,
// drawn in that order once a pass of the sky view (the deep-sky slot, right
// after the star engine), the pick among their objects, the legend of the
// deep-sky symbols over the sky view, and one find-list screen per
// catalogue.
//
// Positions are J2000: the collections draw and pick with the view's
// catalogue model-view and its projection. The pick's cursor is in points
// from the lower left, y up. Main thread only, with the GL context current.

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "layers/CGLDSOCollection.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickDataManager.h"

class OVBaseViewController;
struct Visual;

namespace ov::kit {
class ImageView;
class View;
class ViewController;
}  // namespace ov::kit

// A pick source: it registers on "pickManagerReady" (or, made after it, at once).
class OVDSOManager : public OVPickDelegate {
 public:
  // A tap this far (points) or farther from every object picks none.
  static constexpr double kPickDistance = 15;
  static constexpr const char* kLegendImage = "DSOLegend.png";
  // The legend's size (points), its distance from the bottom, its opacity,
  // and how long its changes take (seconds).
  static constexpr float kLegendWidth = 150, kLegendHeight = 275, kLegendMargin = 20, kLegendAlpha = 0.55f;
  static constexpr double kLegendAnimation = 0.6;
  // The records of the Messier, Caldwell and NGC collections.
  using CollectionRecords = std::array<PackedRecords, 3>;

  // The one manager, made on the first call; its collections are ready on
  // return (made now, or, while their records are being read, once read).
  static OVDSOManager& getObject();
  // The one manager with its records being read (startLoading): its
  // collections may not be made yet.
  static OVDSOManager& getObjectLoading();
  // Whether it exists, without making it.
  static bool exists();
  // Waits for a reading of the records under way, if any (the shell, before
  // the program ends: the reading uses other singletons).
  static void waitForReading();
  // Tests: forget it (the GL context must be current).
  static void resetForTesting();

  OVDSOManager(const OVDSOManager&) = delete;
  OVDSOManager& operator=(const OVDSOManager&) = delete;
  ~OVDSOManager() override;

  // The view that holds the legend (the sky view): the legend goes in
  // hidden, then is placed and shown as flags 126 and 58 say.
  void registerParentView(const std::shared_ptr<ov::kit::View>& view);
  // Starts reading the collections' records on a worker thread (once; not
  // when the collections are made). The collections are made on the main
  // thread by the first pass after the reading ends, or by the first
  // look-up (getCollection, getCollections, the pick, a find list), which
  // waits for it: a look-up always answers from the whole catalogue.
  void startLoading();
  // Whether the collections are made.
  bool isLoaded() const { return m_Loaded; }
  // Draws every collection with the record's catalogue matrices and whether
  // the view moved since the last pass; nothing while the records are read
  // (see BackgroundReads for when a pass waits for them).
  OVPickPrecedence pickPrecedence() const override { return OVPickPrecedence::DeepSky; }
  void draw(const Visual& visual);
  // The nearest object of all the collections when it lies nearer than
  // kPickDistance, its "constellation" set to its constellation's name;
  // nothing with flag 50 off. The bias and distance are handed on.
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                            BottomLeftPoint cursor, double maxDistance) override;
  const std::optional<ObjectRecord>& getLastPick() const { return m_LastPick; }

  // The collection of "Messier", "Caldwell" or "NGC", or none.
  CGLDSOCollection* getCollection(const std::string& catalog);
  // The collections in drawing order.
  const std::vector<std::pair<std::string, std::unique_ptr<CGLDSOCollection>>>& getCollections() {
    finishLoading();
    return m_CollectionDict;
  }

  // The find-list screen of a catalogue, made once by the factory the
  // object-information screens register; none while there is no factory.
  // A catalogue without a collection is a programming error.
  std::shared_ptr<ov::kit::ViewController> getControllerForCatalog(const std::string& catalog);
  using FindListFactory =
      std::function<std::shared_ptr<ov::kit::ViewController>(CGLDSOCollection& collection, const std::string& title)>;
  static void setFindListFactory(FindListFactory factory);

  // The legend: placed bottom left, faded to 0 in Clear mode and 0.55
  // otherwise, hidden unless flag 58 is on.
  void placeLegend();
  void setLegendForClearState();
  void setLegendVisibility();
  const std::shared_ptr<ov::kit::ImageView>& getLegendView() const { return m_LegendView; }

  // Whether the view counts as moving: still when the field of view and the
  // declination equal those of the last call and the right ascension is not
  // 0 (a change of right ascension alone is still). Remembers the
  // declination and field of view. Radians.
  bool isMoving(double ra, double dec, double fov);

  // Developer check: reads every Messier object's position texts through a
  // catalogue manager of its own and converts them; answers how many rows
  // it converted.
  int testLoadMessier();

  void handleNotifications(const ov::Notification& notification);

 private:
  OVDSOManager();
  // The manager, made on the first call.
  static OVDSOManager& made();
  // Makes the collections (the main thread, with the GL context current)
  // from the records read, waiting for the reading, or read now.
  void finishLoading();

  std::vector<std::pair<std::string, std::unique_ptr<CGLDSOCollection>>> m_CollectionDict;
  std::map<std::string, std::shared_ptr<ov::kit::ViewController>> m_ControllerDict;
  std::shared_ptr<ov::kit::ImageView> m_LegendView;
  std::weak_ptr<ov::kit::View> m_ParentView;
  std::optional<ObjectRecord> m_LastPick;
  double m_LastDec = 0, m_LastFOV = 0;
  ov::ObserverToken m_Observer;
  std::future<CollectionRecords> m_Reading;
  bool m_Loaded = false;
  int m_PassesWhileReading = 0;
};
