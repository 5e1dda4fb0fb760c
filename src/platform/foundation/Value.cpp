/*
 * Converts a Value to the type a caller asks for and looks values up in a Dict. The numeric reads
 * are layered: doubleValue converts, intValue and floatValue check the range of its result, and
 * int32Value narrows intValue further. The dictionary getters go through find and then the same
 * reads, so both follow one set of rules.
 */
#include "platform/foundation/Value.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ov {
namespace {

// Takes the leading number and ignores what follows it: "12abc" gives 12, while "abc" or blanks
// alone give nothing.
std::optional<double> parseNumber(const std::string& s) {
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '\0') return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  return d;
}

}  // namespace

std::optional<double> Value::doubleValue() const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(m_V) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(m_V));
    case Type::Real: return std::get<double>(m_V);
    case Type::String: return parseNumber(std::get<std::string>(m_V));
    default: return std::nullopt;
  }
}

std::optional<int64_t> Value::intValue() const {
  // An integer answers itself, since a trip through double would turn 2^53 + 1 into 2^53.
  if (type() == Type::Integer) return std::get<int64_t>(m_V);
  const auto d = doubleValue();
  // 2^63 itself does not fit; every double below it that is finite does.
  if (!d || !std::isfinite(*d) || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0) return std::nullopt;
  // Truncates toward zero, 2.9 to 2 and -2.9 to -2. The test above must come first: casting a
  // double that is out of range is undefined.
  return static_cast<int64_t>(*d);
}

std::optional<int32_t> Value::int32Value() const {
  const auto i = intValue();
  if (!i || *i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*i);
}

std::optional<float> Value::floatValue() const {
  const auto d = doubleValue();
  if (!d) return std::nullopt;
  // Infinity and NaN pass, as a float holds them too; a finite 1e39 does not fit and answers
  // nothing.
  if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(*d);
}

bool Value::toBool(bool fallback) const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(m_V);
    case Type::Integer: return std::get<int64_t>(m_V) != 0;
    case Type::Real: return std::get<double>(m_V) != 0.0;
    case Type::String: {
      const auto& s = std::get<std::string>(m_V);
      if (s == "YES" || s == "true" || s == "yes") return true;
      if (s == "NO" || s == "false" || s == "no") return false;
      // Other text counts by its number: "0.0" is false, "2" is true, "maybe" answers the
      // fallback.
      auto d = parseNumber(s);
      return d ? *d != 0.0 : fallback;
    }
    default: return fallback;
  }
}

std::string Value::toString() const {
  switch (type()) {
    case Type::String: return std::get<std::string>(m_V);
    case Type::Bool: return std::get<bool>(m_V) ? "1" : "0";
    case Type::Integer: return std::to_string(std::get<int64_t>(m_V));
    case Type::Real: {
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(m_V));
      return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    default: return {};
  }
}

bool Value::operator==(const Value& other) const {
  // Numbers of different kinds compare as doubles, so 1, 1.0 and true are equal; two integers
  // compare exactly below.
  if (isNumber() && other.isNumber() && type() != other.type()) return toDouble() == other.toDouble();
  return m_V == other.m_V;
}

const Value* find(const Dict& dict, std::string_view key) {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

std::optional<double> getDouble(const Dict& dict, std::string_view key) {
  const Value* v = find(dict, key);
  if (!v || !(v->isNumber() || v->isString())) return std::nullopt;
  if (v->isString() && !parseNumber(*v->string())) return std::nullopt;
  return v->toDouble();
}

std::optional<int64_t> getInt(const Dict& dict, std::string_view key) {
  auto d = getDouble(dict, key);
  if (!d) return std::nullopt;
  // Read from the value again, not cast from d, which keeps integers above 2^53 exact.
  return find(dict, key)->intValue();
}

std::optional<std::string> getString(const Dict& dict, std::string_view key) {
  const Value* v = find(dict, key);
  if (!v || !(v->isString() || v->isNumber())) return std::nullopt;
  return v->toString();
}

}  // namespace ov
