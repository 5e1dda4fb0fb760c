/*
 * Checks the XML walker by recording its callbacks as short lines and comparing the list with the
 * expected one. A strict walk reports nothing unless the whole document is well formed, while a
 * prefix walk keeps what was read before the break. Both return a result with a success flag and
 * an error text. The last test covers the number parser for XML text, which uses no walker.
 */
#include "platform/net/XmlEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the events as one line each: "<name a=v", "'text", ">name".
class XmlRecorder : public ov::XmlEventHandler {
 public:
  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    std::string line = "<" + std::string(name);
    attributes.forEach(
        [&](std::string_view n, std::string_view v) { line += " " + std::string(n) + "=" + std::string(v); });
    events.push_back(line);
  }
  // The owning element's name goes in front of the text, as in "'title:Star party & talk", so a
  // text credited to the wrong element fails the comparison.
  void text(std::string_view element, std::string_view text) override {
    events.push_back("'" + std::string(element) + ":" + std::string(text));
  }
  void endElement(std::string_view name) override { events.push_back(">" + std::string(name)); }
  std::vector<std::string> events;
};

// The depth can be lowered per call, which lets the nesting test reach the cap with a few
// elements.
ov::XmlWalkResult walk(const std::string& xml, XmlRecorder& r, size_t depth = ov::kMaxXmlDepth) {
  return ov::walkXml(xml.data(), xml.size(), r, depth);
}

}  // namespace

// The declaration, the comment and the white space between tags give no event. Entities are
// decoded and CDATA counts as text. The text of d is reported before its child i although "tail"
// follows i in the document: an element's text is collected whole before its children are told.
TEST(XmlEventsTest, ReportsStartTextAndEndInDocumentOrder) {
  XmlRecorder r;
  const std::string xml =
      "<?xml version='1.0'?><!-- c --><feed v='1'>\n  <event id=\"7\" startdate='2026-03-07'>"
      "<title>\n  Star party &amp; talk \n</title><empty/></event>"
      "<d>  a <![CDATA[<b>x</b>]]> b  <i>n</i> tail </d></feed>";
  ASSERT_TRUE(walk(xml, r).ok);
  EXPECT_EQ(r.events, (std::vector<std::string>{"<feed v=1", "<event id=7 startdate=2026-03-07", "<title",
                                                "'title:Star party & talk", ">title", "<empty", ">empty", ">event",
                                                // the element's own text pieces, joined, trimmed once
                                                "<d", "'d:a <b>x</b> b   tail", "<i", "'i:n", ">i", ">d", ">feed"}));
}

// Several of these start with valid tags, so an empty record shows that no event goes out until
// the whole document has been accepted. Two roots fail like an unclosed tag does.
TEST(XmlEventsTest, ABrokenDocumentReportsNothing) {
  for (const std::string& xml :
       {std::string(""), std::string("   "), std::string("<a><b></a>"), std::string("<a>unclosed"),
        std::string("{\"json\": [1, 2]}"), std::string("<html><body>Internal error<br></body></html>"),
        std::string("<a/><b/>")}) {
    XmlRecorder r;
    const ov::XmlWalkResult result = walk(xml, r);
    EXPECT_FALSE(result.ok) << xml;
    EXPECT_FALSE(result.error.empty()) << xml;
    EXPECT_TRUE(r.events.empty()) << xml;
  }
}

// A missing end event is how a handler can tell a record that may be incomplete. In the first case
// r ends once although two were started, so only the first may be taken as whole.
TEST(XmlEventsTest, APrefixWalkReportsWhatParsedAndEndsNothingStillOpen) {
  struct Case {
    std::string xml;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      // Cut inside the second record: the first ends, the second and its parents never do.
      {"<f><r><t>one</t></r><r><t>tw", {"<f", "<r", "<t", "'t:one", ">t", ">r", "<r", "<t", "'t:tw"}},
      // Cut just after a record's end: it was read last, so its end is not told.
      {"<f><r>a</r>", {"<f", "<r", "'r:a"}},
      // An error part way: what came before stands.
      {"<f><r>a</r><r>b</x></f>", {"<f", "<r", "'r:a", ">r", "<r", "'r:b"}},
  };
  for (const Case& c : cases) {
    XmlRecorder r;
    const ov::XmlWalkResult result = ov::walkXmlPrefix(c.xml.data(), c.xml.size(), r);
    EXPECT_FALSE(result.ok) << c.xml;
    EXPECT_FALSE(result.error.empty()) << c.xml;
    EXPECT_EQ(r.events, c.events) << c.xml;
  }
  // A whole document walks as walkXml does; nothing parsed, or two roots, is nothing.
  XmlRecorder whole;
  // The length is passed explicitly: <a>x</a> is 8 bytes.
  EXPECT_TRUE(ov::walkXmlPrefix("<a>x</a>", 8, whole).ok);
  EXPECT_EQ(whole.events, (std::vector<std::string>{"<a", "'a:x", ">a"}));
  for (const std::string& xml : {std::string("{\"json\": 1}"), std::string("<a/><b/>"), std::string("")}) {
    XmlRecorder r;
    EXPECT_FALSE(ov::walkXmlPrefix(xml.data(), xml.size(), r).ok) << xml;
    EXPECT_TRUE(r.events.empty()) << xml;
  }
}

// The document is well formed, so only its depth of 100000 can make the walk fail, and it has to
// fail before any event.
TEST(XmlEventsTest, DeepNestingIsRefusedWithoutRecursion) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  XmlRecorder r;
  EXPECT_FALSE(walk(deep, r).ok);
  EXPECT_TRUE(r.events.empty());
  // At the cap itself the walk goes through.
  std::string atCap;
  for (int i = 0; i < 4; ++i) atCap += "<a>";
  for (int i = 0; i < 4; ++i) atCap += "</a>";
  XmlRecorder r2;
  // The cap is inclusive: four nested elements pass with 4 and fail with 3.
  EXPECT_TRUE(walk(atCap, r2, 4).ok);
  XmlRecorder r3;
  EXPECT_FALSE(walk(atCap, r3, 3).ok);
}

// The whole text must be one finite number, or the result is nullopt. "3,5" is refused and not
// read as 3, a trailing unit or a leading space is refused too, and 1e999 overflows a double and
// gives no value instead of infinity. A single plus sign is allowed.
TEST(XmlNumbersLocal, ReadTheSameInEveryLocale) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"-118.25", -118.25},    {"+4", 4},
      {"1e3", 1000},           {"0.5", 0.5},
      {"3,5", std::nullopt},   {"12 km", std::nullopt},
      {"", std::nullopt},      {"nan", std::nullopt},
      {"inf", std::nullopt},   {"++1", std::nullopt},
      {"1e999", std::nullopt}, {" 1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ov::parseXmlNumber(c.text), c.value) << c.text;
}
