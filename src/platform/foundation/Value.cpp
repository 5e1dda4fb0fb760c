#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ov {
namespace {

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

int64_t Value::toInt(int64_t fallback) const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(m_V) ? 1 : 0;
    case Type::Integer: return std::get<int64_t>(m_V);
    case Type::Real: {
      double d = std::get<double>(m_V);
      if (!std::isfinite(d)) return fallback;
      return static_cast<int64_t>(d);
    }
    case Type::String: {
      auto d = parseNumber(std::get<std::string>(m_V));
      return d && std::isfinite(*d) ? static_cast<int64_t>(*d) : fallback;
    }
    default: return fallback;
  }
}

double Value::toDouble(double fallback) const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(m_V) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(m_V));
    case Type::Real: return std::get<double>(m_V);
    case Type::String: return parseNumber(std::get<std::string>(m_V)).value_or(fallback);
    default: return fallback;
  }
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
  return find(dict, key)->toInt();
}

std::optional<std::string> getString(const Dict& dict, std::string_view key) {
  const Value* v = find(dict, key);
  if (!v || !(v->isString() || v->isNumber())) return std::nullopt;
  return v->toString();
}

}  // namespace ov
