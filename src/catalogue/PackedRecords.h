#pragma once
// Object records kept packed: many records with the same few keys (a whole
// catalogue) held as one table of fields and one pool of text instead of a
// dictionary each. A record comes back as the dictionary it went in as
// (same keys, same value types and values); a single value can be read
// without unpacking the record. Numbers, booleans and texts are packed;
// any other value (data, date, array, dictionary) is kept as it is.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ObjectRecord.h"

class PackedRecords {
 public:
  size_t size() const { return m_First.empty() ? 0 : m_First.size() - 1; }
  bool empty() const { return size() == 0; }
  void reserve(size_t records, size_t fields);
  // Appends a record; answers its index.
  size_t push_back(const ObjectRecord& record);
  // The record at `index` as it went in (an empty one past the end).
  ObjectRecord at(size_t index) const;
  // One value of the record at `index`; nothing when it lacks the key.
  std::optional<ov::Value> value(size_t index, std::string_view key) const;
  // A number of the record at `index` read as ov::Value::intValue would,
  // without making a value; nothing when absent or not a number.
  std::optional<int64_t> intValue(size_t index, std::string_view key) const;
  // The bytes held (for benchmarks).
  size_t bytes() const;
  // Gives back spare capacity once every record is in.
  void shrinkToFit();
  // Puts the records in the order of `order` (indexes; one past the end is
  // left out). The texts stay where they are: only the field table is copied.
  void reorder(const std::vector<size_t>& order);

 private:
  enum class Kind : uint8_t { Null, False, True, Integer, Real, String, Other };
  struct Field {
    uint16_t key = 0;
    Kind kind = Kind::Null;
    uint32_t length = 0;  // a text's length
    union {
      int64_t integer;
      double real;
      uint64_t offset;  // a text's place in the pool, another value's index
    };
    Field() : integer(0) {}
  };
  static_assert(sizeof(Field) == 16, "a packed field is 16 bytes");

  uint16_t keyIndex(std::string_view key);
  std::optional<uint16_t> findKey(std::string_view key) const;
  const Field* findField(size_t index, std::string_view key) const;
  ov::Value unpack(const Field& field) const;

  std::vector<std::string> m_Keys;
  std::map<std::string, uint16_t, std::less<>> m_KeyIndex;
  std::vector<uint32_t> m_First;  // each record's first field, then the end
  std::vector<Field> m_Fields;
  std::string m_Text;
  std::vector<ov::Value> m_Others;
};
