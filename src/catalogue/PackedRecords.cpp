#include "catalogue/PackedRecords.h"

#include <limits>
#include <stdexcept>

void PackedRecords::reserve(size_t records, size_t fields) {
  m_First.reserve(records + 1);
  m_Fields.reserve(fields);
}

uint16_t PackedRecords::keyIndex(std::string_view key) {
  if (auto found = findKey(key)) return *found;
  if (m_Keys.size() > std::numeric_limits<uint16_t>::max()) throw std::length_error("too many record keys");
  m_Keys.emplace_back(key);
  const auto index = static_cast<uint16_t>(m_Keys.size() - 1);
  m_KeyIndex.emplace(m_Keys.back(), index);
  return index;
}

std::optional<uint16_t> PackedRecords::findKey(std::string_view key) const {
  const auto found = m_KeyIndex.find(key);
  if (found == m_KeyIndex.end()) return std::nullopt;
  return found->second;
}

size_t PackedRecords::push_back(const ObjectRecord& record) {
  if (m_First.empty()) m_First.push_back(0);
  for (const auto& [key, value] : record) {
    Field field;
    field.key = keyIndex(key);
    switch (value.type()) {
      case ov::Value::Type::Null: field.kind = Kind::Null; break;
      case ov::Value::Type::Bool: field.kind = value.toBool() ? Kind::True : Kind::False; break;
      case ov::Value::Type::Integer:
        field.kind = Kind::Integer;
        field.integer = *value.intValue();
        break;
      case ov::Value::Type::Real:
        field.kind = Kind::Real;
        field.real = *value.doubleValue();
        break;
      case ov::Value::Type::String: {
        const std::string& text = *value.string();
        if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("record text too long");
        field.kind = Kind::String;
        field.offset = m_Text.size();
        field.length = static_cast<uint32_t>(text.size());
        m_Text += text;
        break;
      }
      default:
        field.kind = Kind::Other;
        field.offset = m_Others.size();
        m_Others.push_back(value);
        break;
    }
    m_Fields.push_back(field);
  }
  if (m_Fields.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many record fields");
  m_First.push_back(static_cast<uint32_t>(m_Fields.size()));
  return size() - 1;
}

ov::Value PackedRecords::unpack(const Field& field) const {
  switch (field.kind) {
    case Kind::Null: return ov::Value();
    case Kind::False: return ov::Value(false);
    case Kind::True: return ov::Value(true);
    case Kind::Integer: return ov::Value(static_cast<long long>(field.integer));
    case Kind::Real: return ov::Value(field.real);
    case Kind::String: return ov::Value(std::string_view(m_Text).substr(field.offset, field.length));
    case Kind::Other: return m_Others[field.offset];
  }
  return ov::Value();
}

ObjectRecord PackedRecords::at(size_t index) const {
  ObjectRecord record;
  if (index >= size()) return record;
  // The fields went in in key order: each goes in at the end.
  for (uint32_t f = m_First[index]; f < m_First[index + 1]; ++f)
    record.emplace_hint(record.end(), m_Keys[m_Fields[f].key], unpack(m_Fields[f]));
  return record;
}

const PackedRecords::Field* PackedRecords::findField(size_t index, std::string_view key) const {
  if (index >= size()) return nullptr;
  const std::optional<uint16_t> k = findKey(key);
  if (!k) return nullptr;
  for (uint32_t f = m_First[index]; f < m_First[index + 1]; ++f)
    if (m_Fields[f].key == *k) return &m_Fields[f];
  return nullptr;
}

std::optional<ov::Value> PackedRecords::value(size_t index, std::string_view key) const {
  const Field* field = findField(index, key);
  if (!field) return std::nullopt;
  return unpack(*field);
}

std::optional<int64_t> PackedRecords::intValue(size_t index, std::string_view key) const {
  const Field* field = findField(index, key);
  if (!field) return std::nullopt;
  switch (field->kind) {
    case Kind::Integer: return field->integer;
    case Kind::False: return 0;
    case Kind::True: return 1;
    case Kind::Null: return std::nullopt;
    default: return unpack(*field).intValue();
  }
}

size_t PackedRecords::bytes() const {  // offered
  size_t keys = 0;
  for (const std::string& k : m_Keys) keys += sizeof(std::string) + k.capacity();
  return keys + m_First.capacity() * sizeof(uint32_t) + m_Fields.capacity() * sizeof(Field) + m_Text.capacity() +
         m_Others.capacity() * sizeof(ov::Value);
}

void PackedRecords::reorder(const std::vector<size_t>& order) {
  std::vector<uint32_t> first;
  first.reserve(order.size() + 1);
  first.push_back(0);
  std::vector<Field> fields;
  fields.reserve(m_Fields.size());
  for (size_t index : order) {
    if (index >= size()) continue;
    fields.insert(fields.end(), m_Fields.begin() + m_First[index], m_Fields.begin() + m_First[index + 1]);
    first.push_back(static_cast<uint32_t>(fields.size()));
  }
  m_First = std::move(first);
  m_Fields = std::move(fields);
}

void PackedRecords::shrinkToFit() {
  m_First.shrink_to_fit();
  m_Fields.shrink_to_fit();
  m_Text.shrink_to_fit();
  m_Others.shrink_to_fit();
}
