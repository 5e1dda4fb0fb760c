#include "catalogue/PackedRecords.h"

#include <gtest/gtest.h>

namespace {

// Records of different shapes: every kind of value, an empty text, a text
// with a NUL, keys one record has and another lacks, and an empty record.
std::vector<ObjectRecord> fixture() {
  return {
      ObjectRecord{{"bestname", "M31"},
                   {"uuid", "10224"},
                   {"ra", 0.18648},
                   {"mag", 3.4f},
                   {"ngcID", 224},
                   {"favorite", true},
                   {"hidden", false},
                   {"none", nullptr},
                   {"empty", ""},
                   {"skyImageDictKey", ov::Dict{{"realImage", "M31.png"}, {"ll_ra", "10.5"}}},
                   {"list", ov::Array{1, "two"}}},
      ObjectRecord{},
      ObjectRecord{{"bestname", std::string("NGC\0 1", 6)}, {"uuid", -7}, {"zeta", 1e300}},
  };
}

TEST(PackedRecordsTest, RecordsComeBackAsTheyWentIn) {
  PackedRecords packed;
  const std::vector<ObjectRecord> records = fixture();
  for (const ObjectRecord& r : records) packed.push_back(r);
  ASSERT_EQ(packed.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const ObjectRecord back = packed.at(i);
    EXPECT_EQ(back, records[i]) << i;
    // Same types too: a float stays a real, a text number stays a text.
    for (const auto& [key, value] : records[i]) EXPECT_EQ(back.at(key).type(), value.type()) << key;
  }
  EXPECT_TRUE(packed.at(records.size()).empty());
}

TEST(PackedRecordsTest, SingleValuesAreReadWithoutUnpacking) {
  PackedRecords packed;
  for (const ObjectRecord& r : fixture()) packed.push_back(r);
  EXPECT_EQ(packed.value(0, "bestname"), ov::Value("M31"));
  EXPECT_EQ(packed.value(2, "bestname"), ov::Value(std::string("NGC\0 1", 6)));
  EXPECT_FALSE(packed.value(2, "ra")) << "a key another record has";
  EXPECT_FALSE(packed.value(0, "nosuchkey"));
  EXPECT_FALSE(packed.value(9, "bestname"));
  struct Case {
    size_t index;
    const char* key;
    std::optional<int64_t> expected;
  } cases[] = {
      {0, "uuid", 10224},  // a numeric text
      {0, "ngcID", 224},   // an integer
      {0, "favorite", 1},  // a boolean
      {0, "ra", 0},        // a real, as intValue reads it
      {2, "uuid", -7},
      {2, "zeta", std::nullopt},  // beyond an integer
      {0, "bestname", std::nullopt},
      {0, "none", std::nullopt},
      {0, "list", std::nullopt},
      {1, "uuid", std::nullopt},
  };
  const std::vector<ObjectRecord> records = fixture();
  for (const Case& c : cases) {
    EXPECT_EQ(packed.intValue(c.index, c.key), c.expected) << c.index << " " << c.key;
    // The same answer as the dictionary's own read.
    const ov::Value* v = ov::find(records[c.index], c.key);
    EXPECT_EQ(v ? v->intValue() : std::nullopt, c.expected) << c.key;
  }
}

TEST(PackedRecordsTest, ReorderingKeepsEachRecordWhole) {
  PackedRecords packed;
  const std::vector<ObjectRecord> records = fixture();
  for (const ObjectRecord& r : records) packed.push_back(r);
  packed.reorder({2, 0, 7, 1});  // 7 is past the end
  ASSERT_EQ(packed.size(), 3u);
  EXPECT_EQ(packed.at(0), records[2]);
  EXPECT_EQ(packed.at(1), records[0]);
  EXPECT_EQ(packed.at(2), records[1]);
  EXPECT_EQ(packed.intValue(0, "uuid"), -7);
  // Records added after reordering keep their texts apart from the others'.
  packed.push_back(records[0]);
  EXPECT_EQ(packed.at(3), records[0]);
  EXPECT_EQ(packed.at(0), records[2]);
}

}  // namespace
