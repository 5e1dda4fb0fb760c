#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/AtomicFile.h"

namespace ov {
namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

struct PlistHolder {
  plist_t p = nullptr;
  ~PlistHolder() {
    if (p) plist_free(p);
  }
};

Value fromPlist(plist_t node, int depth) {
  if (!node || depth > 128) return {};
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return Value(static_cast<long long>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING: {
      char* s = nullptr;
      plist_get_string_val(node, &s);
      Value v(std::string(s ? s : ""));
      std::free(s);
      return v;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Data d(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
      std::free(bytes);
      return Value(std::move(d));
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      return Value(Date{kSecondsFrom1970To2001 + sec + usec / 1e6});
    }
    case PLIST_ARRAY: {
      Array a;
      uint32_t n = plist_array_get_size(node);
      a.reserve(n);
      for (uint32_t i = 0; i < n; ++i) a.push_back(fromPlist(plist_array_get_item(node, i), depth + 1));
      return Value(std::move(a));
    }
    case PLIST_DICT: {
      Dict d;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!key) break;
        d[key] = fromPlist(item, depth + 1);
        std::free(key);
      }
      std::free(it);
      return Value(std::move(d));
    }
    default: return {};
  }
}

plist_t toPlist(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return plist_new_string("");
    case Value::Type::Bool: return plist_new_bool(v.toBool());
    case Value::Type::Integer: {
      // libplist keeps integers unsigned; a negative one is stored as its two's complement.
      return plist_new_uint(static_cast<uint64_t>(v.toInt()));
    }
    case Value::Type::Real: return plist_new_real(v.toDouble());
    case Value::Type::String: return plist_new_string(v.string()->c_str());
    case Value::Type::Data: {
      const Data& d = *v.data();
      return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date: {
      double s = v.date()->seconds - kSecondsFrom1970To2001;
      double whole = std::floor(s);
      return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((s - whole) * 1e6)));
    }
    case Value::Type::Array: {
      plist_t a = plist_new_array();
      for (const Value& item : *v.array()) plist_array_append_item(a, toPlist(item));
      return a;
    }
    case Value::Type::Dict: {
      plist_t d = plist_new_dict();
      for (const auto& [key, item] : *v.dict()) plist_dict_set_item(d, key.c_str(), toPlist(item));
      return d;
    }
  }
  return plist_new_string("");
}

}  // namespace

std::optional<Value> PropertyList::parse(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > 0x7fffffff) return std::nullopt;
  PlistHolder root;
  const char* data = static_cast<const char*>(bytes);
  if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
    plist_from_bin(data, static_cast<uint32_t>(size), &root.p);
  } else {
    // libplist's XML reader wants a terminated buffer.
    std::string text(data, size);
    plist_from_xml(text.c_str(), static_cast<uint32_t>(text.size()), &root.p);
  }
  if (!root.p) return std::nullopt;
  return fromPlist(root.p, 0);
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return parse(bytes->data(), bytes->size());
}

std::string PropertyList::serialize(const Value& value, Format format) {
  PlistHolder root;
  root.p = toPlist(value);
  char* out = nullptr;
  uint32_t length = 0;
  if (format == Format::Binary)
    plist_to_bin(root.p, &out, &length);
  else
    plist_to_xml(root.p, &out, &length);
  std::string s(out ? out : "", length);
  std::free(out);
  return s;
}

bool PropertyList::writeFile(const std::string& path, const Value& value, Format format) {
  std::string bytes = serialize(value, format);
  if (bytes.empty()) return false;
  return AtomicFile::write(path, bytes);
}

}  // namespace ov
