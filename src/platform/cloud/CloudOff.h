#pragma once

#include <optional>
#include <vector>

#include "platform/cloud/CloudDatabase.h"

namespace ov::cloud {

// The "off" back end: nothing is available; an operation asked anyway fails
// with kNetworkUnavailable at once, on the caller's thread (nobody asks: the
// flow and the uploads look at isAvailable first).
class CloudOff final : public CloudDatabase {
 public:
  bool isAvailable() const override { return false; }
  void modifyRecordZones(std::vector<ZoneID>, std::vector<ZoneID>, ZonesCompletion done) override;
  void fetchRecordChanges(const ZoneID&, std::optional<ChangeToken>, FetchChangesHandlers handlers) override;
  void modifyRecords(std::vector<CloudRecord>, std::vector<RecordID>, RecordsCompletion done) override;
  void fetchRecords(std::vector<RecordID>, FetchCompletion done) override;
  void cancelAll() override {}
};

}  // namespace ov::cloud
