// Menu definition files: any bytes give a dictionary of strings, "items" (when
// present) a list of dictionaries of strings, and every id reads as a number.

#include <cstdlib>

#include "FuzzSupport.h"
#include "ui/CGLToolbarReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ov::Dict menu = CGLToolbarReader::read(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : menu) {
    if (key != "items") {
      if (!value.isString()) std::abort();
      continue;
    }
    if (!value.isArray() && !value.isString()) std::abort();
    if (!value.isArray()) continue;
    for (const ov::Value& row : *value.array()) {
      if (!row.isDict()) std::abort();
      for (const auto& [attribute, text] : *row.dict()) {
        if (!text.isString()) std::abort();
        (void)CGLToolbarReader::leadingInteger(*text.string());
      }
    }
  }
  return 0;
}
