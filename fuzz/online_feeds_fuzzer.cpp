// The online feeds' answers: any bytes give each feed's records or nothing,
// and whatever parses answers every look-up without reading outside it. Every
// feed of the table is parsed; the ones below are also checked field by field.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "online/OVAllenTelescopeArray.h"
#include "online/OVExoplanets.h"
#include "online/OVNightSkyNetwork.h"
#include "online/OVOnlineFeeds.h"
#include "online/OVUserBeacons.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const OVOnlineFeed& feed : OVOnlineFeeds::rows()) (void)feed.parses(data, size);
  if (auto status = OVAllenTelescopeArray::parseStatus(data, size)) {
    if (status->statustext < 1 || status->statustext > 4) std::abort();
    for (const OVBeamRecord& beam : status->beamArray) {
      double ra = 0, dec = 0;
      if (beam.lookAngle(ra, dec) && (ra < 0 || ra > 6.3 || dec < -1.58 || dec > 1.58)) std::abort();
    }
  }
  if (auto table = OVExoplanets::parseTable(data, size)) {
    OVExoplanets::postParseProcessing(table->rows);
    for (const ov::Dict& row : table->rows) {
      if (!ov::find(row, "displayname")) std::abort();
    }
  }
  if (auto list = OVUserBeacons::parseList(data, size)) {
    for (const ov::Dict& user : *list) {
      for (const auto& [key, value] : user) {
        if (key != "device" && !value.doubleValue()) std::abort();
      }
    }
  }
  if (auto events = OVNightSkyNetwork::parseEvents(data, size)) {
    for (const ov::Dict& e : *events) {
      if (!ov::find(e, OVNightSkyNetwork::kEventDictKey)) std::abort();
    }
  }
  // The conditions built from target names stay single quoted values.
  const std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
  for (const std::string& c :
       {OVExoplanets::generateCandidateString({name}), OVExoplanets::generateNameString({name})}) {
    size_t quotes = 0;
    for (const char ch : c) quotes += ch == '\'';
    if (quotes % 2 != 0) std::abort();
  }
  return 0;
}
