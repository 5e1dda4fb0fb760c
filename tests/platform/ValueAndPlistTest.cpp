#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "support/TestSupport.h"

using namespace ov;

namespace {

// Inputs the fuzzers found, kept beside their harness's seeds.
std::string fuzzInput(const std::string& harness, const std::string& name) {
  return (std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" / harness / name)
      .string();
}
std::string fuzzCrash(const std::string& harness, const std::string& name) {
  return (std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "crashes" / harness / name)
      .string();
}

// A binary property list from an object table: each object is a list of the
// objects it holds (an array), or empty with `leaf` set (one byte: 0x09 true).
struct BinaryObject {
  std::vector<uint32_t> items;
  bool leaf = false;
};
std::string binaryList(const std::vector<BinaryObject>& objects, uint32_t root = 0) {
  auto bigEndian = [](std::string& out, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const int ref = objects.size() < 256 ? 1 : objects.size() < 65536 ? 2 : 4;
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  for (const BinaryObject& o : objects) {
    offsets.push_back(out.size());
    if (o.leaf) {
      out += '\x09';
      continue;
    }
    if (o.items.size() < 15) {
      out += static_cast<char>(0xA0 | o.items.size());
    } else {
      out += '\xAF';
      out += '\x12';
      bigEndian(out, o.items.size(), 4);
    }
    for (uint32_t item : o.items) bigEndian(out, item, ref);
  }
  const uint64_t table = out.size();
  for (uint64_t o : offsets) bigEndian(out, o, 4);
  out += std::string(6, '\0');
  out += '\x04';
  out += static_cast<char>(ref);
  bigEndian(out, objects.size(), 8);
  bigEndian(out, root, 8);
  bigEndian(out, table, 8);
  return out;
}
// `arrays` arrays each holding the next, the innermost holding true.
std::vector<BinaryObject> nestedArrays(uint32_t arrays) {
  std::vector<BinaryObject> objects(arrays + 1);
  for (uint32_t i = 0; i < arrays; ++i) objects[i].items = {i + 1};
  objects[arrays].leaf = true;
  return objects;
}
std::string nestedXml(int arrays, const std::string& between = "") {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
  for (int i = 0; i < arrays; ++i) xml += "<array>" + between;
  xml += "<true/>";
  for (int i = 0; i < arrays; ++i) xml += "</array>";
  return xml + "</plist>";
}
// How many arrays enclose the innermost item of a list of nested arrays.
int arrayDepth(const Value& v) {
  int depth = 0;
  for (const Value* at = &v; at->array() && !at->array()->empty(); at = &at->array()->front()) ++depth;
  return depth;
}

}  // namespace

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

// One rule for every numeric read: what the asked type cannot hold answers
// the fallback, never a wrapped or clamped number.
TEST(Value, NumbersTheTypeCannotHoldAnswerTheFallback) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    Value v;
    int64_t asInt;
    int32_t asInt32;
    float asFloat;
  };
  const Case cases[] = {
      {Value(1e300), -1, -1, -1.0f},
      {Value(-1e300), -1, -1, -1.0f},
      {Value("1e300"), -1, -1, -1.0f},
      {Value(inf), -1, -1, std::numeric_limits<float>::infinity()},
      {Value(9.2e18), 9200000000000000000LL, -1, 9.2e18f},
      {Value(9223372036854775808.0), -1, -1, 9223372036854775808.0f},  // 2^63
      {Value(-9223372036854775808.0), INT64_MIN, -1, -9223372036854775808.0f},
      {Value(int64_t{3000000000}), 3000000000LL, -1, 3e9f},
      {Value(-2147483648.0), INT32_MIN, INT32_MIN, -2147483648.0f},
      {Value("-7.9"), -7, -7, -7.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.toString());
    EXPECT_EQ(c.v.toInt(-1), c.asInt);
    EXPECT_EQ(c.v.toInt32(-1), c.asInt32);
    EXPECT_EQ(c.v.toFloat(-1), c.asFloat);
  }
  EXPECT_EQ(Value(nan).toInt(-1), -1);
  EXPECT_TRUE(std::isnan(Value(nan).toFloat(-1)));
  EXPECT_EQ(getInt(Dict{{"big", 1e300}}, "big"), std::nullopt);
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

// What libplist would read wrongly or stop the process on is refused like any
// damaged list: a NUL inside a key or string, a date it cannot hand over.
TEST(PropertyList, RefusesListsItCannotReadFaithfully) {
  for (const char* name : {"min_key", "min_str", "key_nul.bplist", "str_nul.bplist", "min_date", "date_old.bplist",
                           "date_old.xml", "date_far.xml"}) {
    EXPECT_TRUE(std::filesystem::exists(fuzzInput("plist", name))) << name;
    EXPECT_FALSE(PropertyList::readFile(fuzzInput("plist", name))) << name;
  }
  const std::string edges = R"(<plist version="1.0"><array><date>1932-12-13T20:45:52Z</date>)"
                            R"(<date>2069-01-19T03:14:07Z</date></array></plist>)";
  EXPECT_TRUE(PropertyList::parse(edges.data(), edges.size()));
  for (const char* beyond : {"1932-12-13T20:45:51Z", "2069-01-19T03:14:08Z"}) {
    const std::string xml = std::string(R"(<plist version="1.0"><date>)") + beyond + "</date></plist>";
    EXPECT_FALSE(PropertyList::parse(xml.data(), xml.size())) << beyond;
  }
}

// Containers nest at most 128 deep below the root, in either dialect. What
// nests deeper (or holds itself, or unfolds shared objects into millions of
// nodes) is refused before libplist reads it: its recursive reader once ran
// out of stack on the kept inputs, which stopped the program at every start.
TEST(PropertyList, RefusesListsNestedTooDeeplyBeforeLibplistReadsThem) {
  std::vector<BinaryObject> cycle = nestedArrays(3);
  cycle[2].items = {0};
  // 40 arrays, each holding the next one twice: 2^40 nodes unfolded.
  std::vector<BinaryObject> doubling(41);
  for (uint32_t i = 0; i < 40; ++i) doubling[i].items = {i + 1, i + 1};
  doubling[40].leaf = true;
  // One array holding the next 20,000 times, ten levels: shared more than a list may be.
  std::vector<BinaryObject> wide(11);
  for (uint32_t i = 0; i < 10; ++i) wide[i].items.assign(20000, i + 1);
  wide[10].leaf = true;
  // Shared a little (the same item under three keys' worth of places): read, unfolded.
  std::vector<BinaryObject> shared(3);
  shared[0].items = {1, 1, 1};
  shared[1].items = {2};
  shared[2].leaf = true;
  auto file = [](const std::string& harness, const std::string& name) {
    auto bytes = AtomicFile::read(fuzzCrash(harness, name));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  struct Case {
    std::string name, bytes;
    int depth;  // of the innermost item when read; -1: refused
  };
  const Case cases[] = {
      {"binary, 128 deep", binaryList(nestedArrays(128)), 128},
      {"binary, 129 deep", binaryList(nestedArrays(129)), -1},
      {"binary, 100,000 deep (kept crash)", file("plist", "deep-arrays-100000.bplist"), -1},
      {"binary, holds itself", binaryList(cycle), -1},
      {"binary, 2^40 nodes unfolded", binaryList(doubling), -1},
      {"binary, 20,000^10 nodes unfolded", binaryList(wide), -1},
      {"binary, shared three times", binaryList(shared), 2},
      {"xml, 128 deep", nestedXml(128), 128},
      {"xml, 129 deep", nestedXml(129), -1},
      {"xml, 200,000 deep (kept crash)", file("plist", "deep-arrays-200000.xml"), -1},
      {"xml, closing tags hidden in comments", nestedXml(200, "<!-- </array> -->"), -1},
      {"xml, closing tags hidden in CDATA", nestedXml(200, "<string><![CDATA[</array>]]></string>"), -1},
      {"xml, spaced and empty tags", nestedXml(129, "<array\n/><dict />"), -1},
      {"xml, tags in a comment count for nothing",
       R"(<plist><array><!--)" + nestedXml(1000) + R"(--><true/></array></plist>)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    const std::optional<Value> value = PropertyList::parse(c.bytes.data(), c.bytes.size());
    if (c.depth < 0) {
      EXPECT_FALSE(value);
      continue;
    }
    ASSERT_TRUE(value);
    EXPECT_EQ(arrayDepth(*value), c.depth);
  }
  const std::optional<Value> three = PropertyList::parse(binaryList(shared).data(), binaryList(shared).size());
  ASSERT_TRUE(three && three->array());
  EXPECT_EQ(*three, Value(Array{Array{true}, Array{true}, Array{true}}));
}

// Dates round-trip up to the edges of what libplist stores (whole seconds
// from 2001 in 32 bits; before 2001 whole seconds only); one beyond is not
// written at all, so the old file stays.
TEST(PropertyList, DatesRoundTripToTheirLimitsAndFartherOnesAreNotWritten) {
  constexpr double k2001 = 978307200.0;
  const std::pair<double, double> cases[] = {
      {k2001 + INT32_MIN, k2001 + INT32_MIN},
      {k2001 + INT32_MAX + 0.25, k2001 + INT32_MAX + 0.25},
      {1.7e9 + 0.5, 1.7e9 + 0.5},
      {k2001 - 0.75, k2001 - 1},
      {0, 0},
  };
  for (auto [seconds, expected] : cases) {
    Value original(Array{Date{seconds}});
    const std::string bytes = PropertyList::serialize(original, PropertyList::Format::Binary);
    auto back = PropertyList::parse(bytes.data(), bytes.size());
    ASSERT_TRUE(back) << seconds;
    EXPECT_NEAR((*back->array())[0].date()->seconds, expected, 1e-6) << seconds;
  }
  const std::string path = ovtest::makeTempDir("dates") + "/d.plist";
  ASSERT_TRUE(PropertyList::writeFile(path, Value(Dict{{"kept", 1}})));
  for (double seconds :
       {k2001 + INT32_MIN - 0.75, k2001 + INT32_MAX + 1.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(PropertyList::serialize(Value(Dict{{"d", Date{seconds}}}), PropertyList::Format::Binary), "");
    EXPECT_FALSE(PropertyList::writeFile(path, Value(Dict{{"d", Date{seconds}}})));
  }
  EXPECT_EQ(PropertyList::readFile(path), Value(Dict{{"kept", 1}}));
}

// A text that is not valid UTF-8 is written with U+FFFD in place of each bad
// byte: libplist would write a binary list it cannot read again.
TEST(PropertyList, InvalidUtf8IsWrittenAsReplacementCharacters) {
  Value original(Dict{{"k\xff", "a\xda b\xed\xa0\x80"}});
  const std::string bytes = PropertyList::serialize(original, PropertyList::Format::Binary);
  auto back = PropertyList::parse(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Value(Dict{{"k\uFFFD", "a\uFFFD b\uFFFD\uFFFD\uFFFD"}}));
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

// Two instances of the program over one folder: both read the settings at
// start; the one that quits later writes only what it changed, so the
// other's changes and removals stay. A key both changed ends as the later
// one left it; setting a key to the value it was read with is no change.
TEST(UserDefaults, ASecondInstanceWritesOnlyWhatItChanged) {
  const std::string path = ovtest::makeTempDir("defaults") + "/defaults.plist";
  ASSERT_TRUE(
      PropertyList::writeFile(path, Value(Dict{{"city", "Lisbon"}, {"fov", 0.5}, {"beacon", 1}, {"stars", 3}})));
  UserDefaults first(path), second(path);
  first.set("city", "Porto");
  first.remove("beacon");
  first.set("stars", 4);
  first.set("home", "Braga");
  ASSERT_TRUE(first.synchronize());
  second.set("fov", 0.25);
  second.set("city", "Lisbon");  // as it was read: nothing to write
  second.set("stars", 5);
  ASSERT_TRUE(second.synchronize());
  const Dict expected{{"city", "Porto"}, {"fov", 0.25}, {"stars", 5}, {"home", "Braga"}};
  EXPECT_EQ(PropertyList::readFile(path), Value(expected));
  // A second write of the later store changes nothing the first one wrote since.
  first.set("city", "Faro");
  ASSERT_TRUE(first.synchronize());
  second.set("fov", 0.125);
  ASSERT_TRUE(second.synchronize());
  EXPECT_EQ(UserDefaults(path).getString("city"), "Faro");
  // With the file gone meanwhile, the store writes all it holds.
  std::filesystem::remove(path);
  second.set("fov", 1.0);
  ASSERT_TRUE(second.synchronize());
  EXPECT_EQ(UserDefaults(path).getString("city"), "Lisbon");
  EXPECT_EQ(UserDefaults(path).getInt("stars"), 5);
}

// Instances writing at the same moment take turns under the store's lock:
// each one's keys are all there at the end.
TEST(UserDefaults, WritersAtTheSameMomentLoseNoKey) {
  const std::string path = ovtest::makeTempDir("defaults") + "/defaults.plist";
  constexpr int kWriters = 4, kKeys = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&path, w] {
      UserDefaults mine(path);
      for (int k = 0; k < kKeys; ++k) {
        mine.set("w" + std::to_string(w) + "k" + std::to_string(k), k);
        EXPECT_TRUE(mine.synchronize());
      }
    });
  for (auto& t : writers) t.join();
  auto all = PropertyList::readFile(path);
  ASSERT_TRUE(all && all->dict());
  EXPECT_EQ(all->dict()->size(), size_t{kWriters * kKeys});
  EXPECT_TRUE(std::filesystem::exists(path + ".lock"));
}

// A settings file libplist cannot read faithfully gives one warning, at the
// first start and not again: one that is no dictionary at all is set aside
// and the defaults are used; in one whose only fault is a value (a NUL in a
// key, a date out of range) that value is left out and nothing set aside.
TEST(UserDefaults, AnUnreadableFileIsSetAsideOnceAndDefaultsUsed) {
  const std::pair<const char*, bool> cases[] = {{"min_key", true},
                                                {"str_nul.bplist", true},
                                                {"key_nul.bplist", false},
                                                {"min_date", false},
                                                {"date_far.xml", false}};
  for (const auto& [name, setAside] : cases) {
    SCOPED_TRACE(name);
    const std::string dir = ovtest::makeTempDir("defaults");
    const std::string path = dir + "/defaults.plist";
    std::filesystem::copy_file(fuzzInput("plist", name), path);
    static int warnings;
    warnings = 0;
    setLogSink([](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    {
      UserDefaults d(path);
      EXPECT_EQ(d.getInt("a", 5), 5);
      d.set("fresh", true);
      EXPECT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    setLogSink(nullptr);
    EXPECT_TRUE(again.getBool("fresh"));
    EXPECT_EQ(warnings, 1);
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
      aside += e.path().filename().string().rfind("defaults.plist.damaged", 0) == 0;
    EXPECT_EQ(aside, setAside ? 1 : 0);
  }
}

// One value libplist cannot hand over faithfully (a date beyond its range, a
// NUL in a key or a text) is left out of a settings file with its key; the
// other values are kept, in either dialect. What is not a list at all, or
// whose root is such a value, is still refused.
TEST(PropertyList, LeavingOutUnreadableValuesKeepsTheOthers) {
  using namespace std::string_literals;
  auto fileBytes = [](const std::string& path) {
    auto bytes = AtomicFile::read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  // A binary dictionary {"a": 1, "b": <date>, "c": "x"} from an object table.
  auto binaryDict = [](const std::string& bKey, const std::string& bValue) {
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    auto add = [&](const std::string& object) {
      offsets.push_back(out.size());
      out += object;
    };
    add(std::string("\xD3\x01\x02\x03\x04\x05\x06", 7));  // 3 pairs: keys 1-3, values 4-6
    add(std::string("\x51", 1) + "a");
    add(std::string(1, static_cast<char>(0x50 | bKey.size())) + bKey);
    add(std::string("\x51", 1) + "c");
    add(std::string("\x10\x01", 2));
    add(bValue);
    add(std::string("\x51", 1) + "x");
    const uint64_t table = out.size();
    for (uint64_t o : offsets) out += static_cast<char>(o);
    out += std::string(6, '\0');
    out += '\x01';
    out += '\x01';
    for (uint64_t v : {uint64_t{offsets.size()}, uint64_t{0}, table})
      for (int i = 7; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
  };
  auto date = [](double seconds) {
    std::string out = "\x33";
    uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    for (int i = 7; i >= 0; --i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
    return out;
  };
  auto xmlDict = [](const std::string& b) {
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><integer>1</integer>)" + b +
           R"(<key>c</key><string>x</string></dict></plist>)";
  };
  const Value kept(Dict{{"a", 1}, {"c", "x"}});
  struct Case {
    std::string name, bytes;
    std::optional<Value> value;  // nothing: refused
    size_t leftOut;
  };
  const Case cases[] = {
      {"binary, a date far ahead", binaryDict("b", date(1e12)), kept, 1},
      {"binary, a date far back", binaryDict("b", date(-1e12)), kept, 1},
      {"binary, a NUL in a text", binaryDict("b", "\x53y\0z"s), kept, 1},
      {"binary, a NUL in a key", binaryDict("b\0"s, "\x09"), kept, 1},
      {"binary, all readable", binaryDict("b", "\x09"), Value(Dict{{"a", 1}, {"b", true}, {"c", "x"}}), 0},
      {"xml, a date far ahead", xmlDict("<key>b</key><date>2200-01-01T00:00:00Z</date>"), kept, 1},
      {"xml, a date of 12 digits' years", xmlDict("<key>b</key><date>999999999999-01-01T00:00:00Z</date>"), kept, 1},
      {"xml, a NUL in a text", xmlDict("<key>b</key><string>y\0z</string>"s), kept, 1},
      {"xml, a NUL in a key", xmlDict("<key>b\0</key><true/>"s), kept, 1},
      {"xml, two bad values",
       xmlDict("<key>b</key><date>2200-01-01T00:00:00Z</date><key>d</key><array><date>"
               "1800-01-01T00:00:00Z</date><integer>2</integer></array>"),
       Value(Dict{{"a", 1}, {"c", "x"}, {"d", Array{2}}}), 2},
      {"xml, a NUL inside a tag", xmlDict("<key>b</key><tr\0ue/>"s), std::nullopt, 0},
      {"the root itself", fileBytes(fuzzInput("plist", "str_nul.bplist")), std::nullopt, 0},
      {"not a list", "hello", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t leftOut = 99;
    const std::optional<Value> value =
        PropertyList::parseLeavingOutUnreadable(c.bytes.data(), c.bytes.size(), &leftOut);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(leftOut, c.value ? c.leftOut : 0);
    // The strict reader refuses what leaves anything out.
    EXPECT_EQ(PropertyList::parse(c.bytes.data(), c.bytes.size()).has_value(), c.value && c.leftOut == 0);
  }
}

// A read takes the bytes of a regular file no larger than its cap, through
// symbolic links, and says why not otherwise, at once: a FIFO (which would
// wait for a writer), /dev/zero (which never ends), a folder and a loop of
// links are no files, and nothing throws.
TEST(AtomicFile, LoadTakesOnlySmallRegularFiles) {
  const std::string dir = ovtest::makeTempDir("load");
  ASSERT_TRUE(AtomicFile::write(dir + "/file", std::string("twelve bytes")));
  std::filesystem::create_symlink(dir + "/file", dir + "/link");
  std::filesystem::create_directory(dir + "/folder");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/zero");
  std::filesystem::create_symlink(dir + "/loop-b", dir + "/loop-a");
  std::filesystem::create_symlink(dir + "/loop-a", dir + "/loop-b");
  struct Case {
    const char* name;
    size_t cap;
    AtomicFile::Problem problem;
    std::string why;  // part of the reason
  };
  const Case cases[] = {
      {"file", 12, AtomicFile::Problem::None, ""},
      {"link", 100, AtomicFile::Problem::None, ""},
      {"file", 11, AtomicFile::Problem::TooLarge, "too large"},
      {"missing", 100, AtomicFile::Problem::Missing, "no such file"},
      {"file/inside", 100, AtomicFile::Problem::Missing, "no such file"},
      {"folder", 100, AtomicFile::Problem::NotAFile, "not a file"},
      {"fifo", 100, AtomicFile::Problem::NotAFile, "not a file"},
      {"zero", SIZE_MAX, AtomicFile::Problem::NotAFile, "not a file"},
      {"loop-a", 100, AtomicFile::Problem::NotAFile, "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AtomicFile::Contents contents = AtomicFile::load(dir + "/" + c.name, c.cap);
    EXPECT_EQ(contents.problem, c.problem);
    EXPECT_EQ(static_cast<bool>(contents), c.problem == AtomicFile::Problem::None);
    EXPECT_NE(contents.why().find(c.why), std::string::npos) << contents.why();
    EXPECT_EQ(std::string(contents.bytes.begin(), contents.bytes.end()), contents ? "twelve bytes" : "");
    // The plain read has no cap.
    const bool readable = c.problem == AtomicFile::Problem::None || c.problem == AtomicFile::Problem::TooLarge;
    EXPECT_EQ(AtomicFile::read(dir + "/" + c.name).has_value(), readable);
  }
}

// A write over a symbolic link replaces the file the link leads to and keeps
// the link; a file keeps the permissions it has; a new file is the user's
// alone unless the caller asks otherwise (a snapshot at a place the user
// chose); a loop of links is written nowhere.
TEST(AtomicFile, WriteKeepsLinksAndPermissions) {
  const std::string dir = ovtest::makeTempDir("write");
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  auto text = [](const std::string& path) {
    auto bytes = AtomicFile::read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
  };
  // New files.
  ASSERT_TRUE(AtomicFile::write(dir + "/settings.plist", std::string("a")));
  EXPECT_EQ(mode(dir + "/settings.plist"), 0600);
  ASSERT_TRUE(AtomicFile::write(dir + "/shared.png", std::string("a"), AtomicFile::kSharedFile));
  EXPECT_EQ(mode(dir + "/shared.png"), 0644);
  // A file keeps its mode, whatever the caller would give a new one.
  for (int kept : {0640, 0604, 0600}) {
    ASSERT_EQ(::chmod((dir + "/shared.png").c_str(), static_cast<mode_t>(kept)), 0);
    ASSERT_TRUE(AtomicFile::write(dir + "/shared.png", std::string("b"), AtomicFile::kSharedFile));
    EXPECT_EQ(mode(dir + "/shared.png"), kept);
  }
  // Links, relative and absolute, in a chain: the last target is replaced.
  std::filesystem::create_directory(dir + "/real");
  ASSERT_TRUE(AtomicFile::write(dir + "/real/target.plist", std::string("old")));
  ASSERT_EQ(::chmod((dir + "/real/target.plist").c_str(), 0640), 0);
  std::filesystem::create_symlink("real/target.plist", dir + "/relative");
  std::filesystem::create_symlink(dir + "/relative", dir + "/absolute");
  for (const char* link : {"relative", "absolute"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(AtomicFile::write(dir + "/" + link, std::string(link)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + link));
    EXPECT_EQ(text(dir + "/real/target.plist"), link);
    EXPECT_EQ(mode(dir + "/real/target.plist"), 0640);
  }
  // A link to nothing yet makes the file it names.
  std::filesystem::create_symlink("real/later.plist", dir + "/dangling");
  ASSERT_TRUE(AtomicFile::write(dir + "/dangling", std::string("made")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/dangling"));
  EXPECT_EQ(text(dir + "/real/later.plist"), "made");
  EXPECT_EQ(mode(dir + "/real/later.plist"), 0600);
  // A loop is refused and nothing is made.
  std::filesystem::create_symlink(dir + "/loop-b", dir + "/loop-a");
  std::filesystem::create_symlink(dir + "/loop-a", dir + "/loop-b");
  EXPECT_FALSE(AtomicFile::write(dir + "/loop-a", std::string("x")));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 8);  // settings, shared, real, relative, absolute, dangling and the loop: no temporaries
}

// One value that cannot be read (a date out of range, a NUL in a key) costs
// only itself: the other settings are kept, one warning is logged, nothing
// is set aside, and the next write leaves the bad value out.
TEST(UserDefaults, OneUnreadableValueCostsOnlyItself) {
  const std::string dir = ovtest::makeTempDir("defaults");
  const std::string path = dir + "/defaults.plist";
  using namespace std::string_literals;
  ASSERT_TRUE(AtomicFile::write(path, R"(<?xml version="1.0"?><plist version="1.0"><dict>)"
                                      R"(<key>userID</key><integer>77</integer>)"
                                      R"(<key>last_cloud_update</key><date>2999-01-01T00:00:00Z</date>)"s +
                                          "<key>ci\0ty</key><string>Lisbon</string>"s +
                                          R"(<key>home</key><string>Porto</string></dict></plist>)"));
  static int warnings;
  warnings = 0;
  setLogSink([](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
  {
    UserDefaults d(path);
    EXPECT_EQ(d.getInt("userID"), 77);
    EXPECT_EQ(d.getString("home"), "Porto");
    EXPECT_FALSE(d.get("last_cloud_update"));
    EXPECT_EQ(d.fileRead().outcome, SettingsFile::Outcome::Read);
    d.set("fresh", true);
    EXPECT_TRUE(d.synchronize());
  }
  setLogSink(nullptr);
  EXPECT_EQ(warnings, 1);
  const std::optional<Value> written = PropertyList::readFile(path);
  ASSERT_TRUE(written && written->dict());
  EXPECT_EQ(*written, Value(Dict{{"userID", 77}, {"home", "Porto"}, {"fresh", true}}));
  // Nothing set aside: beside the file only the lock the program's instances share.
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path() != path + ".lock") {
      EXPECT_EQ(e.path(), path);
    }
}

// The settings are never written larger than a start reads them: a store
// whose file would be over the limit, even by a few bytes, is refused with a
// message and the file there stays readable with every setting it held; one
// exactly at the limit is written and read back.
TEST(UserDefaults, AFileLargerThanAStartReadsIsNeverWritten) {
  const std::string path = ovtest::makeTempDir("defaults") + "/defaults.plist";
  {
    UserDefaults d(path);
    d.set("city", "Lisbon");
    ASSERT_TRUE(d.synchronize());
  }
  const auto before = AtomicFile::read(path);
  ASSERT_TRUE(before);
  // The shortest data that makes the whole file at least `total` bytes long
  // (the offsets widen with the file, so not every length can be had).
  auto blobFor = [](size_t total) {
    auto sizeWith = [](size_t n) {
      return PropertyList::serialize(Value(Dict{{"city", "Lisbon"}, {"blob", Data(n)}}), PropertyList::Format::Binary)
          .size();
    };
    size_t n = total / 2;
    for (int step = 0; step < 8 && sizeWith(n) != total; ++step) n = n + total - sizeWith(n);
    while (sizeWith(n) > total) --n;
    while (sizeWith(n) < total) ++n;
    EXPECT_LT(sizeWith(n), total + 16);
    return Data(n);
  };
  for (size_t over : {size_t{1}, size_t{50}}) {
    SCOPED_TRACE(over);
    static int refusals;
    refusals = 0;
    setLogSink([](LogLevel level, const std::string& line) {
      refusals += level == LogLevel::Error && line.find("not written") != std::string::npos;
    });
    UserDefaults d(path);
    d.set("blob", blobFor(SettingsFile::kMaxBytes + over));
    EXPECT_FALSE(d.synchronize());
    setLogSink(nullptr);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(AtomicFile::read(path), before) << "the file there is kept";
    UserDefaults next(path);
    EXPECT_EQ(next.fileRead().outcome, SettingsFile::Outcome::Read);
    EXPECT_EQ(next.getString("city"), "Lisbon");
  }
  {
    UserDefaults d(path);
    d.set("blob", blobFor(SettingsFile::kMaxBytes));
    ASSERT_TRUE(d.synchronize());
  }
  EXPECT_EQ(std::filesystem::file_size(path), SettingsFile::kMaxBytes);
  UserDefaults next(path);
  EXPECT_EQ(next.fileRead().outcome, SettingsFile::Outcome::Read);
  EXPECT_EQ(next.getString("city"), "Lisbon");
  const std::optional<Value> blob = next.get("blob");
  ASSERT_TRUE(blob && blob->data());
  EXPECT_GT(blob->data()->size(), SettingsFile::kMaxBytes - 100);
}
