/*
 * Follows planet XML through two stages: CGLPlanetReader parses the text into one ov::Dict, and
 * CGLPlanetDescription::read turns that dict, together with an edition number, into typed fields.
 * The reader tests look at the dict, while the description tests look at the fields and at
 * problem(), which names what makes a body unusable. Two helpers chain the stages so that a test
 * can state just the attributes it cares about. Each test builds its own reader and description,
 * so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "solar3d/CGLPlanetDescription.h"
#include "solar3d/CGLPlanetReader.h"

namespace {

// A parse result other than the expected one is reported with the reader's error, but the test
// goes on with whatever was read. The dict is returned by value because the reader ends with this
// call.
ov::Dict parsed(const std::string& xml, bool expectClean = true) {
  CGLPlanetReader reader;
  EXPECT_EQ(reader.parse(xml.data(), xml.size()), expectClean) << reader.error();
  return reader.getDataDict();
}

// The attributes are pasted into a tag that already has a radius and a name, so callers must not
// pass either again: XML forbids a repeated attribute. The radius has to be there because read
// stops early without one.
CGLPlanetDescription described(const std::string& attributes, int edition = 3) {
  CGLPlanetDescription d;
  d.read(parsed("<planet radius='0.5' name='body' " + attributes + "/>"), edition);
  return d;
}

}  // namespace

TEST(PlanetReader, AttributesOfEveryPlanetElementMergeWithTheirTypes) {
  const ov::Dict dict = parsed(
      "<doc><planet name='mars' axisra='317.681deg' radius='abc' diameter='6779.9' scale='2'/>"
      "<other name='ignored'>text</other>"
      "<group><planet name='phobos' delrotation=' 1.5' parent='mars'/></group></doc>");
  EXPECT_EQ(*ov::getString(dict, "name"), "phobos");  // a later planet element wins
  EXPECT_EQ(*ov::getString(dict, "parent"), "mars");
  EXPECT_EQ(*ov::getString(dict, "scale"), "2");  // text as written
  // The type follows the key, not the text: diameter is an integer even when written with a
  // fraction, and 6779.9 is cut to 6779, not rounded to 6780.
  EXPECT_EQ(ov::find(dict, "diameter")->type(), ov::Value::Type::Integer);
  EXPECT_EQ(*ov::getInt(dict, "diameter"), 6779);
  EXPECT_DOUBLE_EQ(*ov::getDouble(dict, "axisra"), 317.681);  // the leading number
  // A garbled radius still leaves a key in the dict, so it differs from an absent one, which makes
  // read return false.
  EXPECT_EQ(ov::find(dict, "radius")->type(), ov::Value::Type::Real);
  EXPECT_EQ(*ov::getDouble(dict, "radius"), 0);  // no number: 0
  EXPECT_DOUBLE_EQ(*ov::getDouble(dict, "delrotation"), 1.5);
}

TEST(PlanetReader, RingsFollowTheirListAndALaterListReplacesIt) {
  const ov::Dict dict = parsed(
      "<planet radius='1' name='saturn'>"
      "<ring inner='9' outer='9' alpha='9'/>"  // before any list: dropped
      "<rings><ring inner='1' outer='2' alpha='0.5'/></rings>"
      "<rings/><ring inner='3' outer='4' alpha='0.25'/><ring inner='5'/>"
      "</planet>");
  // Of the four ring elements two remain. The empty rings element discards the ring with inner 1
  // and starts a new list, which takes the rings after it although they stand outside its tags.
  const ov::Array* rings = ov::find(dict, "rings")->array();
  ASSERT_TRUE(rings);
  ASSERT_EQ(rings->size(), 2u);
  EXPECT_EQ(*ov::getString(*(*rings)[0].dict(), "inner"), "3");
  EXPECT_EQ(*ov::getString(*(*rings)[1].dict(), "inner"), "5");
  // An attribute missing from a ring stays missing in its dict; no default is filled in here.
  EXPECT_FALSE(ov::find(*(*rings)[1].dict(), "outer"));
}

TEST(PlanetReader, ABrokenTextKeepsWhatCameBeforeTheErrorAndTellsIt) {
  CGLPlanetReader reader;
  const std::string xml = "<doc><planet name='moon' radius='1.7'/><planet uuid='101' disp";
  EXPECT_FALSE(reader.parse(xml.data(), xml.size()));
  EXPECT_FALSE(reader.error().empty());
  EXPECT_EQ(*ov::getString(reader.getDataDict(), "name"), "moon");
  EXPECT_FALSE(ov::find(reader.getDataDict(), "uuid"));  // its tag never closed
  // An empty text reads nothing and is an error too.
  EXPECT_FALSE(reader.parse("", 0));
  // The reader is used a second time here: the moon from the first parse must be gone, so no
  // result leaks into the next.
  EXPECT_TRUE(reader.getDataDict().empty());
}

TEST(PlanetReader, LeadingNumbersReadLikeTheCLibrary) {
  struct Case {
    const char* text;
    double number;
    long long integer;
  };
  // The two readings part at the exponent: "1e3" is 1000 as a number, but the integer stops at the
  // letter and gives 1. Fractions are cut toward zero, so -2.25 gives -2.
  for (const Case& c : {Case{"3.5abc", 3.5, 3}, Case{"  -2.25", -2.25, -2}, Case{"+7", 7, 7}, Case{"abc", 0, 0},
                        Case{"", 0, 0}, Case{"1e3", 1000, 1}}) {
    EXPECT_DOUBLE_EQ(CGLPlanetReader::leadingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(CGLPlanetReader::leadingInteger(c.text), c.integer) << c.text;
  }
}

TEST(PlanetDescription, YFlagsAreSetOnlyByACapitalY) {
  struct Case {
    const char* key;
    uint64_t bit;
  };
  const Case flags[] = {{"selfilluminating", kSelfIlluminating},
                        {"noupperatmo", kNoUpperAtmo},
                        {"reflector", kReflector},
                        {"reflectable", kReflectable},
                        {"shadowcaster", kShadowCaster},
                        {"parentrelative", kParentRelative},
                        {"solidrings", kSolidRings},
                        {"outlinerings", kOutlineRings}};
  for (const Case& f : flags) {
    // Comparing the whole flags word, not just one bit, also shows that the key sets no other
    // flag.
    EXPECT_EQ(described(std::string(f.key) + "='Y'").flags, f.bit) << f.key;
    for (const char* other : {"y", "YES", "N", ""})
      EXPECT_EQ(described(std::string(f.key) + "='" + other + "'").flags, 0u) << f.key << "=" << other;
  }
  EXPECT_EQ(described("labeltype='transient' reflector='Y'").flags, kTransientLabel | kReflector);
}

TEST(PlanetDescription, TypesLabelFadesAndTheMeshStep) {
  struct TypeCase {
    const char* text;
    int64_t type;
  };
  // Matching is case-sensitive: "Moon" falls to the same type as an unknown word or an absent key.
  for (const TypeCase& c :
       {TypeCase{"planet", kBodyTypePlanet}, TypeCase{"moon", kBodyTypeMoon}, TypeCase{"Moon", kBodyTypeOther},
        TypeCase{"pcomet", kBodyTypePeriodicComet}, TypeCase{"ncomet", kBodyTypeNonperiodicComet},
        TypeCase{"asteroid", kBodyTypeAsteroid}, TypeCase{"star", kBodyTypeOther}})
    EXPECT_EQ(described(std::string("type='") + c.text + "'").type, c.type) << c.text;
  EXPECT_EQ(described("").type, kBodyTypeOther);

  EXPECT_EQ(described("labelFadeType='fadeIn'").labelFadeType, kLabelFadeIn);
  EXPECT_EQ(described("labelFadeType='fadeOut'").labelFadeType, kLabelFadeOut);
  EXPECT_EQ(described("labelFadeType='fadeBoth'").labelFadeType, kLabelFadeBoth);
  EXPECT_EQ(described("labelFadeType='fadein'").labelFadeType, kLabelFadeNone);

  // The file gives degrees and the field holds radians: the default is 6 degrees, 6 * pi / 180 =
  // 0.1047.
  EXPECT_DOUBLE_EQ(described("").resolution, 0.10471975511965977);
  EXPECT_DOUBLE_EQ(described("resolution='3'").resolution, 0.05235987755982988);
}

TEST(PlanetDescription, TheSurfaceTextureKeysFollowTheEdition) {
  EXPECT_EQ(described("lorestextmap='lo.jpg'", 3).surfaceTexture, "");
  EXPECT_EQ(described("lorestextmap='lo.jpg'", 1).surfaceTexture, "lo.jpg");
  EXPECT_EQ(described("lorestextmap='lo.jpg' hirestextmap='hi.jpg' maintextmap='main.jpg'", 1).surfaceTexture,
            "lo.jpg");
  // Edition 3 passes over the lorestextmap that wins in edition 1, and prefers hirestextmap to
  // maintextmap.
  EXPECT_EQ(described("lorestextmap='lo.jpg' hirestextmap='hi.jpg' maintextmap='main.jpg'", 3).surfaceTexture,
            "hi.jpg");
  EXPECT_EQ(described("maintextmap='main.jpg'", 1).surfaceTexture, "main.jpg");
}

TEST(PlanetDescription, WithoutARadiusNothingElseIsRead) {
  CGLPlanetDescription d;
  EXPECT_FALSE(d.read(parsed("<planet scale='2' name='ghost' uuid='5' maintextmap='a.jpg'/>"), 3));
  // The scale is read before the radius is looked for, so it is kept although read fails; the
  // fields below still have their defaults.
  EXPECT_EQ(d.scale, 2);
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.uuid, 0);
  EXPECT_EQ(d.surfaceTexture, "");
  EXPECT_EQ(d.radius, 0);
  EXPECT_EQ(d.problem(), "no radius");
}

TEST(PlanetDescription, ProblemsThatMakeABodyUnusable) {
  struct Case {
    const char* xml;
    const char* problem;  // nullptr: usable
  };
  // The nan row matters because every ordered comparison with NaN is false: a check written as
  // radius <= 0 would let it pass.
  const Case cases[] = {
      {"<planet radius='1' name='io'/>", nullptr},
      {"<planet radius='1'/>", "no name"},
      {"<planet radius='0' name='io'/>", "a radius that is not a positive number"},
      {"<planet radius='nan' name='io'/>", "a radius that is not a positive number"},
      {"<planet radius='1' scale='-1' name='io'/>", "a scale that is not a positive number"},
      {"<planet radius='1' resolution='0' name='io'/>", "a resolution outside 0.5 to 45 degrees"},
      {"<planet radius='1' resolution='90' name='io'/>", "a resolution outside 0.5 to 45 degrees"},
  };
  for (const Case& c : cases) {
    CGLPlanetDescription d;
    d.read(parsed(c.xml), 3);
    if (c.problem)
      EXPECT_EQ(d.problem(), std::string(c.problem)) << c.xml;
    else
      EXPECT_FALSE(d.problem()) << c.xml;
  }
}

TEST(PlanetDescription, NamesAreCutToTheirFieldsAndRingsToTen) {
  std::string rings = "<rings>";
  for (int i = 1; i <= 12; ++i) rings += "<ring inner='" + std::to_string(i) + "' outer='20' alpha='0.5'/>";
  rings += "</rings>";
  CGLPlanetDescription d;
  d.read(parsed("<planet radius='0.06' scale='2' name='abcdefghijklmnopqrstuvwxyz' "
                "displayname='Display Name Longer Than Twenty' parent='parentnamelongerthan15'>" +
                rings + "</planet>"),
         3);
  // 19 characters remain of name and displayname, 15 of parent.
  EXPECT_EQ(d.name, "abcdefghijklmnopqrs");
  EXPECT_EQ(d.displayname, "Display Name Longer");
  EXPECT_EQ(d.parent, "parentnamelonge");
  ASSERT_EQ(d.rings.size(), 10u);
  EXPECT_EQ(d.rings[0].inner, 2.0f);  // radii times the scale
  EXPECT_EQ(d.rings[9].inner, 20.0f);
  EXPECT_EQ(d.rings[9].outer, 40.0f);
  EXPECT_EQ(d.rings[9].alpha, 0.5f);
  // The scale of 2 is applied to the ring radii but not to the body's own radius, nor to alpha
  // above.
  EXPECT_FLOAT_EQ(static_cast<float>(d.radius), 0.06f);
}

TEST(PlanetDescription, DefaultsOfAbsentKeys) {
  const CGLPlanetDescription d = described("");
  // An absent parent is this placeholder text, not an empty string.
  EXPECT_EQ(d.parent, "<none>");
  EXPECT_EQ(d.axisra, 0);
  EXPECT_EQ(d.axisdec, 90);
  EXPECT_EQ(d.systemscale, 1);
  EXPECT_EQ(d.superSizeScale, 1);
  EXPECT_TRUE(d.delayload);
  EXPECT_FALSE(d.clouds);
  EXPECT_FALSE(described("delayload='0' cloudtextmap='c.jpg'").delayload);
  EXPECT_FALSE(described("cloudtextmap='c.jpg'").clouds);  // clouds start off
  // Converted the opposite way to resolution: 1 is taken as radians and stored as degrees, 180 /
  // pi.
  EXPECT_EQ(described("delrotation='1'").delrotation, 57.29577951308232);
}
