#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/SensorProvider.h"
#include "platform/sensors/TownList.h"

namespace {

struct FixtureTown {
  double lat, lon;
  std::string name;
};

// A town file in the built-in layout.
std::vector<uint8_t> townFile(const std::vector<FixtureTown>& towns) {
  std::vector<uint8_t> out = {'O', 'V', 'T', 'O', 'W', 'N', 'S', '1'};
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::string names;
  for (auto& t : towns) names += t.name;
  u32(static_cast<uint32_t>(towns.size()));
  u32(static_cast<uint32_t>(names.size()));
  uint32_t offset = 0;
  for (auto& t : towns) {
    u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(t.lat * 1e5))));
    u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(t.lon * 1e5))));
    u32(20000);
    u32(offset);
    out.push_back(static_cast<uint8_t>(t.name.size()));
    out.push_back(0);
    out.push_back('X');
    out.push_back('X');
    offset += static_cast<uint32_t>(t.name.size());
  }
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

}  // namespace

TEST(TownList, TheBuiltInListNamesTheNearestTownWithinFiftyKilometres) {
  const ov::TownList& towns = ov::TownList::builtIn();
  EXPECT_GT(towns.size(), 20000u);
  struct Case {
    double lat, lon;
    const char* town;  // nullptr: none
  } cases[] = {
      {48.8566, 2.3522, "Paris"},
      {-33.8688, 151.2093, "Sydney"},
      {64.1466, -21.9426, "Reykjavík"},
      {0.0, -140.0, nullptr},        // mid-Pacific
      {-60.0, -30.0, nullptr},       // Southern Ocean
      {90.0, 0.0, nullptr},          // the pole
  };
  for (const Case& c : cases) {
    auto found = towns.nearest(c.lat, c.lon);
    if (!c.town) {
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
  EXPECT_EQ(towns.nearest(arenas->latitude - 0.44, arenas->longitude)->name, "Punta Arenas") << "49 km south";
  EXPECT_FALSE(towns.nearest(arenas->latitude - 0.46, arenas->longitude)) << "51 km south";
}

TEST(TownList, DistancesRunAcrossTheAntimeridian) {
  const auto bytes = townFile({{-10.0, -179.95, "West"}, {-0.1, 179.9, "East"}, {5.0, 0.0, "Far"}});
  std::string error;
  auto list = ov::TownList::parse(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(list) << error;
  auto found = list->nearest(-0.1, -179.9);  // 22 km east of "East", across 180 degrees
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "East");
  EXPECT_NEAR(found->longitude, 179.9, 1e-9);
  EXPECT_EQ(list->nearest(-10.0, 179.98)->name, "West");
  EXPECT_FALSE(list->nearest(-0.1, 179.0)) << "100 km away";
}

TEST(TownList, DamagedFilesAreRefusedWithAReason) {
  const auto good = townFile({{1, 1, "A"}, {2, 2, "B"}});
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
      {"count larger than the file", patched(8, 200)},
      {"truncated names", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"name outside the text", patched(16 + 12, 9)},
      {"latitude beyond the pole", patched(16 + 3, 0x7f)},
      {"out of order", townFile({{2, 2, "B"}, {1, 1, "A"}})},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ov::TownList::parse(c.bytes.data(), c.bytes.size(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_TRUE(ov::TownList::parse(good.data(), good.size(), error)) << error;
}

TEST(TownList, ReverseGeocodingAnswersOnTheMainLoop) {
  ov::RunLoop::main().reset();
  std::vector<std::vector<ov::Placemark>> answers;
  ov::SensorProvider::reverseGeocode(51.5074, -0.1278, [&](auto& p) { answers.push_back(p); });
  ov::SensorProvider::reverseGeocode(0, -140, [&](auto& p) { answers.push_back(p); });
  EXPECT_TRUE(answers.empty()) << "never inside the call";
  ov::RunLoop::main().runOnce();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[0].size(), 1u);
  EXPECT_EQ(answers[0][0].locality, "London");
  EXPECT_EQ(answers[0][0].country, "GB");
  EXPECT_TRUE(answers[1].empty());
}
