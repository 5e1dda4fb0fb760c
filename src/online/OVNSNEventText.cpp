/*
 * Looks up texts in an event record, which nests its date and time one level deeper, under
 * kEventDictKey; a missing key, a value of another kind or missing attributes end as an empty
 * text, or as nullptr from text().
 */
#include "online/OVNSNEventText.h"

namespace OVNSNEventText {

const std::string* text(const ov::Dict& record, const char* key) {
  const ov::Value* v = ov::find(record, key);
  return v ? v->string() : nullptr;
}

std::string textOr(const ov::Dict& record, const char* key) {
  const std::string* t = text(record, key);
  return t ? *t : std::string();
}

std::string startDate(const OVNSNEventRecord& event) {
  const ov::Value* attrs = ov::find(event, OVNightSkyNetwork::kEventDictKey);
  if (!attrs || !attrs->dict()) return {};
  return textOr(*attrs->dict(), "startdate");
}

std::string startTime(const OVNSNEventRecord& event) {
  const ov::Value* attrs = ov::find(event, OVNightSkyNetwork::kEventDictKey);
  if (!attrs || !attrs->dict()) return {};
  return textOr(*attrs->dict(), "starttime");
}

}  // namespace OVNSNEventText
