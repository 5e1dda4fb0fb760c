/*
 * Checks the town list in three ways: on the built-in list, on small place files assembled byte by
 * byte, and through the reverse geocoding call that answers with towns. The assembled files go to
 * the parser either whole or with one byte changed, so each field's check can be tried alone.
 * Searches take two steps: the typed text is folded first, and the folded text is then compared
 * with the stored keys. Tests on the built-in list rely on real towns, so a change of its data can
 * change their results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/SensorProvider.h"
#include "platform/sensors/TimeZonePlace.h"
#include "platform/sensors/TownList.h"

namespace {

// An aggregate, so a test can write {1, 1, "A"} and leave key, region and kind at their defaults.
struct FixturePlace {
  double lat, lon;
  std::string name;
  std::string key = "";  // the search key; the name when empty
  uint8_t region = 2;
  uint8_t kind = 0;
};

// A place file in the built-in layout, with a letter table folding "ã" to "a".
std::vector<uint8_t> placeFile(const std::vector<FixturePlace>& places) {
  // The order written is magic, three counts, the place records, the letter table, then the text
  // that the offsets point into. The text is gathered first because its size and offsets go in
  // ahead of it.
  std::vector<uint8_t> out = {'O', 'V', 'T', 'O', 'W', 'N', 'S', '2'};
  // Shifts the bytes out lowest first, so the file is little-endian whatever the machine: 20000
  // (0x4E20) becomes 20 4E 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](size_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::string text = "Etc/UTCa";                  // the zone and the letter table's "a"
  std::vector<std::pair<uint32_t, uint32_t>> at;  // offsets of name and key
  for (auto& p : places) {
    const std::string key = p.key.empty() ? p.name : p.key;
    // Taken before the append below, so the current size is where the name will start and the key
    // follows it directly. The shared text is 8 bytes, so a first place "A" has its name at 8 and
    // its key at 9.
    at.emplace_back(static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size() + p.name.size()));
    text += p.name + key;
  }
  u32(static_cast<uint32_t>(places.size()));
  u32(static_cast<uint32_t>(text.size()));
  u32(1);
  for (size_t i = 0; i < places.size(); ++i) {
    const FixturePlace& p = places[i];
    const std::string key = p.key.empty() ? p.name : p.key;
    // Degrees are stored as signed units of 1e-5. Rounding matters, as a product just below a
    // whole number would lose a unit by truncation. A negative value keeps its two's complement
    // bits: -0.1 becomes -10000, written as 0xFFFFD8F0.
    u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.lat * 1e5))));
    u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.lon * 1e5))));
    u32(20000);
    u32(at[i].first);
    u16(p.name.size());
    out.push_back('X');
    out.push_back('X');
    u32(at[i].first);  // the display name is the name
    u16(p.name.size());
    u16(key.size());
    u32(at[i].second);
    u32(0);  // "Etc/UTC"
    u16(7);
    out.push_back(p.region);
    out.push_back(p.kind);
  }
  u32(0xE3);  // ã → "a"
  // Offset 7 is the "a" that follows the seven bytes of "Etc/UTC" in the text, and the 1 below is
  // its length.
  u32(7);
  u16(1);
  u16(0);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Sizes of what placeFile writes: 8 bytes of magic and three 4-byte counts, then 40 bytes for a
// place. The damage test adds field offsets to them, so a change of the layout must be made here
// and in those offsets too, or a patch lands in another field.
constexpr size_t kHeader = 20, kRecord = 40;

}  // namespace

TEST(TownList, TheBuiltInListNamesTheNearestTownWithinFiftyKilometres) {
  const ov::TownList& towns = ov::TownList::builtIn();
  EXPECT_GT(towns.size(), 20000u);
  struct Case {
    double lat, lon;
    const char* town;  // nullptr: none
  } cases[] = {
      {48.8566, 2.3522, "Paris"},   {-33.8688, 151.2093, "Sydney"}, {64.1466, -21.9426, "Reykjavík"},
      {0.0, -140.0, nullptr},        // mid-Pacific
      {-60.0, -30.0, nullptr},       // Southern Ocean
      {90.0, 0.0, nullptr},          // the pole
      {19.8207, -155.4681, "Hilo"},  // on Mauna Kea: the observatories are not towns
  };
  for (const Case& c : cases) {
    auto found = towns.nearest(c.lat, c.lon);
    if (!c.town) {
      // The message reads found->name, which is sound only because gtest evaluates it just when
      // the check fails, that is when a town was found.
      EXPECT_FALSE(found) << c.lat << " " << c.lon << " gave " << found->name;
    } else {
      ASSERT_TRUE(found) << c.town;
      EXPECT_EQ(found->name, c.town);
    }
  }
  // Just inside and just outside 50 km south of a lone town.
  auto arenas = towns.nearest(-53.16, -70.91);
  ASSERT_TRUE(arenas);
  EXPECT_EQ(arenas->name, "Punta Arenas");
  // Starts from the town's listed position, not the rounded query above. A degree of latitude is
  // about 111.2 km, so 0.44 degrees is 48.9 km and 0.46 is 51.1 km, one on each side of the limit.
  EXPECT_EQ(towns.nearest(arenas->latitude - 0.44, arenas->longitude)->name, "Punta Arenas") << "49 km south";
  EXPECT_FALSE(towns.nearest(arenas->latitude - 0.46, arenas->longitude)) << "51 km south";
}

TEST(TownList, DistancesRunAcrossTheAntimeridian) {
  // The places stand in rising latitude, as the parser demands; neither their names nor their
  // longitudes are in order.
  const auto bytes = placeFile({{-10.0, -179.95, "West"}, {-0.1, 179.9, "East"}, {5.0, 0.0, "Far"}});
  std::string error;
  auto list = ov::TownList::parse(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(list) << error;
  // Plain subtraction of the longitudes would give 359.8 degrees instead of 0.2 and miss the town.
  auto found = list->nearest(-0.1, -179.9);  // 22 km east of "East", across 180 degrees
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "East");
  EXPECT_NEAR(found->longitude, 179.9, 1e-9);
  // The same crossing in the other direction: 179.98 to -179.95 is 0.07 degrees, under 8 km at
  // this latitude.
  EXPECT_EQ(list->nearest(-10.0, 179.98)->name, "West");
  EXPECT_FALSE(list->nearest(-0.1, 179.0)) << "100 km away";
}

TEST(TownList, DamagedFilesAreRefusedWithAReason) {
  const auto good = placeFile({{1, 1, "A"}, {2, 2, "B"}});
  // Works on a fresh copy each time, so a case has one changed byte and no damage from the case
  // before. For example, 1 in the second byte of the first key's offset turns 9 into 265, far past
  // the 12 bytes of text.
  auto patched = [&](size_t at, uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"wrong magic", patched(0, 'X')},
      {"the first layout", patched(7, '1')},
      {"count larger than the file", patched(8, 200)},
      {"truncated text", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"name outside the text", patched(kHeader + 12, 90)},
      {"key outside the text", patched(kHeader + 28 + 1, 1)},
      {"zone outside the text", patched(kHeader + 32 + 2, 1)},
      {"no zone", patched(kHeader + 36, 0)},
      {"unknown region", patched(kHeader + 38, 7)},
      {"unknown kind", patched(kHeader + 39, 2)},
      {"latitude beyond the pole", patched(kHeader + 3, 0x7f)},
      {"out of order", placeFile({{2, 2, "B"}, {1, 1, "A"}})},
      {"a name that is not UTF-8", placeFile({{1, 1, "S\xC3o"}})},
      {"letter outside the text", patched(kHeader + 2 * kRecord + 4, 200)},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a reason left by an earlier case can't pass for this one's.
    std::string error;
    EXPECT_FALSE(ov::TownList::parse(c.bytes.data(), c.bytes.size(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // The control: the unpatched file parses, so the refusals of the patched copies come from their
  // changed byte.
  EXPECT_TRUE(ov::TownList::parse(good.data(), good.size(), error)) << error;
}

TEST(TownList, ReverseGeocodingAnswersOnTheMainLoop) {
  ov::RunLoop::main().reset();
  std::vector<std::vector<ov::Placemark>> answers;
  ov::SensorProvider::reverseGeocode(51.5074, -0.1278, [&](auto& p) { answers.push_back(p); });
  // A point with no town near must still get its callback, with an empty list; a caller waiting
  // for the answer would otherwise never hear back.
  ov::SensorProvider::reverseGeocode(0, -140, [&](auto& p) { answers.push_back(p); });
  EXPECT_TRUE(answers.empty()) << "never inside the call";
  // One turn of the loop has to deliver both answers, and in the order of the calls, since the
  // checks below index them that way.
  ov::RunLoop::main().runOnce();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[0].size(), 1u);
  EXPECT_EQ(answers[0][0].locality, "London");
  EXPECT_EQ(answers[0][0].country, "GB");
  EXPECT_TRUE(answers[1].empty());
}

// The first place whose display name is `display`, or -1.
static long findPlace(const ov::TownList& list, const std::string& display) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list.displayName(i) == display) return static_cast<long>(i);
  return -1;
}

TEST(PlaceFile, KnownPlacesHaveTheirRegionZoneAndPosition) {
  const ov::TownList& places = ov::TownList::builtIn();
  struct Case {
    const char* display;
    const char* zone;
    ov::PlaceRegion region;
    double lat, lon;  // east positive
  } cases[] = {
      {"Córdoba, AR", "America/Argentina/Cordoba", ov::PlaceRegion::SouthAmerica, -31.41, -64.18},
      {"Córdoba, ES", "Europe/Madrid", ov::PlaceRegion::Europe, 37.89, -4.77},
      {"San Francisco, US", "America/Los_Angeles", ov::PlaceRegion::NorthAmerica, 37.77, -122.42},
      {"Kathmandu, NP", "Asia/Kathmandu", ov::PlaceRegion::Asia, 27.70, 85.32},
      {"Auckland, NZ", "Pacific/Auckland", ov::PlaceRegion::Pacific, -36.85, 174.76},
      {"Sydney, AU", "Australia/Sydney", ov::PlaceRegion::Pacific, -33.87, 151.21},
      {"Nairobi, KE", "Africa/Nairobi", ov::PlaceRegion::Africa, -1.28, 36.82},
      {"Moscow, RU", "Europe/Moscow", ov::PlaceRegion::Europe, 55.75, 37.62},
      {"Novosibirsk, RU", "Asia/Novosibirsk", ov::PlaceRegion::Asia, 55.04, 82.93},
      {"Springfield, IL, US", "America/Chicago", ov::PlaceRegion::NorthAmerica, 39.80, -89.64},
      {"Paranal Observatory", "America/Santiago", ov::PlaceRegion::SouthAmerica, -24.63, -70.40},
  };
  for (const Case& c : cases) {
    const long i = findPlace(places, c.display);
    // Must stop the test here: -1 cast to size_t below would be a huge index.
    ASSERT_GE(i, 0) << c.display;
    const ov::Town t = places.town(static_cast<size_t>(i));
    EXPECT_EQ(t.zone, c.zone) << c.display;
    // The region does not follow from the country code: Moscow and Novosibirsk are both RU but
    // expect Europe and Asia.
    EXPECT_EQ(t.region, c.region) << c.display;
    // The expected positions have two decimals, so 0.01 degrees, about 1.1 km of latitude, leaves
    // room for their rounding.
    EXPECT_NEAR(t.latitude, c.lat, 0.01) << c.display;
    EXPECT_NEAR(t.longitude, c.lon, 0.01) << c.display;
  }
  EXPECT_STREQ(ov::placeRegionName(ov::PlaceRegion::Pacific), "Pacific");
  EXPECT_EQ(findPlace(places, "Springfield, US"), -1) << "a repeated name carries its admin code";
}

TEST(PlaceFile, EveryZoneLoadsFromTzdataAndEveryKeyIsTheFoldedDisplayName) {
  const ov::TownList& places = ov::TownList::builtIn();
  // A set, because many places share a zone and each zone file needs opening only once.
  std::set<std::string> zones;
  size_t observatories = 0;
  std::string folded;
  for (size_t i = 0; i < places.size(); ++i) {
    zones.insert(places.town(i).zone);
    observatories += places.isObservatory(i);
    places.foldQuery(places.displayName(i), folded);
    // Keys are stored ready folded while queries are folded at run time. If the two ever differed,
    // typing a place's own display name might not find it.
    ASSERT_EQ(folded, places.searchKey(i)) << places.displayName(i);
  }
  EXPECT_GE(observatories, 15u);
  EXPECT_LE(observatories, 40u);
  for (const std::string& zone : zones) {
    std::ifstream in(ov::TimeZonePlace::zoneFolder() + "/" + zone, std::ios::binary);
    // Zeroed so that a zone file that is missing or too short compares as NUL bytes and fails the
    // check, instead of reading uninitialised memory.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "TZif") << zone;
  }
}

TEST(PlaceFile, SearchIsCaseAndAccentBlindOverWordPrefixes) {
  const ov::TownList& places = ov::TownList::builtIn();
  struct Case {
    const char* query;
    const char* found;     // a place the results hold (nullptr: none)
    const char* notFound;  // a place they must not hold
  } cases[] = {
      {"sao pa", "São Paulo, BR", "Paulo Afonso, BR"},
      {"SÃO PAULO", "São Paulo, BR", nullptr},
      {"  são   paulo  ", "São Paulo, BR", nullptr},
      {"cordoba ar", "Córdoba, AR", "Córdoba, ES"},
      {"lodz", "Łódź, PL", nullptr},
      {"reykjav", "Reykjavík, IS", nullptr},
      {"paulo sao", nullptr, "São Paulo, BR"},  // words in their order
      {"ao paulo", nullptr, "São Paulo, BR"},   // prefixes, not inner text
      {"springfield il", "Springfield, IL, US", "Springfield, MO, US"},
      {"kitt", "Kitt Peak National Observatory", nullptr},
      {"qqxz", nullptr, "Paris, FR"},
  };
  std::string folded;
  std::vector<uint32_t> out;
  for (const Case& c : cases) {
    places.foldQuery(c.query, folded);
    // A null second argument searches all places. The same vector serves every case, so filter has
    // to replace its contents: "paulo sao" expects an empty result after queries that found
    // something.
    places.filter(folded, nullptr, out);
    auto holds = [&](const char* display) {
      for (uint32_t i : out)
        if (places.displayName(i) == display) return true;
      return false;
    };
    if (c.found) {
      EXPECT_TRUE(holds(c.found)) << c.query;
    } else {
      // With no expected place the query must match nothing at all, which is stricter than lacking
      // the one named in notFound.
      EXPECT_TRUE(out.empty()) << c.query << " found " << out.size();
    }
    if (c.notFound) {
      EXPECT_FALSE(holds(c.notFound)) << c.query;
    }
  }
  places.foldQuery("", folded);
  places.filter(folded, nullptr, out);
  EXPECT_EQ(out.size(), places.size()) << "an empty query matches all";
  // Narrowing the last results gives what a search of all places gives.
  std::vector<uint32_t> sa, san, direct;
  // Narrowing is valid because a word that starts with "san" also starts with "sa", so the shorter
  // query's results hold all of the longer one's. The vectors are compared whole, so the order
  // must agree too.
  places.filter("sa", nullptr, sa);
  places.filter("san", &sa, san);
  places.filter("san", nullptr, direct);
  EXPECT_EQ(san, direct);
  // Keeps the comparison above from passing on two empty results.
  EXPECT_GT(san.size(), 100u);
}

TEST(PlaceFile, QueriesFoldThroughTheFilesLetterTable) {
  // The key is given ready folded because placeFile writes keys as they are and folds nothing.
  const auto bytes = placeFile({{1, 1, "São", "sao"}});
  std::string error, folded;
  auto list = ov::TownList::parse(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(list) << error;
  struct Case {
    const char* query;
    const char* folded;
  } cases[] = {
      {"S\xC3\xA3o", "sao"},     // ã from the table
      {"S\xC3o-x", "s o x"},     // a broken sequence is a space
      {"\xD0\x96", "\xD0\x96"},  // a letter the table lacks, kept as typed
      {"..A,,b..", "a b"},
  };
  for (const Case& c : cases) {
    // Separators at the ends vanish and a run inside becomes one space, so "..A,,b.." gives "a b".
    // Capital S turns to "s" although the file's table holds only ã.
    list->foldQuery(c.query, folded);
    EXPECT_EQ(folded, c.folded) << c.query;
  }
  EXPECT_TRUE(list->matches(0, "sa"));
  // Each query word needs a key word of its own to begin: "sao" matches, but nothing is left for
  // "x".
  EXPECT_FALSE(list->matches(0, "sao x"));
}
