// Records of the user database ("UserInfo.sqlite" is a file the user can
// damage): the stored bytes of an attributed object decode to a record or to
// nothing, and a decoded record archives again to bytes that decode to the
// same fields.

#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "catalogue/OVAttributedObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto record = OVAttributedObject::unarchive(data, size);
  if (!record) return 0;
  if (record->hasChangedProperties() || record->isImmutable()) std::abort();
  const std::string bytes = record->archive();
  auto again = OVAttributedObject::unarchive(bytes.data(), bytes.size());
  if (!again) std::abort();
  for (const auto& key : record->allCloudProperties())
    if (!(again->cloudValueForCloudKey(key) == record->cloudValueForCloudKey(key))) std::abort();
  return 0;
}
