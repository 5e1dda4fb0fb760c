#pragma once
// The exoplanet archive's query for the telescope array's beam targets:
// Kepler objects of interest (type 1, table "koi") or host stars of confirmed
// planets (type 2, table "exoplanets"), asked of the host in the user default
// "exoplanetArchiveServer" (off when empty) in its tabular XML form (FIELD
// elements name the columns, each TR a row of TD cells). Rows become records
// of the column texts plus display texts; an answer replaces all records only
// when it parsed whole. Parsing runs on the service's worker; the display
// texts (which read the sky date and place) and the hand-over run on the main
// thread, which then posts "exoplaneteDataReady".

#include <mutex>
#include <string>
#include <vector>

#include "online/OVUrlServices.h"
#include "platform/foundation/Value.h"

// What the feed posts, declared here as its own part of the notification
// vocabulary (core/OVNotificationName.h); its row of OVOnlineFeeds lists them.
namespace OVNotificationName {
// An answer parsed and handed over, on the main thread.
inline constexpr char exoplaneteDataReady[] = "exoplaneteDataReady";
}  // namespace OVNotificationName

class OVExoplanets final : public OVUrlServices {
 public:
  static constexpr char kServerKey[] = "exoplanetArchiveServer";
  static constexpr double kTimeoutSeconds = 10;
  static constexpr char kCandidateColumns[] =
      "kepoi_name,kepid,koi_disposition,koi_period,koi_prad,koi_sma,koi_smass,koi_srad,koi_duration,koi_depth,"
      "koi_incl,koi_eccen,koi_teq,ra,dec";
  static constexpr char kConfirmedColumns[] =
      "pl_hostname,st_vj,ra,dec,st_dist,pl_rade,pl_orbper,pl_orbsmax,st_rad,pl_trandur,pl_trandep,hd_name,"
      "hip_name,pl_letter,pl_disc,pl_masse,pl_orbeccen,pl_orbincl,pl_discmethod";

  static OVExoplanets& getObject();
  static void resetForTesting();

  OVExoplanets();
  ~OVExoplanets() override;

  // Builds the query for the targets and starts it; another type, no
  // usable target or no address does nothing. Answers the address asked.
  std::string fetchData(const std::vector<std::string>& names, int type);

  // The conditions (before encoding). Targets holding characters other than
  // letters, digits, blank and ".+_-" are left out.
  static std::string generateCandidateString(const std::vector<std::string>& names);
  static std::string generateNameString(const std::vector<std::string>& names);
  static std::string findBestName(const std::string& name);

  std::vector<ov::Dict> getExoplanetRecordsForName(const std::string& name) const;
  std::optional<ov::Dict> getExoplanetRecordForID(int index) const;
  std::vector<std::string> fieldNames() const;

  void connectionDidFinishLoading(const ov::UrlResult& result) override;

  struct Table {
    std::vector<std::string> fields;
    std::vector<ov::Dict> rows;
  };
  // The rows of an answer; nothing when it does not parse (tests, fuzzing).
  static std::optional<Table> parseTable(const void* data, size_t size);
  // Adds the display keys to every record (main thread: reads the sky date and place).
  static void postParseProcessing(std::vector<ov::Dict>& records);
  static void remapFields(ov::Dict& record, int which);

 private:
  mutable std::mutex m_Lock;
  std::vector<std::string> m_ExpFieldArray;
  std::vector<ov::Dict> m_ExoPlanetArray;
};
