// The splash-art contest list (a download): its bytes read as entries or as
// nothing; every entry kept has a whole "uid" and "duration", only the first
// may carry a "date", and the list stays within its cap. The same bytes
// offered as the contest's picture are accepted only as a JPEG within the cap.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "online/OVSplashContest.h"
#include "platform/media/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto entries = OVSplashContest::parseList(data, size, 1700000000)) {
    if (entries->size() > OVSplashContest::kMaxEntries) std::abort();
    for (size_t i = 0; i < entries->size(); ++i) {
      const ov::Dict& e = (*entries)[i];
      if (!ov::getInt(e, "uid") || !ov::getInt(e, "duration")) std::abort();
      const ov::Value* date = ov::find(e, "date");
      if (date && (i > 0 || !date->date())) std::abort();
    }
  }
  const std::vector<uint8_t> bytes(data, data + size);
  if (OVSplashContest::isAcceptableArt(bytes)) {
    auto image = ov::Image::decode(data, size);
    if (!image || image->width > OVSplashContest::kMaxSide || image->height > OVSplashContest::kMaxSide) std::abort();
  }
  return 0;
}
