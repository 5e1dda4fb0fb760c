#pragma once
// What travels to and from the cloud database: zones, record identifiers,
// records with their change tags, server change tokens and errors.
//
// Records from the cloud are outside input: the decoders below check every
// type and answer nothing for bytes or values that are not a record.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ov::cloud {

// The owner name that stands for the user signed in to the cloud account.
inline constexpr char kCurrentUserName[] = "_currentUser";

struct ZoneID {
  std::string zoneName;
  std::string ownerName = kCurrentUserName;
  bool operator==(const ZoneID&) const = default;
  auto operator<=>(const ZoneID&) const = default;
};

struct RecordID {
  std::string recordName;
  ZoneID zone;
  bool operator==(const RecordID&) const = default;
  auto operator<=>(const RecordID&) const = default;
};

struct CloudRecord {
  std::string recordType;
  RecordID recordID;
  // Set by the cloud database on every save; empty for a record it never saw.
  std::string changeTag;
  // Field values by key: text, integers, doubles, dates (and data). A save
  // sends only the fields present; a null value removes the field.
  Dict fields;

  const Value* field(std::string_view key) const { return ov::find(fields, key); }

  // The record as a plain dictionary (it travels so in notifications):
  // "recordType", "recordName", "zoneName", "zoneOwner", "changeTag", "fields".
  Value toValue() const;
  // Nothing when the value is not such a dictionary or a field is of a type
  // a record cannot hold.
  static std::optional<CloudRecord> fromValue(const Value& value);
};

Value toValue(const RecordID& id);
std::optional<RecordID> recordIDFromValue(const Value& value);

// A server change token: opaque bytes that only the cloud database reads.
using ChangeToken = Data;

// Error codes of the cloud database.
enum CloudErrorCode : int {
  kNoError = 0,
  kPartialFailure = 2,  // per-item errors in `items`
  kNetworkUnavailable = 3,
  kNetworkFailure = 4,
  kServiceUnavailable = 6,
  kNotAuthenticated = 9,
  kUnknownItem = 11,
  kServerRecordChanged = 14,  // per item: the save carried a stale change tag
  // The server refused a record for its own rules or limits (a validation
  // function, its largest document): per item, and as the error the upload
  // worker passes on, whose message says what the server said.
  kServerRejectedRequest = 15,
  kOperationCancelled = 20,
  kChangeTokenExpired = 21,
  kBatchRequestFailed = 22,  // per item: another item of the same atomic save failed
  kZoneNotFound = 26,
};

struct CloudItemError {
  std::string item;  // record or zone name
  int code = 0;
  // For kServerRecordChanged: the record as the server has it.
  std::optional<CloudRecord> serverRecord;
};

struct CloudError {
  int code = kNoError;
  std::string message;
  std::vector<CloudItemError> items;

  explicit operator bool() const { return code != kNoError; }
  // Whether the error, or one of its items, has the code.
  bool hasCode(int c) const;
  static CloudError make(int code, std::string message) { return CloudError{code, std::move(message), {}}; }
};

// Fields of a record as the bytes of a binary property list, and back.
// Decoding answers nothing unless the bytes hold a dictionary whose values
// are all of a field type (text, integer, real, boolean, date, data).
std::string encodeFields(const Dict& fields);
std::optional<Dict> decodeFields(const void* bytes, size_t size);
// Whether a value may be a field of a record (a text must be well-formed UTF-8).
bool isFieldValue(const Value& value);
// A string of well-formed UTF-8.
bool isText(const Value& value);
// Keys of well-formed UTF-8, each with a field value.
bool isFieldDict(const Dict& fields);

}  // namespace ov::cloud
