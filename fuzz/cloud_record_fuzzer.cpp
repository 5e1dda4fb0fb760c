// What comes from the cloud or waits for it (the server's documents, the
// change sets kept in the user database): record fields, records as they
// travel in notifications, documents, change sets and change tokens decode
// to checked values or to nothing, and what decodes encodes and decodes
// again.

#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/cloud/CloudSyncExtension.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ov::cloud;
  if (auto fields = decodeFields(data, size)) {
    for (const auto& [key, value] : *fields)
      if (!isFieldValue(value)) std::abort();
    const std::string bytes = encodeFields(*fields);
    if (!decodeFields(bytes.data(), bytes.size())) std::abort();
  }
  if (auto set = CloudSyncExtension::decodeChangeSet(data, size)) {
    const std::string bytes = CloudSyncExtension::encodeChangeSet(*set);
    auto again = CloudSyncExtension::decodeChangeSet(bytes.data(), bytes.size());
    if (!again || again->saves.size() != set->saves.size() || again->deletes != set->deletes) std::abort();
  }
  if (auto value = ov::PropertyList::parse(data, size)) {
    if (auto record = CloudRecord::fromValue(*value))
      if (!CloudRecord::fromValue(record->toValue())) std::abort();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto record = recordFromDocument(text, ZoneID{"orvane"})) {
    if (!isFieldDict(record->fields)) std::abort();
    auto again = recordFromDocument(documentOf(*record), ZoneID{"orvane"});
    if (!again || again->fields.size() != record->fields.size()) std::abort();
  }
  std::string instance, seq;
  if (readCouchToken(ChangeToken(data, data + size), instance, seq)) {
    std::string i2, s2;
    if (!readCouchToken(makeCouchToken(instance, seq), i2, s2) || i2 != instance) std::abort();
  }
  return 0;
}
