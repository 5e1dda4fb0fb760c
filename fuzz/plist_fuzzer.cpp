// Property lists, XML and binary: whatever parses must write back in both
// forms, and what was written must read again.

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto value = ov::PropertyList::parse(data, size);
  if (!value) return 0;
  for (auto format : {ov::PropertyList::Format::Binary, ov::PropertyList::Format::Xml}) {
    const std::string bytes = ov::PropertyList::serialize(*value, format);
    if (bytes.empty() || !ov::PropertyList::parse(bytes.data(), bytes.size())) std::abort();
  }
  return 0;
}
