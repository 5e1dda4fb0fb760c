/*
 * Loads a binary place file into memory and answers two kinds of question from it: which town lies
 * nearest a position, and which places match a typed name. parse checks sizes, text ranges and
 * sort orders once, and the later searches rely on those checks, above all on records rising by
 * latitude and folds rising by code point. For a name search, the query goes through foldQuery
 * first, and its result is what matches and filter expect.
 */
#include "platform/sensors/TownList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace ov {

namespace {

constexpr char kMagic[8] = {'O', 'V', 'T', 'O', 'W', 'N', 'S', '2'};
// The magic's 8 bytes, then three 32-bit counts: places, text bytes and folds.
constexpr size_t kHeaderSize = 20;
constexpr size_t kRecordSize = 40;
// Code point and offset take 4 bytes each and the length 2; the last 2 bytes are not read.
constexpr size_t kFoldSize = 12;
constexpr uint8_t kKinds = 2;                 // 0 a town, 1 an observatory
constexpr double kEarthRadiusKm = 6371.0088;  // mean radius
constexpr double kDegree = M_PI / 180.0;

// Little-endian whatever the host. The top byte is widened to unsigned before its shift, since as
// an int it could run into the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Great-circle distance in kilometres between two positions in degrees.
double distanceKm(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * kDegree, dLon = (lon2 - lon1) * kDegree;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can lift the root slightly above 1 for opposite points of the globe, where asin would
  // give NaN. Longitudes on either side of the 180 degree line need no special case, as the
  // squared sine has a period of 360 degrees in dLon.
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

// The code point of the UTF-8 sequence at s[i] and its length; a malformed
// sequence reads as one byte of code point U+FFFD.
uint32_t decodeUtf8(std::string_view s, size_t i, size_t& length) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  const uint8_t lead = b(0);
  length = 1;
  if (lead < 0x80) return lead;
  size_t n = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits, 0x1F for two bytes. C3 A9 gives 3, then 3 << 6 |
  // 0x29 = 0xE9.
  uint32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (b(k) & 0x3F);
  }
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses code points written longer than needed, values past the Unicode range and surrogates.
  // The length is still 1 here, so a caller steps on by a single byte.
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
  length = n;
  return cp;
}

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    if (decodeUtf8(s, i, n) == 0xFFFD && n == 1) return false;  // a well-formed U+FFFD is three bytes
    i += n;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> TownList::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  // The file was opened at its end, so tellg is its size; a failed tellg gives -1, which is raised
  // to 0. A short read empties the result, and parse then turns that down as too small.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) bytes.clear();
  return bytes;
}

const char* placeRegionName(PlaceRegion region) {
  // Indexed by the region's numeric value, so the names must stay in the enum's order.
  static const char* const kNames[kPlaceRegionCount] = {"Africa",  "Asia",          "Europe",    "North America",
                                                        "Pacific", "South America", "Antarctica"};
  const auto i = static_cast<size_t>(region);
  return i < kPlaceRegionCount ? kNames[i] : "";
}

std::optional<TownList> TownList::parse(const uint8_t* data, size_t size, std::string& error) {
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    error = "not a place file";
    return std::nullopt;
  }
  // Held in 64 bits so that the size sum below cannot wrap, even with the largest 32-bit counts.
  const uint64_t count = readU32(data + 8), textBytes = readU32(data + 12), folds = readU32(data + 16);
  // The size must match exactly: 2 places, 1 fold and 10 bytes of text need 20 + 80 + 12 + 10 =
  // 122 bytes. This is what lets the loops below read records and folds without further bounds
  // checks.
  if (kHeaderSize + count * kRecordSize + folds * kFoldSize + textBytes != size) {
    error = "the place file's size does not match its header";
    return std::nullopt;
  }
  TownList list;
  const uint8_t* text = data + kHeaderSize + count * kRecordSize + folds * kFoldSize;
  list.m_Text.assign(reinterpret_cast<const char*>(text), textBytes);
  const auto inText = [&](uint32_t offset, uint32_t length) { return uint64_t{offset} + length <= textBytes; };
  // The text is checked as UTF-8 once; a string of it must then start and end
  // between characters (never on a continuation byte).
  if (!validUtf8(list.m_Text)) {
    error = "the place file's text is not UTF-8";
    return std::nullopt;
  }
  // The position just past the text counts as a boundary, so a string may end with the file.
  const auto continuation = [&](uint64_t at) { return at < textBytes && (text[at] & 0xC0) == 0x80; };
  const auto onBoundary = [&](uint32_t offset, uint32_t length) {
    return !continuation(offset) && !continuation(uint64_t{offset} + length);
  };
  list.m_Records.resize(count);
  const uint8_t* p = data + kHeaderSize;
  for (uint64_t i = 0; i < count; ++i, p += kRecordSize) {
    Record& r = list.m_Records[i];
    r.lat = static_cast<int32_t>(readU32(p));
    r.lon = static_cast<int32_t>(readU32(p + 4));
    r.population = readU32(p + 8);
    r.nameOffset = readU32(p + 12);
    r.nameLength = readU16(p + 16);
    r.country[0] = static_cast<char>(p[18]);
    r.country[1] = static_cast<char>(p[19]);
    r.displayOffset = readU32(p + 20);
    r.displayLength = readU16(p + 24);
    r.keyLength = readU16(p + 26);
    r.keyOffset = readU32(p + 28);
    r.zoneOffset = readU32(p + 32);
    r.zoneLength = readU16(p + 36);
    r.region = p[38];
    r.kind = p[39];
    const auto where = [i] { return "place " + std::to_string(i); };
    // Coordinates are whole hundred-thousandths of a degree, so 9000000 is 90 degrees.
    if (r.lat < -9000000 || r.lat > 9000000 || r.lon < -18000000 || r.lon > 18000000) {
      error = where() + " lies outside the globe";
      return std::nullopt;
    }
    if (!inText(r.nameOffset, r.nameLength) || !inText(r.displayOffset, r.displayLength) ||
        !inText(r.keyOffset, r.keyLength) || !inText(r.zoneOffset, r.zoneLength)) {
      error = where() + " names text outside the file";
      return std::nullopt;
    }
    if (!onBoundary(r.nameOffset, r.nameLength) || !onBoundary(r.displayOffset, r.displayLength) ||
        !onBoundary(r.keyOffset, r.keyLength) || !onBoundary(r.zoneOffset, r.zoneLength)) {
      error = where() + " has a string that splits a character";
      return std::nullopt;
    }
    // town() casts the region byte straight to the enum, so an unknown value has to be stopped
    // here.
    if (r.zoneLength == 0 || r.region >= kPlaceRegionCount || r.kind >= kKinds) {
      error = where() + " has no zone, or an unknown region or kind";
      return std::nullopt;
    }
    // nearest() finds its band by binary search and needs this order; equal latitudes are allowed.
    if (i > 0 && r.lat < list.m_Records[i - 1].lat) {
      error = "the places are not in order of latitude";
      return std::nullopt;
    }
  }
  // p has moved past the last record and now stands at the first fold.
  list.m_Folds.resize(folds);
  for (uint64_t i = 0; i < folds; ++i, p += kFoldSize) {
    Fold& f = list.m_Folds[i];
    f.codePoint = readU32(p);
    f.offset = readU32(p + 4);
    f.length = readU16(p + 8);
    // Code points must rise strictly, which foldQuery's binary search needs and which rules out
    // two entries for one letter.
    if (!inText(f.offset, f.length) || (i > 0 && f.codePoint <= list.m_Folds[i - 1].codePoint)) {
      error = "the letter table is damaged at entry " + std::to_string(i);
      return std::nullopt;
    }
  }
  return list;
}

const TownList& TownList::builtIn() {
  static std::once_flag once;
  static std::optional<TownList> list;
  // The first caller loads the file while others wait; after that they all share the one parsed
  // list.
  std::call_once(once, [] {
    const std::string path = Paths::resourcePath("towns", "dat");
    if (path.empty()) builtInResourceFailed("towns.dat", "the place file is missing");
    std::string error;
    const std::vector<uint8_t> bytes = readFile(path);
    list = parse(bytes.data(), bytes.size(), error);
    if (!list) builtInResourceFailed(path, "the place file is damaged: " + error);
  });
  return *list;
}

Town TownList::town(size_t index) const {
  // at() throws on a bad index, while displayName and searchKey below leave the check to their
  // caller.
  const Record& r = m_Records.at(index);
  Town t;
  t.latitude = r.lat / 1e5;  // divided, so 180 degrees stays 180 exactly
  t.longitude = r.lon / 1e5;
  t.population = r.population;
  t.name = text(r.nameOffset, r.nameLength);
  t.country.assign(r.country, 2);
  t.displayName = text(r.displayOffset, r.displayLength);
  t.zone = text(r.zoneOffset, r.zoneLength);
  t.region = static_cast<PlaceRegion>(r.region);
  t.observatory = r.kind != 0;
  return t;
}

std::string_view TownList::displayName(size_t index) const {
  const Record& r = m_Records[index];
  return text(r.displayOffset, r.displayLength);
}

std::string_view TownList::searchKey(size_t index) const {
  const Record& r = m_Records[index];
  return text(r.keyOffset, r.keyLength);
}

std::optional<Town> TownList::nearest(double latitude, double longitude, double maxKilometres) const {
  // Written as a negation so that a NaN distance is refused along with a negative one.
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !(maxKilometres >= 0)) return std::nullopt;
  // Only towns within the distance's band of latitude can be near enough.
  const double band = maxKilometres / (kEarthRadiusKm * kDegree) + 1e-5;
  // For 50 km the band is about 0.44967 degrees, so latitude 48 searches records 4755032 to
  // 4844968. The clamp keeps the cast within int32_t for huge distances, and its limits lie beyond
  // the poles, so it cuts off no record.
  const auto low = static_cast<int32_t>(std::clamp(std::floor((latitude - band) * 1e5), -9.1e6, 9.1e6));
  const auto high = static_cast<int32_t>(std::clamp(std::ceil((latitude + band) * 1e5), -9.1e6, 9.1e6));
  auto first = std::lower_bound(m_Records.begin(), m_Records.end(), low,
                                [](const Record& r, int32_t lat) { return r.lat < lat; });
  const Record* best = nullptr;
  double bestKm = maxKilometres;
  for (auto it = first; it != m_Records.end() && it->lat <= high; ++it) {
    if (it->kind != 0) continue;
    const double km = distanceKm(latitude, longitude, it->lat / 1e5, it->lon / 1e5);
    // A town exactly at the limit still counts, and of two equally near the later record wins.
    // Longitude is not narrowed beforehand, so each town in the band is measured.
    if (km <= bestKm) {
      bestKm = km;
      best = &*it;
    }
  }
  if (!best) return std::nullopt;
  return town(static_cast<size_t>(best - m_Records.data()));
}

void TownList::foldQuery(std::string_view query, std::string& out) const {
  out.clear();
  bool space = true;  // no leading space
  // A space is only noted here and written before the next letter, so runs shrink to one and none
  // trails: "  St. John's " becomes "st john s".
  const auto put = [&](std::string_view piece) {
    for (char c : piece) {
      if (c == ' ') {
        space = true;
        continue;
      }
      if (space && !out.empty()) out += ' ';
      space = false;
      out += c;
    }
  };
  for (size_t i = 0; i < query.size();) {
    size_t n = 1;
    const uint32_t cp = decodeUtf8(query, i, n);
    if (cp < 0x80) {
      const char c = static_cast<char>(cp);
      const char folded = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : ' ';
      put(std::string_view(&folded, 1));
    } else {
      auto it = std::lower_bound(m_Folds.begin(), m_Folds.end(), cp,
                                 [](const Fold& f, uint32_t c) { return f.codePoint < c; });
      if (it != m_Folds.end() && it->codePoint == cp) {
        put(text(it->offset, it->length));  // empty for a mark, which joins the letters around it
      } else if (cp == 0xFFFD) {
        put(" ");
      } else {
        put(query.substr(i, n));  // a letter no key spells otherwise: kept as typed
      }
    }
    i += n;
  }
}

// Each query word must begin a key word, in the same order, and no key word serves twice. With the
// key "new york city", "ne ci" matches and "york new" does not. Taking the first hit is enough, as
// it leaves the most key words for the rest. An empty query matches every place. Words must be
// parted by single spaces, because an empty word would use up a key word.
bool TownList::matches(size_t index, std::string_view foldedQuery) const {
  const std::string_view key = searchKey(index);
  size_t k = 0;  // the start of the key word to try next
  size_t q = 0;
  while (q < foldedQuery.size()) {
    size_t qEnd = foldedQuery.find(' ', q);
    if (qEnd == std::string_view::npos) qEnd = foldedQuery.size();
    const std::string_view word = foldedQuery.substr(q, qEnd - q);
    // The first key word from k that starts with this query word.
    for (;;) {
      if (k >= key.size()) return false;
      size_t kEnd = key.find(' ', k);
      if (kEnd == std::string_view::npos) kEnd = key.size();
      const bool hit = kEnd - k >= word.size() && key.compare(k, word.size(), word) == 0;
      k = kEnd + 1;
      if (hit) break;
    }
    q = qEnd + 1;
  }
  return true;
}

void TownList::filter(std::string_view foldedQuery, const std::vector<uint32_t>* candidates,
                      std::vector<uint32_t>& out) const {
  // Cleared before the candidates are read, so `out` must not be the candidate list itself.
  // Passing an earlier result is sound when the new query only extends the old one, as from "par"
  // to "pari": no new place can then match. Results keep the candidates' order, or record order
  // when there are none.
  out.clear();
  if (candidates) {
    for (uint32_t i : *candidates)
      if (i < m_Records.size() && matches(i, foldedQuery)) out.push_back(i);
    return;
  }
  for (uint32_t i = 0; i < m_Records.size(); ++i)
    if (matches(i, foldedQuery)) out.push_back(i);
}

}  // namespace ov
