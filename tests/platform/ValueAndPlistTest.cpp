#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "support/TestSupport.h"

using namespace ov;

TEST(Value, NumbersConvertBetweenTypesAndTexts) {
  Dict d{{"i", 3}, {"f", 2.5}, {"b", true}, {"s", "4.75"}, {"word", "abc"}};
  EXPECT_EQ(getDouble(d, "i"), 3.0);
  EXPECT_EQ(getInt(d, "f"), 2);
  EXPECT_EQ(getInt(d, "b"), 1);
  EXPECT_EQ(getDouble(d, "s"), 4.75);
  EXPECT_FALSE(getDouble(d, "word"));
  EXPECT_FALSE(getDouble(d, "missing"));
  EXPECT_EQ(Value(2), Value(2.0));
  EXPECT_NE(Value("2"), Value(2));
}

TEST(PropertyList, RoundTripsEveryTypeInBothDialects) {
  Dict inner{{"n", -7}, {"on", false}};
  Value original(Dict{{"int", 42},
                      {"negative", -12345678901LL},
                      {"real", 0.1},
                      {"text", "Ørvane ✶"},
                      {"data", Data{0, 1, 2, 255}},
                      {"date", Date{1.7e9}},  // XML dates keep whole seconds
                      {"list", Array{1, "two", 3.5, inner}},
                      {"nested", inner}});
  for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
    std::string bytes = PropertyList::serialize(original, format);
    auto back = PropertyList::parse(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, original) << (format == PropertyList::Format::Xml ? "xml" : "binary");
  }
}

TEST(PropertyList, RejectsWhatIsNotAPropertyList) {
  for (std::string junk : {std::string("hello"), std::string("bplist00garbage"), std::string("<plist><dict><key>")}) {
    EXPECT_FALSE(PropertyList::parse(junk.data(), junk.size())) << junk;
  }
  EXPECT_FALSE(PropertyList::readFile("/nonexistent/file.plist"));
}

// A file written by another tool (plistutil) reads the same as our own.
TEST(PropertyList, ReadsFilesMadeByPlistutil) {
  std::string dir = ovtest::makeTempDir("plist");
  std::string xml = dir + "/in.plist";
  std::ofstream(xml) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>flag</key><data>AAECAw==</data>
<key>luminosity</key><real>2.5</real>
<key>starRenderModel</key><integer>1</integer>
<key>names</key><array><string>Vega</string><true/></array>
</dict></plist>)";
  std::string bin = dir + "/out.bplist";
  if (std::system(("plistutil -i " + xml + " -o " + bin + " -f bin >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "plistutil not installed";
  for (const std::string& path : {xml, bin}) {
    auto v = PropertyList::readFile(path);
    ASSERT_TRUE(v && v->dict()) << path;
    const Dict& d = *v->dict();
    EXPECT_EQ(*find(d, "flag")->data(), (Data{0, 1, 2, 3}));
    EXPECT_EQ(getDouble(d, "luminosity"), 2.5);
    EXPECT_EQ(getInt(d, "starRenderModel"), 1);
    EXPECT_EQ(find(d, "names")->array()->at(0), Value("Vega"));
  }
  // And plistutil reads what we write.
  std::string ours = dir + "/ours.plist";
  ASSERT_TRUE(PropertyList::writeFile(ours, Value(Dict{{"k", 5}})));
  EXPECT_EQ(std::system(("plistutil -i " + ours + " -o " + dir + "/ours.xml -f xml >/dev/null 2>&1").c_str()), 0);
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaries) {
  std::string dir = ovtest::makeTempDir("atomic");
  std::string path = dir + "/a/b/file.txt";
  ASSERT_TRUE(AtomicFile::write(path, std::string("first")));
  ASSERT_TRUE(AtomicFile::write(path, std::string("second")));
  auto bytes = AtomicFile::read(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second");
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir + "/a/b")) ++files;
  EXPECT_EQ(files, 1);
  // A write into a folder that cannot exist fails and says so.
  EXPECT_FALSE(AtomicFile::write(path + "/inside-a-file", std::string("x")));
}

TEST(UserDefaults, SurviveARestartAndADamagedFileIsSetAside) {
  std::string dir = ovtest::makeTempDir("defaults");
  std::string path = dir + "/defaults.plist";
  {
    UserDefaults d(path);
    d.set("userID", 77);
    d.set("city", "Lisbon");
    ASSERT_TRUE(d.synchronize());
  }
  UserDefaults again(path);
  EXPECT_EQ(again.getInt("userID"), 77);
  EXPECT_EQ(again.getString("city"), "Lisbon");

  std::ofstream(path, std::ios::trunc) << "not a property list";
  UserDefaults damaged(path);
  EXPECT_FALSE(damaged.get("userID"));
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    aside += e.path().filename().string().find("damaged") != std::string::npos;
  EXPECT_EQ(aside, 1);
}
