#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "CoreFixture.h"
#include "core/OVPrefSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VirtualTime.h"

using PrefSettingsTest = CoreTest;

namespace {
// The store is checked bit by bit, by the numbers it keeps.
OVPrefFlag bit(int n) { return static_cast<OVPrefFlag>(n); }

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
  s->turnOn(bit(126));
  ASSERT_TRUE(s->save());
  ov::Data after = storedFlag(*s);
  ASSERT_EQ(after.size(), 240u);
  for (size_t i = 0; i < 240; ++i) EXPECT_EQ(after[i], i == 15 ? 0x40 : before[i]) << "byte " << i;
}

TEST_F(PrefSettingsTest, WordBoundariesAndToggle) {
  auto s = OVPrefSettings::getObject("bits");
  s->turnOn(bit(63));
  s->turnOn(bit(64));
  s->turnOn(bit(1919));
  ASSERT_TRUE(s->save());
  ov::Data bytes = storedFlag(*s);
  EXPECT_EQ(bytes[7], 0x80);  // flag 63: top bit of the first word
  EXPECT_EQ(bytes[8], 0x01);  // flag 64: bit 0 of the second word
  EXPECT_EQ(bytes[239], 0x80);
  s->toggle(bit(64));
  s->toggle(bit(64));
  EXPECT_TRUE(s->isOn(bit(64)));
}

TEST_F(PrefSettingsTest, FlagNumbersOutsideTheBlockChangeNothing) {
  auto s = OVPrefSettings::getObject("range");
  ASSERT_TRUE(s->save());
  ov::Data before = storedFlag(*s);
  for (int n : {-1, 1920, 32767, -32768}) {  // a flag holds 16 bits
    s->turnOn(bit(n));
    s->toggle(bit(n));
    s->turnOn(bit(n));
    EXPECT_FALSE(s->isOn(bit(n))) << n;
  }
  ASSERT_TRUE(s->save());
  EXPECT_EQ(storedFlag(*s), before);
}

TEST_F(PrefSettingsTest, RestoreMergesValuesAndAShortBlockOverwritesOnlyItsBytes) {
  auto s = OVPrefSettings::getObject("merge");
  s->turnOn(bit(3));    // byte 0
  s->turnOn(bit(100));  // byte 12
  s->setIntValue(9, "kept");
  s->setFloatValue(1.5f, "replaced");
  // Another writer left a file with a 2-byte block and one value.
  ov::Dict file{{"flag", ov::Data{0x01, 0x00}}, {"replaced", 7.25}};
  ASSERT_TRUE(ov::PropertyList::writeFile(s->filePath(), ov::Value(file)));
  ASSERT_TRUE(s->restore());
  EXPECT_TRUE(s->isOn(bit(0)));
  EXPECT_FALSE(s->isOn(bit(3)));
  EXPECT_TRUE(s->isOn(bit(100)));  // beyond the short block: unchanged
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
  a->turnOn(bit(5));
  EXPECT_FALSE(b->isOn(bit(5)));
  EXPECT_FALSE(b->restore());  // no file yet

  std::ofstream(a->filePath()) << "garbage";
  EXPECT_FALSE(a->restore());
  EXPECT_TRUE(a->isOn(bit(5)));
  EXPECT_FALSE(std::filesystem::exists(a->filePath()));  // set aside, not overwritten later unseen
}

TEST_F(PrefSettingsTest, ANumberBecomesAFlagOnlyInsideTheBlock) {
  EXPECT_EQ(OVPrefFlags::fromNumber(92), OVPrefFlag::CompassAiming);
  EXPECT_EQ(OVPrefFlags::number(*OVPrefFlags::fromNumber(0)), 0);
  EXPECT_EQ(OVPrefFlags::number(*OVPrefFlags::fromNumber(1919)), 1919);
  for (int n : {-1, 1920, 40000}) EXPECT_FALSE(OVPrefFlags::fromNumber(n)) << n;
}

// Two instances of the program over one folder, each with its flag store:
// the one that saves later writes only the flags and values it changed, so
// the other's stay. Where there was no file, both start from the defaults
// and restore again (as a first start does): the defaults are then no change
// of the later one's.
TEST_F(PrefSettingsTest, ALaterSaveKeepsTheOtherInstancesChanges) {
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "both read the file" : "first start of both");
    auto defaults = [](OVPrefSettings& s) {
      s.turnOn(bit(5));
      s.turnOn(bit(7));
      s.setIntValue(1, "kept");
      s.setIntValue(1, "changed");
    };
    {
      OVPrefSettings earlier("shared");
      std::filesystem::remove(earlier.filePath());
      if (fromFile) {
        defaults(earlier);
        ASSERT_TRUE(earlier.save());
      }
    }
    OVPrefSettings first("shared"), second("shared");
    const bool read[] = {first.restore(), second.restore()};
    ASSERT_EQ(read[0], fromFile);
    ASSERT_EQ(read[1], fromFile);
    for (OVPrefSettings* s : {&first, &second})
      if (!fromFile) {
        defaults(*s);
        ASSERT_FALSE(s->restore());
      }
    first.turnOff(bit(5));
    first.turnOn(bit(64));
    first.setIntValue(2, "changed");
    ASSERT_TRUE(first.save());
    second.turnOn(bit(1900));
    second.turnOff(bit(7));
    second.setIntValue(3, "own");
    ASSERT_TRUE(second.save());
    // A second save of the first changes nothing the second wrote since.
    ASSERT_TRUE(first.save());

    OVPrefSettings after("shared");
    ASSERT_TRUE(after.restore());
    EXPECT_FALSE(after.isOn(bit(5))) << "turned off by the first";
    EXPECT_TRUE(after.isOn(bit(64)));
    EXPECT_FALSE(after.isOn(bit(7))) << "turned off by the second";
    EXPECT_TRUE(after.isOn(bit(1900)));
    int v = 0;
    EXPECT_TRUE(after.getIntValue(v, "changed") && v == 2) << v;
    EXPECT_TRUE(after.getIntValue(v, "own") && v == 3) << v;
    EXPECT_TRUE(after.getIntValue(v, "kept") && v == 1) << v;
  }
}

// Another instance holds the settings files' locks and does not let go
// (stopped or hung; here the test holds them through files of its own). A
// save does not wait for it (before, each one waited ten seconds and then
// wrote anyway): the store keeps what changed, and it is written from the
// main loop once the lock is free, or at quit after a short wait without
// the lock. Nothing is lost either way.
TEST_F(PrefSettingsTest, SavesUnderALockHeldElsewhereKeepTheirChangesAndArriveLater) {
  auto clock = ovtest::startVirtualTime();
  const std::string defaultsPath = ovtest::makeTempDir("defaults") + "/defaults.plist";
  OVPrefSettings flags("held");
  ov::UserDefaults defaults(defaultsPath);
  struct Store {
    const char* name;
    std::string path;
    std::function<bool(int)> changeAndSave;
  };
  const Store stores[] = {
      {"flag store", flags.filePath(),
       [&](int n) {
         flags.setIntValue(n, "value");
         return flags.save();
       }},
      {"user defaults", defaultsPath,
       [&](int n) {
         defaults.set("value", n);
         return defaults.synchronize();
       }},
  };
  auto onDisk = [](const std::string& path) -> int64_t {
    auto root = ov::PropertyList::readFile(path);
    return root && root->dict() ? ov::getInt(*root->dict(), "value").value_or(-1) : -1;
  };
  int n = 0;
  for (const Store& store : stores)
    for (const bool quits : {false, true}) {
      SCOPED_TRACE(std::string(store.name) + (quits ? ", the program quits" : ", the lock frees"));
      ASSERT_TRUE(store.changeAndSave(++n));
      {
        ov::FileLock other(store.path, ov::FileLock::Mode::Exclusive, 0.0);
        ASSERT_TRUE(other.held());
        EXPECT_TRUE(store.changeAndSave(++n)) << "kept, not failed";
        EXPECT_TRUE(store.changeAndSave(++n));
        EXPECT_EQ(onDisk(store.path), n - 2) << "nothing written under the other's lock";
        EXPECT_EQ(ov::SharedSettings::waitingCount(), 1u);
        // While the other holds on, the attempts from the main loop wait for nothing.
        clock->advance(ov::SharedSettings::kRetrySeconds);
        ov::RunLoop::main().runOnce();
        EXPECT_EQ(onDisk(store.path), n - 2);
        if (quits) {
          ov::SharedSettings::saveWaitingAtQuit();
          EXPECT_EQ(onDisk(store.path), n) << "written at quit";
        }
      }
      clock->advance(ov::SharedSettings::kRetrySeconds);
      ov::RunLoop::main().runOnce();
      EXPECT_EQ(onDisk(store.path), n) << "written once the lock is free";
      EXPECT_EQ(ov::SharedSettings::waitingCount(), 0u);
    }
  ov::RunLoop::main().reset();
  ov::Clock::install(nullptr);
}
