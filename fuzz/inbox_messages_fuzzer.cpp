// The inbox's file ("messages.plist" in the documents folder, which the user
// or another program can damage): its bytes read as records or as nothing;
// every record kept has each known key of its own type, and the records
// written again read back the same.

#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "online/OVAPNManager.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto records = OVAPNManager::parseMessages(data, size);
  if (!records) return 0;
  for (const ov::Value& v : *records) {
    const ov::Dict* r = v.dict();
    if (!r) std::abort();
    for (const char* key : {"title", "description", "URL", "commandURL", "notification"})
      if (const ov::Value* x = ov::find(*r, key); x && !x->isString()) std::abort();
    if (const ov::Value* x = ov::find(*r, "eventtype"); x && x->type() != ov::Value::Type::Integer) std::abort();
  }
  const std::string bytes = ov::PropertyList::serialize(ov::Value(*records), ov::PropertyList::Format::Binary);
  if (bytes.empty()) return 0;  // a date the format cannot hold
  auto again = OVAPNManager::parseMessages(bytes.data(), bytes.size());
  if (!again || !(ov::Value(*again) == ov::Value(*records))) std::abort();
  return 0;
}
