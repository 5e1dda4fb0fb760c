#pragma once
// Picking asks every layer that can answer which of its objects lies under a
// screen point. A layer answers as an OVPickDelegate registered with the
// pick-data manager, a process-wide list of sources. The registry's own
// answer is the last answer that is not nothing, asking the sources in the
// order of their precedence (sources of one precedence in registration
// order): distances are not compared, a source of higher precedence wins,
// whenever it registered.
//
// When sources register: the star engine and the solar system on
// "pickManagerReady", which the pick manager posts on the main thread once
// after it is made; a source made after that registers when it is made
// (isReady()); the deep-sky manager and the meteor showers when they are made.
//
// Screen points are BottomLeftPoint (skyview/ScreenPoint.h): points from the
// sky view's left edge and from its bottom edge. The list is guarded by a lock: a source may register on any
// thread while the main thread asks.

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "catalogue/SkyObject.h"
#include "skyview/ScreenPoint.h"

struct Visual;

// Whose answer wins where several sources answer one point: the later here.
enum class OVPickPrecedence : int {
  Stars,          // the star engine
  SolarSystem,    // the Sun, the Moon, planets and their moons
  DeepSky,        // deep-sky objects
  MeteorShowers,  // meteor radiants
};

class OVPickDelegate {
 public:
  virtual ~OVPickDelegate() = default;
  // Where this source's answers stand among the others'.
  virtual OVPickPrecedence pickPrecedence() const { return OVPickPrecedence::Stars; }
  // The object nearest the cursor, typed: its place in radians in its frame
  // (J2000 for catalogue objects), where it is drawn (pickX/pickY, in the
  // cursor's frame) and its record as the row; or nothing. Sources apply
  // their own distance limits.
  virtual std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                                    BottomLeftPoint cursor, double maxDistance) = 0;
  // Adds this source to the registry (registerPickDelegate).
  virtual void registerWithPickDataManager();
};

class OVPickDataManager {
 public:
  // With create on, makes the registry on the first call; otherwise nullptr
  // until then.
  static OVPickDataManager* getObject(bool create);
  // Tests: forget the registry (its sources and the ready state).
  static void resetForTesting();

  // Puts the source after every source of its precedence or a lower one; a
  // source registered twice is asked twice.
  void registerPickDelegate(OVPickDelegate* source);
  // A source that goes away leaves the list (every entry of it).
  void unregisterPickDelegate(OVPickDelegate* source);
  // The sources in the order they are asked (a copy, so a source may
  // register while the caller asks them).
  std::vector<OVPickDelegate*> getPickableDataSources() const;

  // Every source asked in order with the same arguments; the last answer
  // that is not nothing, or nothing. With `accept`, answers it refuses count
  // as nothing: a refused answer never hides another source's.
  using Accept = std::function<bool(const SkyObject&)>;
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                            BottomLeftPoint cursor, double maxDistance,
                                                            const Accept& accept = {});

  // Whether "pickManagerReady" has been posted: a source that registers on
  // that notification and is made later registers at once.
  // Such a source does, in its constructor:
  //   if (OVPickDataManager::isReady()) registerWithPickDataManager();
  static bool isReady();
  // The pick manager, just before it posts the notification.
  static void setReady();

 private:
  mutable std::mutex m_Lock;
  std::vector<OVPickDelegate*> m_PickableDataSources;
};
