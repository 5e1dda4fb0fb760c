#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>
#include <algorithm>

#include "platform/foundation/AtomicFile.h"

namespace ov {
namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// libplist hands dates over as whole seconds from 2001 in 32 bits (about
// 1932-12-13 to 2069-01-19) and a microsecond part; only those are kept.
bool dateFits(double secondsFrom2001) {
  return std::isfinite(secondsFrom2001) && std::floor(secondsFrom2001) >= INT32_MIN &&
         std::floor(secondsFrom2001) <= INT32_MAX;
}

uint64_t bigEndian(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// What libplist 2.2 would read wrongly or stop on in a binary property list:
// a NUL inside a string or key (ASCII ones are cut short silently, UTF-16
// ones trip its assertion) and a date it cannot hand over (see dateFits).
// Answers the numbers of those objects. Looks only at objects the offset
// table names; anything else malformed is left to libplist to refuse.
std::vector<uint64_t> binaryUnreadableObjects(const uint8_t* p, size_t size) {
  std::vector<uint64_t> found;
  if (size < 8 + 32) return found;
  const uint8_t* trailer = p + size - 32;
  const size_t offsetSize = trailer[6];
  const uint64_t count = bigEndian(trailer + 8, 8), table = bigEndian(trailer + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || table >= size || count > (size - table) / offsetSize) return found;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = bigEndian(p + table + i * offsetSize, offsetSize);
    if (at >= size) continue;
    const uint8_t marker = p[at];
    const unsigned kind = marker >> 4;
    if (marker == 0x33) {
      if (at + 9 > size) continue;
      const uint64_t bits = bigEndian(p + at + 1, 8);
      double seconds;
      std::memcpy(&seconds, &bits, sizeof seconds);
      if (!dateFits(seconds)) found.push_back(i);
    } else if (kind == 0x5 || kind == 0x6) {
      uint64_t length = marker & 0x0f;
      uint64_t start = at + 1;
      if (length == 0x0f) {
        if (at + 2 > size || (p[at + 1] >> 4) != 0x1) continue;
        const size_t n = size_t{1} << (p[at + 1] & 0x0f);
        if (n > 8 || at + 2 + n > size) continue;
        length = bigEndian(p + at + 2, n);
        start = at + 2 + n;
      }
      const uint64_t unit = kind == 0x6 ? 2 : 1;
      if (start > size || length > (size - start) / unit) continue;
      for (uint64_t k = 0; k < length; ++k) {
        const uint8_t* c = p + start + k * unit;
        if (c[0] == 0 && (unit == 1 || c[1] == 0)) {
          found.push_back(i);
          break;
        }
      }
    }
  }
  return found;
}

// What a value that cannot be read stands in as while libplist reads a list
// for a reader that leaves such values out: a string no settings file holds.
constexpr std::string_view kUnreadable = "\x7forvane: unreadable value\x7f";

// A copy of a binary list in which the named objects are the placeholder
// string: it is added after the objects, and a new offset table (of 8-byte
// offsets) points those objects at it.
std::string binaryWithPlaceholders(const uint8_t* p, size_t size, const std::vector<uint64_t>& objects) {
  const uint8_t* trailer = p + size - 32;
  const size_t offsetSize = trailer[6];
  const uint64_t count = bigEndian(trailer + 8, 8), table = bigEndian(trailer + 24, 8);
  std::string out(reinterpret_cast<const char*>(p), size - 32);
  const uint64_t placeholder = out.size();
  out += '\x5f';  // an ASCII string with its length after it, as a one-byte integer
  out += '\x10';
  out += static_cast<char>(kUnreadable.size());
  out += kUnreadable;
  auto put = [&](uint64_t v) {
    for (int i = 7; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  std::vector<bool> replaced(count, false);
  for (uint64_t object : objects) replaced[object] = true;
  const uint64_t newTable = out.size();
  for (uint64_t i = 0; i < count; ++i)
    put(replaced[i] ? placeholder : bigEndian(p + table + i * offsetSize, offsetSize));
  out.append(reinterpret_cast<const char*>(trailer), 6);
  out += '\x08';
  out += static_cast<char>(trailer[7]);
  put(count);
  put(bigEndian(trailer + 16, 8));
  put(newTable);
  return out;
}

// How deep containers may nest in a list we read: the root is at depth 0,
// and nothing may lie deeper than this. libplist reads and frees nested
// containers recursively and runs out of stack long before a file's size
// would stop it, so nesting is measured before libplist sees the bytes.
constexpr int kMaxDepth = 128;

// The references a binary container holds (an array or set: its items; a
// dictionary: its keys and values); false for anything else or what does
// not fit the file.
bool binaryContainer(const uint8_t* p, size_t size, uint64_t at, size_t refSize, uint64_t& first, uint64_t& count) {
  if (at >= size) return false;
  const unsigned kind = p[at] >> 4;
  if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return false;
  count = p[at] & 0x0f;
  first = at + 1;
  if (count == 0x0f) {
    if (at + 2 > size || (p[at + 1] >> 4) != 0x1) return false;
    const size_t n = size_t{1} << (p[at + 1] & 0x0f);
    if (n > 8 || at + 2 + n > size) return false;
    count = bigEndian(p + at + 2, n);
    first = at + 2 + n;
  }
  if (kind == 0xD) {
    if (count > UINT64_MAX / 2) return false;
    count *= 2;
  }
  return first <= size && count <= (size - first) / refSize;
}

// libplist also reads an object once for every reference to it: a few
// hundred bytes of arrays that each hold the next one twice unfold into
// billions of nodes. A list is refused when it unfolds into more than this
// many nodes beyond the references it holds (one node each).
constexpr uint64_t kMaxSharedNodes = uint64_t{1} << 20;

// Whether the objects of a binary list nest deeper than kMaxDepth (a
// container that holds itself, directly or not, nests without end) or unfold
// into too many nodes (see kMaxSharedNodes). Walks the object table without
// recursion and measures each object once. What is malformed is left to
// libplist to refuse.
bool binaryNestsTooFar(const uint8_t* p, size_t size) {
  if (size < 8 + 32) return false;
  const uint8_t* trailer = p + size - 32;
  const size_t offsetSize = trailer[6], refSize = trailer[7];
  const uint64_t count = bigEndian(trailer + 8, 8), root = bigEndian(trailer + 16, 8),
                 table = bigEndian(trailer + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || table >= size ||
      count > (size - table) / offsetSize || root >= count)
    return false;
  auto offsetOf = [&](uint64_t object) { return bigEndian(p + table + object * offsetSize, offsetSize); };
  // Per object, once measured: how deep its contents reach below it, and how
  // many nodes it unfolds into (itself included). kOpen while it is walked.
  constexpr int kUnknown = -1, kOpen = -2;
  std::vector<int> below(count, kUnknown);
  std::vector<uint64_t> nodes(count, 1);
  uint64_t references = 0;
  const auto tooMany = [&](uint64_t n) { return n > references + 1 + kMaxSharedNodes; };
  struct Step {
    uint64_t object, next, first, refs, nodes;
    int deepest;
  };
  std::vector<Step> path;
  auto enter = [&](uint64_t object) {
    uint64_t first = 0, refs = 0;
    if (!binaryContainer(p, size, offsetOf(object), refSize, first, refs) || refs == 0) {
      below[object] = 0;
      return;
    }
    below[object] = kOpen;
    references += refs;
    path.push_back({object, 0, first, refs, 1, 0});
  };
  enter(root);
  while (!path.empty()) {
    Step& step = path.back();
    if (step.next == step.refs) {
      below[step.object] = step.deepest;
      nodes[step.object] = step.nodes;
      const int reach = step.deepest + 1;
      const uint64_t unfolded = step.nodes;
      path.pop_back();
      if (!path.empty()) {
        path.back().deepest = std::max(path.back().deepest, reach);
        path.back().nodes += unfolded;
        if (tooMany(path.back().nodes)) return true;
      }
      continue;
    }
    const uint64_t child = bigEndian(p + step.first + step.next++ * refSize, refSize);
    if (child >= count) continue;  // libplist refuses it
    if (below[child] == kOpen) return true;
    if (below[child] == kUnknown) {
      if (path.size() > static_cast<size_t>(kMaxDepth)) return true;
      enter(child);
      if (below[child] != 0) continue;
    }
    step.deepest = std::max(step.deepest, below[child] + 1);
    step.nodes += nodes[child];
    if (path.size() - 1 + static_cast<size_t>(step.deepest) > static_cast<size_t>(kMaxDepth) || tooMany(step.nodes))
      return true;
  }
  return false;
}

// The same for an XML list: whether more than kMaxDepth + 1 array and dict
// elements are open at once. Comments, CDATA sections, processing
// instructions and declarations are skipped as libplist skips them, so tags
// inside them count for nothing.
bool xmlTooDeep(std::string_view text) {
  auto startsAt = [&](size_t at, std::string_view s) { return text.compare(at, s.size(), s) == 0; };
  int open = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
    if (startsAt(at, "<!--") || startsAt(at, "<![CDATA[") || startsAt(at, "<?")) {
      const std::string_view end = startsAt(at, "<!--") ? "-->" : startsAt(at, "<?") ? "?>" : "]]>";
      const size_t close = text.find(end, at + 2);
      if (close == std::string_view::npos) return false;
      at = close + end.size();
      continue;
    }
    const bool closing = startsAt(at, "</");
    size_t i = at + (closing ? 2 : 1);
    const size_t nameStart = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>' && text[i] != '/')
      ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    // The tag's end, past quoted attribute values.
    char quote = 0;
    while (i < text.size() && (quote || text[i] != '>')) {
      if (quote && text[i] == quote)
        quote = 0;
      else if (!quote && (text[i] == '"' || text[i] == '\''))
        quote = text[i];
      ++i;
    }
    if (i >= text.size()) return false;
    const bool empty = text[i - 1] == '/';
    at = i + 1;
    if (name != "array" && name != "dict") continue;
    if (closing) {
      open = std::max(0, open - 1);
    } else if (!empty && ++open > kMaxDepth + 1) {
      return true;
    }
  }
  return false;
}

// Days from 1970-01-01 of a date in the proleptic Gregorian calendar.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The same for an XML property list, whose <date> texts libplist 2.2 reads
// without a range check, and where a NUL byte cuts a key short: where the
// texts of dates dateFits refuses start, and where NUL bytes are (in order).
std::vector<size_t> xmlUnreadableAt(std::string_view text) {
  std::vector<size_t> found;
  for (size_t at = text.find('\0'); at != std::string_view::npos; at = text.find('\0', at + 1)) found.push_back(at);
  constexpr std::string_view open = "<date>";
  for (size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
    size_t i = at + open.size();
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    long long year = 0;
    int digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 12) {
      year = year * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0) continue;
    if (digits >= 12) {
      found.push_back(at + open.size());
      continue;
    }
    if (negative) year = -year;
    // "-MM-DDTHH:MM:SS" refine the edge years; what is missing counts as its start.
    auto number = [&](size_t at, int low, int high, int fallback) {
      if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
          !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return fallback;
      const int v = (text[at] - '0') * 10 + (text[at + 1] - '0');
      return v < low || v > high ? fallback : v;
    };
    const unsigned month = static_cast<unsigned>(number(i + 1, 1, 12, 1));
    const unsigned day = static_cast<unsigned>(number(i + 4, 1, 31, 1));
    const int timeOfDay = number(i + 7, 0, 23, 0) * 3600 + number(i + 10, 0, 59, 0) * 60 + number(i + 13, 0, 60, 0);
    const double seconds =
        static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + timeOfDay - kSecondsFrom1970To2001;
    if (!dateFits(seconds)) found.push_back(at + open.size());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A copy of an XML list in which each element whose text holds one of the
// places is the placeholder: "<key>placeholder</key>" for a key, else
// "<string>placeholder</string>". Nothing when a place is not inside the text
// of such an element (a NUL inside a tag or between elements).
std::optional<std::string> xmlWithPlaceholders(std::string text, const std::vector<size_t>& places) {
  size_t before = std::string::npos;  // places at or after this lie in an element already replaced
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    const size_t place = *it;
    if (before != std::string::npos && place >= before) continue;
    const size_t open = text.rfind('<', place);
    if (open == std::string::npos || open + 1 >= text.size()) return std::nullopt;
    const size_t openEnd = text.find('>', open);
    if (openEnd == std::string::npos || openEnd >= place || text[openEnd - 1] == '/') return std::nullopt;
    const std::string name = text.substr(open + 1, openEnd - open - 1);
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      return std::nullopt;
    const std::string closing = "</" + name + ">";
    const size_t close = text.find('<', place);
    if (close == std::string::npos || text.compare(close, closing.size(), closing) != 0) return std::nullopt;
    const std::string element = name == "key" ? "key" : "string";
    text.replace(open, close + closing.size() - open,
                 "<" + element + ">" + std::string(kUnreadable) + "</" + element + ">");
    before = open;
  }
  return text;
}

// The text as valid UTF-8: each byte that does not start a well-formed
// sequence (overlong forms, surrogates and code points past U+10FFFF
// included) becomes U+FFFD. libplist writes a binary list it cannot read
// again from anything else.
std::string validUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t cp = 0, min = 0;
    if (c < 0x80)
      length = 1, cp = c;
    else if ((c & 0xE0) == 0xC0)
      length = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
      length = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
      length = 4, cp = c & 0x07, min = 0x10000;
    bool ok = length > 0 && i + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    ok = ok && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (ok) {
      out.append(text, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

struct PlistHolder {
  plist_t p = nullptr;
  ~PlistHolder() {
    if (p) plist_free(p);
  }
};

// How a list is read: refusing it whole for a value that cannot be read
// faithfully, or leaving such values out (they stand in as kUnreadable), and
// how many were left out.
struct Reading {
  bool leaveOut = false;
  size_t left = 0;
};

enum class Read { Kept, LeftOut, Refused };

// Reads a node into a Value: Refused when it holds something a Value cannot
// keep faithfully (a string with a NUL in it), which refuses the whole list,
// unless the reading leaves such values out (LeftOut).
Read fromPlist(plist_t node, int depth, Value& out, Reading& reading) {
  if (!node || depth > kMaxDepth) return Read::Refused;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return Read::Kept;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      out = Value(static_cast<long long>(u));
      return Read::Kept;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return Read::Kept;
    }
    case PLIST_STRING: {
      // Length-aware: libplist's copying getter stops the process on a NUL.
      uint64_t length = 0;
      const char* s = plist_get_string_ptr(node, &length);
      if (!s) length = 0;
      const std::string_view text(s ? s : "", length);
      if (reading.leaveOut && text == kUnreadable) return Read::LeftOut;
      if (text.find('\0') != std::string_view::npos) return reading.leaveOut ? Read::LeftOut : Read::Refused;
      out = Value(std::string(text));
      return Read::Kept;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Data d(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
      std::free(bytes);
      out = Value(std::move(d));
      return Read::Kept;
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      out = Value(Date{kSecondsFrom1970To2001 + sec + usec / 1e6});
      return Read::Kept;
    }
    case PLIST_ARRAY: {
      Array a;
      uint32_t n = plist_array_get_size(node);
      a.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Value item;
        const Read r = fromPlist(plist_array_get_item(node, i), depth + 1, item, reading);
        if (r == Read::Refused) return r;
        if (r == Read::LeftOut) {
          ++reading.left;
          continue;
        }
        a.push_back(std::move(item));
      }
      out = Value(std::move(a));
      return Read::Kept;
    }
    case PLIST_DICT: {
      Dict d;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      Read result = Read::Kept;
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!key) break;
        if (result != Read::Refused) {
          Value v;
          const Read r =
              reading.leaveOut && key == kUnreadable ? Read::LeftOut : fromPlist(item, depth + 1, v, reading);
          if (r == Read::Refused)
            result = r;
          else if (r == Read::LeftOut)
            ++reading.left;
          else
            d[key] = std::move(v);
        }
        std::free(key);
      }
      std::free(it);
      if (result == Read::Refused) return result;
      out = Value(std::move(d));
      return Read::Kept;
    }
    default: out = Value(); return Read::Kept;
  }
}

// Nothing when the value holds a date libplist cannot store (see dateFits).
plist_t toPlist(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return plist_new_string("");
    case Value::Type::Bool: return plist_new_bool(v.toBool());
    case Value::Type::Integer: {
      // libplist keeps integers unsigned; a negative one is stored as its two's complement.
      return plist_new_uint(static_cast<uint64_t>(v.toInt()));
    }
    case Value::Type::Real: return plist_new_real(v.toDouble());
    case Value::Type::String: return plist_new_string(validUtf8(*v.string()).c_str());
    case Value::Type::Data: {
      const Data& d = *v.data();
      return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date: {
      const double s = v.date()->seconds - kSecondsFrom1970To2001;
      if (!dateFits(s)) return nullptr;
      double whole = std::floor(s);
      long micro = std::lround((s - whole) * 1e6);
      if (micro >= 1000000) whole += 1, micro = 0;
      // libplist reads the fraction of a date before 2001 back with the wrong
      // sign, so those keep whole seconds.
      if (whole < 0) whole = std::round(s), micro = 0;
      if (whole < INT32_MIN || whole > INT32_MAX) return nullptr;
      return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(micro));
    }
    case Value::Type::Array: {
      plist_t a = plist_new_array();
      for (const Value& item : *v.array()) {
        plist_t node = toPlist(item);
        if (!node) {
          plist_free(a);
          return nullptr;
        }
        plist_array_append_item(a, node);
      }
      return a;
    }
    case Value::Type::Dict: {
      plist_t d = plist_new_dict();
      for (const auto& [key, item] : *v.dict()) {
        plist_t node = toPlist(item);
        if (!node) {
          plist_free(d);
          return nullptr;
        }
        plist_dict_set_item(d, validUtf8(key).c_str(), node);
      }
      return d;
    }
  }
  return plist_new_string("");
}

}  // namespace

namespace {

std::optional<Value> parseList(const void* bytes, size_t size, Reading& reading) {
  if (!bytes || size == 0 || size > 0x7fffffff) return std::nullopt;
  PlistHolder root;
  const char* data = static_cast<const char*>(bytes);
  if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (binaryNestsTooFar(p, size)) return std::nullopt;
    const std::vector<uint64_t> unreadable = binaryUnreadableObjects(p, size);
    if (unreadable.empty()) {
      plist_from_bin(data, static_cast<uint32_t>(size), &root.p);
    } else {
      if (!reading.leaveOut) return std::nullopt;
      const std::string patched = binaryWithPlaceholders(p, size, unreadable);
      if (patched.size() > 0x7fffffff) return std::nullopt;
      plist_from_bin(patched.data(), static_cast<uint32_t>(patched.size()), &root.p);
    }
  } else {
    // libplist's XML reader wants a terminated buffer.
    std::string text(data, size);
    if (xmlTooDeep(text)) return std::nullopt;
    if (const std::vector<size_t> unreadable = xmlUnreadableAt(text); !unreadable.empty()) {
      if (!reading.leaveOut) return std::nullopt;
      std::optional<std::string> patched = xmlWithPlaceholders(std::move(text), unreadable);
      if (!patched) return std::nullopt;
      text = std::move(*patched);
    }
    plist_from_xml(text.c_str(), static_cast<uint32_t>(text.size()), &root.p);
  }
  if (!root.p) return std::nullopt;
  Value value;
  if (fromPlist(root.p, 0, value, reading) != Read::Kept) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Value> PropertyList::parse(const void* bytes, size_t size) {
  Reading reading;
  return parseList(bytes, size, reading);
}

std::optional<Value> PropertyList::parseLeavingOutUnreadable(const void* bytes, size_t size, size_t* leftOut) {
  Reading reading;
  reading.leaveOut = true;
  std::optional<Value> value = parseList(bytes, size, reading);
  if (leftOut) *leftOut = value ? reading.left : 0;
  return value;
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return parse(bytes->data(), bytes->size());
}

std::string PropertyList::serialize(const Value& value, Format format) {
  PlistHolder root;
  root.p = toPlist(value);
  if (!root.p) return {};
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

bool PropertyList::isValidUtf8(const std::string& text) { return validUtf8(text) == text; }

bool PropertyList::writeFile(const std::string& path, const Value& value, Format format) {
  std::string bytes = serialize(value, format);
  if (bytes.empty()) return false;
  return AtomicFile::write(path, bytes);
}

}  // namespace ov
