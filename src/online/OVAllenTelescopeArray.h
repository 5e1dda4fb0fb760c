#pragma once
// The radio-telescope array's status feed ("feeds/sonatastatus.xml" on the
// host in the user default "telescopeArrayServer", every 120 s from its first
// use): whether the array is idle, calibrating or observing and where its
// beams point (J2000). Each parse builds a new status and swaps it in whole
// under the lock, so the camera (main thread) and the overlay read either the
// last status or the one before, never half of one. While the array observes,
// the beams' targets go to the exoplanet archive.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/OVUrlServices.h"
#include "platform/foundation/RunLoop.h"
#include "skyview/OVTelescopeArrayStatus.h"

// What the feed posts, declared here as its own part of the notification
// vocabulary (core/OVNotificationName.h); its row of OVOnlineFeeds lists them.
namespace OVNotificationName {
// Each parsed status, on the main thread.
inline constexpr char ATAStatus[] = "ATAStatus";
// A parsed status of an observing array, just before "ATAStatus".
inline constexpr char ATAStatusDataReady[] = "ATAStatusDataReady";
}  // namespace OVNotificationName

struct OVBeamRecord {
  std::map<std::string, std::string> fields;  // the beam's attributes and children's texts
  std::string koiID;                          // first field of the target name ("Data error" for "null")
  bool hasTarget = false;
  const std::string* field(const std::string& key) const;
  // The beam's place in radians; false when its RA or Dec is missing,
  // not a number or out of range, or its RA is 0.
  bool lookAngle(double& ra, double& dec) const;
};

struct OVArrayStatusRecord {
  std::map<std::string, std::string> obs;  // the obs element's children before the first beam
  bool hasObs = false;
  std::vector<OVBeamRecord> beamArray;
  int statustext = 4;  // the state code
};

class OVAllenTelescopeArray final : public OVUrlServices, public OVTelescopeArrayStatus {
 public:
  static constexpr char kServerKey[] = "telescopeArrayServer";
  static constexpr char kStatusPath[] = "feeds/sonatastatus.xml";
  static constexpr char kDemoFile[] = "ATAOneHitDemo.xml";
  static constexpr double kRefreshSeconds = 120;
  static constexpr double kTimeoutSeconds = 20;

  // The one client, made (and fetching) on the first call.
  static OVAllenTelescopeArray& getObject();
  // The client when made, else nothing (the overlay does not make it).
  static OVAllenTelescopeArray* existing();
  // Registers the camera's late-bound status interface; the client is made
  // only when the camera first asks.
  static void registerProvider();
  static void resetForTesting();

  OVAllenTelescopeArray();
  ~OVAllenTelescopeArray() override;

  // 1 the live feed (nothing when no address is set), 2 the built-in
  // demonstration file, parsed at once on the calling thread.
  void fetchATAStatus(int source);
  void startATAUpdating();
  void stopATAUpdating();

  int getATAState() const override;
  bool getBeamClusterRA(double& ra, double& dec) const override;
  bool isConfigured() const override { return !baseAddress().empty(); }
  bool getBeamLookangle(int index, double& ra, double& dec) const;
  std::shared_ptr<const OVArrayStatusRecord> status() const;
  int liveData() const { return m_LiveData; }

  void connectionDidFinishLoading(const ov::UrlResult& result) override;

  // The status in a document; nothing when it does not parse (tests, fuzzing).
  static std::shared_ptr<OVArrayStatusRecord> parseStatus(const void* data, size_t size);
  static int stateFromText(const std::string* text);
  // The exoplanet query type of the targets: 1 when any begins with "K", else 2.
  static int targetQueryType(const std::vector<std::string>& ids);

 private:
  void publish(std::shared_ptr<OVArrayStatusRecord> status, bool parsed);

  mutable std::mutex m_Lock;
  std::shared_ptr<const OVArrayStatusRecord> m_TopLevelDict;
  int m_ATAState = 4;
  int m_LiveData = 1;
  ov::TimerHandle m_Timer;
};
