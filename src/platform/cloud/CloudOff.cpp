/*
 * Ends each operation inside the call itself by invoking its completion with empty results and the
 * error that offError() builds; a change fetch gives no token, reports nothing more to come and
 * calls no per-record handler.
 */
#include "platform/cloud/CloudOff.h"

namespace ov::cloud {
namespace {

CloudError offError() { return CloudError::make(kNetworkUnavailable, "the cloud is off"); }

}  // namespace

void CloudOff::modifyRecordZones(std::vector<ZoneID>, std::vector<ZoneID>, ZonesCompletion done) {
  done({}, {}, offError());
}

void CloudOff::fetchRecordChanges(const ZoneID&, std::optional<ChangeToken>, FetchChangesHandlers handlers) {
  handlers.completion(std::nullopt, false, offError());
}

void CloudOff::modifyRecords(std::vector<CloudRecord>, std::vector<RecordID>, RecordsCompletion done) {
  done({}, {}, offError());
}

void CloudOff::fetchRecords(std::vector<RecordID>, FetchCompletion done) { done({}, offError()); }

}  // namespace ov::cloud
