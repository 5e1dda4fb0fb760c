#pragma once
// Plain values as they travel between subsystems: numbers, strings, data,
// dates, arrays and dictionaries. An object record is a Dict.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ov {

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value, std::less<>>;
using Data = std::vector<uint8_t>;

// A point in time: seconds since 1970-01-01 00:00:00 UTC.
struct Date {
  double seconds = 0;
  bool operator==(const Date&) const = default;
};

class Value {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : m_V(b) {}
  Value(int i) : m_V(int64_t{i}) {}
  Value(unsigned i) : m_V(int64_t{i}) {}
  Value(long i) : m_V(int64_t{i}) {}
  Value(long long i) : m_V(int64_t{i}) {}
  Value(unsigned long i) : m_V(static_cast<int64_t>(i)) {}
  Value(float d) : m_V(double{d}) {}
  Value(double d) : m_V(d) {}
  Value(const char* s) : m_V(std::string(s)) {}
  Value(std::string s) : m_V(std::move(s)) {}
  Value(std::string_view s) : m_V(std::string(s)) {}
  Value(ov::Data d) : m_V(std::move(d)) {}
  Value(ov::Date d) : m_V(d) {}
  Value(ov::Array a) : m_V(std::move(a)) {}
  Value(ov::Dict d) : m_V(std::move(d)) {}

  Type type() const { return static_cast<Type>(m_V.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Bool; }
  bool isString() const { return type() == Type::String; }
  bool isDict() const { return type() == Type::Dict; }
  bool isArray() const { return type() == Type::Array; }
  bool isData() const { return type() == Type::Data; }

  // Numeric reads convert between integer, real and boolean; a numeric text
  // converts too (as a decimal number), anything else answers the fallback.
  // One rule for every numeric read: a number the asked type cannot hold
  // (NaN or infinite for an integer, beyond the type's range: 1e300 as an
  // integer or a float) answers the fallback too, never a clamped or wrapped value.
  int64_t toInt(int64_t fallback = 0) const { return intValue().value_or(fallback); }
  int32_t toInt32(int32_t fallback = 0) const { return int32Value().value_or(fallback); }
  double toDouble(double fallback = 0) const { return doubleValue().value_or(fallback); }
  float toFloat(float fallback = 0) const { return floatValue().value_or(fallback); }
  bool toBool(bool fallback = false) const;
  // The same reads answering nothing where those answer the fallback.
  std::optional<int64_t> intValue() const;
  std::optional<int32_t> int32Value() const;
  std::optional<double> doubleValue() const;
  std::optional<float> floatValue() const;
  // Strings answer themselves, numbers their shortest decimal form.
  std::string toString() const;

  const std::string* string() const { return std::get_if<std::string>(&m_V); }
  const ov::Data* data() const { return std::get_if<ov::Data>(&m_V); }
  const ov::Date* date() const { return std::get_if<ov::Date>(&m_V); }
  const ov::Array* array() const { return std::get_if<ov::Array>(&m_V); }
  ov::Array* array() { return std::get_if<ov::Array>(&m_V); }
  const ov::Dict* dict() const { return std::get_if<ov::Dict>(&m_V); }
  ov::Dict* dict() { return std::get_if<ov::Dict>(&m_V); }

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, ov::Data, ov::Date, ov::Array, ov::Dict> m_V;
};

// Dictionary look-ups that answer nothing when the key is absent.
const Value* find(const Dict& dict, std::string_view key);
std::optional<double> getDouble(const Dict& dict, std::string_view key);
std::optional<int64_t> getInt(const Dict& dict, std::string_view key);
std::optional<std::string> getString(const Dict& dict, std::string_view key);

}  // namespace ov
