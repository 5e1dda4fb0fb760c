#pragma once
// Readers of an astronomy-club event record's texts, for the event screens.

#include <string>

#include "online/OVNightSkyNetwork.h"

namespace OVNSNEventText {
// The text under `key`, or nullptr when there is none (or it is no text).
const std::string* text(const ov::Dict& record, const char* key);
// The text under `key`, or empty.
std::string textOr(const ov::Dict& record, const char* key);
// The event's "startdate" and "starttime" of its attributes, or empty.
std::string startDate(const OVNSNEventRecord& event);
std::string startTime(const OVNSNEventRecord& event);
}  // namespace OVNSNEventText
