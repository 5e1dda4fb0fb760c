// Whole answers of a CouchDB server as the cloud back end reads them: a
// changes page or live-change answer, the documents of an _all_docs, the
// results of a _bulk_docs (with what the server said of a document it
// rejected). An answer that is not JSON, nests too deep or
// holds too many values reads as nothing; what reads keeps its promises.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/cloud/CouchDatabase.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ov::cloud;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ZoneID zone{"orvane"};
  const bool json = isCouchAnswer(text);
  if (auto changes = readCouchChanges(text, zone)) {
    if (!json || changes->lastSeqJson.empty()) std::abort();
    for (const auto& row : changes->rows) {
      if (row.record && (row.deleted || !isFieldDict(row.record->fields))) std::abort();
    }
    // The token made of the page reads back with the same sequence.
    std::string instance, seq;
    if (!readCouchToken(makeCouchToken("abc", changes->lastSeqJson), instance, seq) || instance != "abc" ||
        seq != changes->lastSeqJson)
      std::abort();
  }
  if (auto records = readCouchDocuments(text, zone)) {
    if (!json) std::abort();
    for (const auto& r : *records)
      if (!isFieldDict(r.fields) || r.recordID.zone != zone) std::abort();
  }
  if (auto writes = readCouchWrites(text)) {
    if (!json) std::abort();
    // What the server said of a rejected document is told to the user: short, well-formed text.
    for (const auto& [name, said] : writes->rejected)
      if (said.size() > 200 || !isText(ov::Value(said)) || said.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
