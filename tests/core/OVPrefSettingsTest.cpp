#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreFixture.h"
#include "core/OVPrefSettings.h"
#include "platform/foundation/PropertyList.h"

using PrefSettingsTest = CoreTest;

namespace {
ov::Data storedFlag(const OVPrefSettings& s) {
  auto root = ov::PropertyList::readFile(s.filePath());
  EXPECT_TRUE(root && root->dict());
  const ov::Value* flag = ov::find(*root->dict(), "flag");
  EXPECT_TRUE(flag && flag->data());
  return flag ? *flag->data() : ov::Data{};
}
}  // namespace

TEST_F(PrefSettingsTest, Flag126SetsOnlyBit6OfByte15) {
  auto s = OVPrefSettings::getObject("layout");
  ASSERT_TRUE(s->save());
  ov::Data before = storedFlag(*s);
  ASSERT_EQ(before.size(), 240u);
  s->turnOn(126);
  ASSERT_TRUE(s->save());
  ov::Data after = storedFlag(*s);
  ASSERT_EQ(after.size(), 240u);
  for (size_t i = 0; i < 240; ++i) EXPECT_EQ(after[i], i == 15 ? 0x40 : before[i]) << "byte " << i;
}

TEST_F(PrefSettingsTest, WordBoundariesAndToggle) {
  auto s = OVPrefSettings::getObject("bits");
  s->turnOn(63);
  s->turnOn(64);
  s->turnOn(1919);
  ASSERT_TRUE(s->save());
  ov::Data bytes = storedFlag(*s);
  EXPECT_EQ(bytes[7], 0x80);   // flag 63: top bit of the first word
  EXPECT_EQ(bytes[8], 0x01);   // flag 64: bit 0 of the second word
  EXPECT_EQ(bytes[239], 0x80);
  s->toggle(64);
  s->toggle(64);
  EXPECT_TRUE(s->isOn(64));
}

TEST_F(PrefSettingsTest, FlagNumbersOutsideTheBlockChangeNothing) {
  auto s = OVPrefSettings::getObject("range");
  ASSERT_TRUE(s->save());
  ov::Data before = storedFlag(*s);
  for (int n : {-1, 1920, 40000, -32768}) {
    s->turnOn(n);
    s->toggle(n);
    s->turnOn(n);
    EXPECT_FALSE(s->isOn(n)) << n;
  }
  ASSERT_TRUE(s->save());
  EXPECT_EQ(storedFlag(*s), before);
}

TEST_F(PrefSettingsTest, RestoreMergesValuesAndAShortBlockOverwritesOnlyItsBytes) {
  auto s = OVPrefSettings::getObject("merge");
  s->turnOn(3);     // byte 0
  s->turnOn(100);   // byte 12
  s->setIntValue(9, "kept");
  s->setFloatValue(1.5f, "replaced");
  // Another writer left a file with a 2-byte block and one value.
  ov::Dict file{{"flag", ov::Data{0x01, 0x00}}, {"replaced", 7.25}};
  ASSERT_TRUE(ov::PropertyList::writeFile(s->filePath(), ov::Value(file)));
  ASSERT_TRUE(s->restore());
  EXPECT_TRUE(s->isOn(0));
  EXPECT_FALSE(s->isOn(3));
  EXPECT_TRUE(s->isOn(100));  // beyond the short block: unchanged
  int kept = 0;
  EXPECT_TRUE(s->getIntValue(kept, "kept"));
  EXPECT_EQ(kept, 9);
  float replaced = 0;
  EXPECT_TRUE(s->getFloatValue(replaced, "replaced"));
  EXPECT_EQ(replaced, 7.25f);
}

TEST_F(PrefSettingsTest, TypedValuesConvertAndMissingOnesLeaveOrZeroTheOutput) {
  auto s = OVPrefSettings::getObject("values");
  s->setIntValue(4, "n");
  float f = -1;
  EXPECT_TRUE(s->getFloatValue(f, "n"));
  EXPECT_EQ(f, 4.0f);
  int i = 12;
  EXPECT_FALSE(s->getIntValue(i, "absent"));
  EXPECT_EQ(i, 12);
  double d = 12;
  EXPECT_FALSE(s->getDoubleValue(d, "absent"));
  EXPECT_EQ(d, 0);
}

TEST_F(PrefSettingsTest, StoresOfTheSameNameAreIndependentAndMissingOrDamagedFilesRestoreNothing) {
  auto a = OVPrefSettings::getObject("twin");
  auto b = OVPrefSettings::getObject("twin");
  a->turnOn(5);
  EXPECT_FALSE(b->isOn(5));
  EXPECT_FALSE(b->restore());  // no file yet

  std::ofstream(a->filePath()) << "garbage";
  EXPECT_FALSE(a->restore());
  EXPECT_TRUE(a->isOn(5));
  EXPECT_FALSE(std::filesystem::exists(a->filePath()));  // set aside, not overwritten later unseen
}
