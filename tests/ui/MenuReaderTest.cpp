// Menu definition files: the reader's element rules over bytes, the numbers
// the menus read from attributes, and the files and map the program ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/OVNotificationName.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "ui/CGLToolbarReader.h"

namespace {

ov::Dict readText(const std::string& text) { return CGLToolbarReader::read(text.data(), text.size()); }

std::vector<std::string> labels(const ov::Dict& d) {
  std::vector<std::string> out;
  auto it = d.find("items");
  if (it == d.end() || !it->second.array()) return out;
  for (const ov::Value& row : *it->second.array()) out.push_back(row.dict()->at("label").toString());
  return out;
}

}  // namespace

TEST(MenuReader, ElementsInDocumentOrder) {
  // "items" starts the list afresh; an "item" before any list is dropped.
  const ov::Dict d = readText(
      R"(<m><tools name="m"/><item label="a"/><items/><item label="b" id="12ab"/><items/><item label="c"/></m>)");
  EXPECT_EQ(d.at("name").toString(), "m");
  EXPECT_EQ(labels(d), std::vector<std::string>{"c"});

  // Tools attributes without a list: no "items" key; later attributes win;
  // nesting and other elements mean nothing; values stay strings.
  const ov::Dict t =
      readText(R"(<a><x><tools name="one" textcolorindex="5"/></x><tools name="two"/><item label="lost"/><b/></a>)");
  EXPECT_EQ(t.count("items"), 0u);
  EXPECT_EQ(t.at("name").toString(), "two");
  EXPECT_TRUE(t.at("textcolorindex").isString());
  EXPECT_EQ(t.at("textcolorindex").toString(), "5");
}

TEST(MenuReader, BrokenAndDeepFilesKeepWhatCameBefore) {
  // Two rows, then the text breaks off inside a tag.
  const ov::Dict broken = readText(R"(<m><items><item label="a"/><item label="b"/><item label="c)");
  EXPECT_EQ(labels(broken), (std::vector<std::string>{"a", "b"}));
  // Malformed further on.
  const ov::Dict bad = readText(R"(<m><items><item label="a"/><item label="b"/></wrong><item label="c"/></m>)");
  EXPECT_EQ(labels(bad), (std::vector<std::string>{"a", "b"}));
  // Nothing but noise.
  EXPECT_TRUE(readText("\x01\x02 not xml").empty());

  // 100,000 nested elements with a row at the bottom: walked without recursion.
  std::string deep = "<items>";
  for (int i = 0; i < 100000; ++i) deep += "<n>";
  deep += R"(<item label="deep"/>)";
  for (int i = 0; i < 100000; ++i) deep += "</n>";
  deep += "</items>";
  EXPECT_EQ(labels(readText(deep)), std::vector<std::string>{"deep"});
}

TEST(MenuReader, LeadingIntegers) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12ab", 12},
      {"ab", 0},
      {"", 0},
      {"  7", 7},
      {"-3x", -3},
      {"+4", 4},
      {"99999999999999999999", 2147483647},
      {"-99999999999999999999", -2147483648},
      {"2147483647", 2147483647},
      {"x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CGLToolbarReader::leadingInteger(c.text), c.value) << c.text;
}

TEST(MenuReader, LoadsFromTheBundleOrAnswersNothing) {
  CGLToolbarReader reader;
  EXPECT_FALSE(reader.load("noSuchMenuFile").has_value());
  EXPECT_FALSE(reader.getDataDict().has_value());
  ASSERT_TRUE(reader.load("demoPopupMenu").has_value());
  EXPECT_EQ(reader.getDataDict()->at("name").toString(), "demos");
}

// Every shipped menu: it loads, each row is valid (label, existing icon or
// name), each icon exists, every mapped name is a notification of the
// vocabulary, and the panel fits its smallest window.
TEST(MenuReader, ShippedFilesAreWhole) {
  const std::optional<ov::Value> mapper = ov::PropertyList::readFile(ov::Paths::resourcePath("menuMapper.plist"));
  ASSERT_TRUE(mapper && mapper->dict());
  for (const auto& [item, note] : *mapper->dict()) {
    ASSERT_TRUE(note.isString()) << item;
    EXPECT_NE(std::find(OVNotificationName::all.begin(), OVNotificationName::all.end(), *note.string()),
              OVNotificationName::all.end())
        << item << " -> " << *note.string();
  }
  struct Menu {
    const char* file;
    float windowHeight;
    float top;  // main menus open below the top bar
  } menus[] = {{"mainLargePopupMenu", 768, 60}, {"mainMediumPopupMenu", 667, 60},  {"mainSmallPopupMenu", 375, 60},
               {"extrasPopupMenu", 768, 0},     {"extrasPopupMenuIphone", 375, 0}, {"demoPopupMenu", 375, 0}};
  for (const Menu& m : menus) {
    CGLToolbarReader reader;
    const std::optional<ov::Dict> d = reader.load(m.file);
    ASSERT_TRUE(d) << m.file;
    const ov::Array& rows = *d->at("items").array();
    ASSERT_FALSE(rows.empty()) << m.file;
    for (const ov::Value& row : rows) {
      const ov::Dict& r = *row.dict();
      auto text = [&](const char* key) { return r.count(key) ? r.at(key).toString() : std::string(); };
      EXPECT_FALSE(text("label").empty() && text("name").empty()) << m.file;
      EXPECT_FALSE(text("iconsmall").empty()) << m.file << " " << text("label");
      EXPECT_FALSE(ov::Paths::resourcePath(text("iconsmall")).empty()) << text("iconsmall");
    }
    // The title row and the file's rows, 40 points each (the row font is
    // lower than that), with an arrow for submenus. The developer rows
    // (ORVANE_DEVELOPER=1) need a phone held upright.
    size_t developerRows = 0;
    for (const ov::Value& row : rows) developerRows += row.dict()->count("developer") ? 1 : 0;
    auto height = [](size_t n) { return 14 + n * 40.0f + 2 * (n - 1) + 12; };
    EXPECT_LE(m.top + height(rows.size() + 1 - developerRows), m.windowHeight) << m.file;
    EXPECT_LE(m.top + height(rows.size() + 1), std::max(m.windowHeight, 667.0f)) << m.file;
  }
  // The small phone's Extras leave out what layout class 3 does not have.
  // The loaded menu is held: a range over a part of the temporary would
  // outlive it.
  CGLToolbarReader phone;
  const std::optional<ov::Dict> small = phone.load("extrasPopupMenuIphone");
  ASSERT_TRUE(small);
  for (const ov::Value& row : *small->at("items").array()) {
    EXPECT_NE(row.dict()->at("name").toString(), "overview");
    EXPECT_NE(row.dict()->at("name").toString(), "overviewLegendOn");
  }
}
