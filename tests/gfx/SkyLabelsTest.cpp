/*
 * Checks lists of sky labels from text file to pixels: which lines become labels, where they
 * point, how they fade and scale, and in what colour and place they are drawn. A test builds a
 * list from a written file, a resource file or direct add calls, then reads back label values, the
 * pixels lit on a small surface, or the scale and colour filter that the last draw left in the
 * shared font. Two fields of view are in play: the scripted viewpoint drives text scale and
 * fading, while the fixed 50 degree projection alone places the anchors. Preferences, captured log
 * lines and singleton managers outlive a single list, so tests set or reset them before relying on
 * them.
 */
#include <sqlite3.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "SkyLabelFixture.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVNamedStarData.h"
#include "gfx/CGLSkyLabels.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"

namespace {

// Adds fixed camera matrices and file helpers to the label fixture. The inherited font has only
// "W" and "A", so tests that look at pixels of that font draw "W".
class LabelListTest : public labeltest::LabelTest {
 protected:
  // The base SetUp has to run first: it makes the surface and registers the small font. The
  // projection is square, so 25 degrees from the view axis reaches an edge of the screen both
  // across and up.
  void SetUp() override {
    LabelTest::SetUp();
    matrixIdentityD(m_Modelview);
    matrixPerspectiveD(m_Projection, false, 50 * kRadiansPerDegree, 1, 1, 100000);
  }

  // Returns the path of a new list file. Binary mode keeps "\r\n" and a missing final line break
  // exactly as the test wrote them, and the temporary stream closes the file before the path is
  // returned.
  static std::string writeList(const std::string& text) {
    const std::string path = ovtest::makeTempDir("labels") + "/list.dat";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The texts in list order, so comparing the result checks order and count as well as spelling.
  static std::vector<std::string> names(const CGLSkyLabels& list) {
    std::vector<std::string> out;
    for (const auto& label : list.getLabels()) out.push_back(label->getText());
    return out;
  }
  // The label's right ascension and declination, degrees, from its position.
  static void raDec(const CGLSkyLabel& label, double& ra, double& dec) {
    double x = 0, y = 0, z = 0;
    label.getWorldPosition(x, y, z);
    // RA 90 degrees lies along -z, hence the negated z. atan2 gives -180 to 180 degrees, so
    // negative results are moved up by a full turn: -0.125 becomes 359.875.
    ra = std::atan2(-z, x) / kRadiansPerDegree;
    if (ra < 0) ra += 360;
    dec = std::asin(y / std::sqrt(x * x + y * y + z * z)) / kRadiansPerDegree;
  }

  // The camera looks down -z: RA 90 degrees, Dec 0 is the screen's centre.
  MATRIXD m_Modelview, m_Projection;
};

// Half the projection's height at distance 1. An angle of atan((p / 32 - 1) * kTan25) off the axis
// lands on point p of the 64-point screen, which lets tests aim at a chosen pixel.
const double kTan25 = std::tan(25 * kRadiansPerDegree);

}  // namespace

TEST_F(LabelListTest, FileLinesBecomeLabelsInOrder) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    const char* logged;  // a fragment of the one log line, or nothing
  };
  // The first line must hold exactly the two fields 5 and 1, with any spacing between them;
  // otherwise the list stays empty. A bad record costs only its own line, and the skipped lines
  // are reported together in one count. 16777216 is one more than 0xFFFFFF, the largest colour
  // accepted here.
  const Case cases[] = {
      {"one record", "5 1\n1 0530.0 -5.5 0 1.0 16711680 Orion\n", {"Orion"}, nullptr},
      {"another version", "5 2\n1 0530.0 -5.5 0 1.0 16711680 Orion\n", {}, "not of version 5 1"},
      {"a header with more", "5 1 0\n1 0530.0 -5.5 0 1.0 16711680 Orion\n", {}, "not of version 5 1"},
      {"empty file", "", {}, "not of version 5 1"},
      {"no final line break", "5   1\n1 0100.0 10 0 1 0 First\n2 0200.0 20 0 1 0 Last", {"First", "Last"}, nullptr},
      {"line ends, blanks and blank lines",
       "5 1\r\n1 0100 10 0 1 0   Alpha Centauri \t\r\n\n  \n2\t0200\t20\t0\t1\t0\tNext\n",
       {"Alpha Centauri", "Next"},
       nullptr},
      {"malformed lines between good ones",
       "5 1\n"
       "1 0100 10 0 1 0 One\n"
       "2 0200 20 0 1 0\n"              // no name
       "3 0300 2O 0 1 0 Three\n"        // not a number
       "4 0400 40 0 1 16777216 Four\n"  // not a colour
       "5 0500 50 -1 1 0 Five\n"        // a negative size
       "6 0600 nan 0 1 0 Six\n"
       "7 0700 1,5 0 1 0 Seven\n"
       "8 0800 +80 0 +1 0 Eight\n",
       {"One", "Eight"},
       "6 lines that are not records"},
      // Names longer than 23 bytes are kept whole.
      {"a long name",
       "5 1\n1 0100 10 0 1 0 Alpha Centauri and Proxima Centauri\n2 0200 20 0 1 0 Next\n",
       {"Alpha Centauri and Proxima Centauri", "Next"},
       nullptr},
  };
  for (const Case& c : cases) {
    // The log is shared by all cases, so it is emptied first; a message left from the previous
    // case would break the check for a silent load.
    logLines().clear();
    CGLSkyLabels list(writeList(c.text));
    EXPECT_EQ(names(list), c.names) << c.what;
    if (c.logged)
      EXPECT_TRUE(logged(c.logged)) << c.what;
    else
      EXPECT_TRUE(logLines().empty()) << c.what << ": " << logLines().front();
  }
  // A file that cannot be opened gives an empty, usable list and a log line rather than a failure.
  logLines().clear();
  CGLSkyLabels missing("/no/such/list.dat");
  EXPECT_TRUE(missing.getLabels().empty());
  EXPECT_TRUE(logged("cannot be read"));
}

TEST_F(LabelListTest, ARecordsPositionColourScaleAndFade) {
  // Right ascension is written as hours and minutes run together: 0530.0 is 5 h 30.0 min, or 5.5 x
  // 15 = 82.5 degrees, and 2359.5 is 23 h 59.5 min, or 359.875 degrees. The colour is one decimal
  // number: 16711680 is 0xFF0000, pure red.
  CGLSkyLabels list(writeList("5 1\n1 0530.0 -5.5 0 1.0 16711680 Orion\n2 2359.5 89.5 0 1.5 255 Blue\n"));
  ASSERT_EQ(list.getLabels().size(), 2u);
  const CGLSkyLabel& orion = *list.getLabels()[0];
  double ra = 0, dec = 0;
  raDec(orion, ra, dec);
  EXPECT_NEAR(ra, 82.5, 1e-5);
  EXPECT_NEAR(dec, -5.5, 1e-5);
  double x = 0, y = 0, z = 0;
  orion.getWorldPosition(x, y, z);
  // Labels lie on a sphere of this radius, so the direction alone carries right ascension and
  // declination.
  EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 23936, 0.01);
  float r = 0, g = 0, b = 0;
  orion.getColor(r, g, b);
  // Colour bytes are divided by 256, not 255: 255 / 256 = 0.99609375, so a full channel stays just
  // below 1.
  EXPECT_EQ(std::vector<float>({r, g, b}), (std::vector<float>{0.99609375f, 0, 0}));
  for (auto [fov, fade] : {std::pair{20.0, 0.5}, {14.0, 0.0}, {26.0, 1.0}})
    EXPECT_NEAR(orion.getFadeFactor(fov * kRadiansPerDegree), fade, 1e-9) << fov;
  EXPECT_TRUE(orion.followsListFade());

  CGLSkyLabel& blue = *list.getLabels()[1];
  raDec(blue, ra, dec);
  EXPECT_NEAR(ra, 359.875, 1e-5);
  EXPECT_NEAR(dec, 89.5, 1e-5);
  blue.getColor(r, g, b);
  EXPECT_EQ(std::vector<float>({r, g, b}), (std::vector<float>{0, 0, 0.99609375f}));
  viewWithFOV(25);
  blue.drawAtPoint(nullptr, false, 0, 10, 40, 1, 0);
  EXPECT_FLOAT_EQ(font().getScale(), 1.5f) << "the record's scale is the size factor";
}

TEST_F(LabelListTest, ASizedRecordFadesAndScalesByItsSizeAndKeepsItsFade) {
  // The third field is a size in degrees. At 2.0 it gives the cluster its own fade, fully shown up
  // to a 1 degree field of view and gone at 2, and takes it out of the list's fade. The star's 0
  // leaves it with the list.
  CGLSkyLabels list(writeList("5 1\n1 0600 0 2.0 1 16777215 Cluster\n2 0600 1 0 1 16777215 Star\n"));
  ASSERT_EQ(list.getLabels().size(), 2u);
  CGLSkyLabel& cluster = *list.getLabels()[0];
  CGLSkyLabel& star = *list.getLabels()[1];
  EXPECT_FALSE(cluster.followsListFade());
  for (auto [fov, fade] : {std::pair{0.5, 1.0}, {1.0, 1.0}, {1.5, 0.5}, {2.0, 0.0}, {2.5, 0.0}})
    EXPECT_NEAR(cluster.getFadeFactor(fov * kRadiansPerDegree), fade, 1e-9) << fov;
  // Scale 0.35 x 2 degrees / FOV, between 0.35 and 3.
  for (auto [fov, scale] : {std::pair{1.0, 0.7f}, {0.1, 3.0f}, {10.0, 0.35f}}) {
    viewWithFOV(fov);
    // Drawn with fading ignored: at 10 degrees the cluster is faded out, and an ordinary draw
    // would leave the font's scale untouched. The raw scales are 0.7, 7 and 0.07, so the last two
    // cases test the limits 3 and 0.35.
    cluster.drawAtPoint(nullptr, true, 0, 10, 40, 1, 0);
    EXPECT_NEAR(font().getScale(), scale, 1e-5) << fov;
  }

  // The second argument decides whether sized labels are overridden. Without it only the star
  // takes the 30 to 20 degree range; with it the cluster does too, and is half shown at 25
  // degrees, where its own range would hide it.
  list.setFadeMode(3, false, 30 * kRadiansPerDegree, 20 * kRadiansPerDegree);
  EXPECT_NEAR(cluster.getFadeFactor(1.5 * kRadiansPerDegree), 0.5, 1e-9) << "left alone";
  EXPECT_NEAR(star.getFadeFactor(25 * kRadiansPerDegree), 0.5, 1e-9);
  list.setFadeMode(3, true, 30 * kRadiansPerDegree, 20 * kRadiansPerDegree);
  EXPECT_NEAR(cluster.getFadeFactor(25 * kRadiansPerDegree), 0.5, 1e-9) << "forced";

  // Labels added later take the list's fade mode and limits.
  CGLSkyLabel& added = list.addLabel("Added", true, 0, 0, 1, 1, 1);
  EXPECT_NEAR(added.getFadeFactor(25 * kRadiansPerDegree), 0.5, 1e-9);
  // Mode 2 fades the other way, as the view widens: full at 40 degrees, gone at 60, so half at 50.
  list.setFadeMode(2, false, 60 * kRadiansPerDegree, 40 * kRadiansPerDegree);
  CGLSkyLabel& added2 = list.addLabel("Added2", true, 0, 0, 1, 1, 1);
  EXPECT_NEAR(added2.getFadeFactor(50 * kRadiansPerDegree), 0.5, 1e-9);
  EXPECT_NEAR(star.getFadeFactor(50 * kRadiansPerDegree), 0.5, 1e-9);
  // The list keeps its labels where they are: earlier references stay good.
  for (int i = 0; i < 100; ++i) list.addLabelAt("More", 0, 0);
  // Index 2, because the two records from the file come first. Comparing addresses shows that a
  // hundred further labels did not move this one.
  EXPECT_EQ(&added, list.getLabels()[2].get());
  EXPECT_EQ(added.getText(), "Added");
}

TEST_F(LabelListTest, NumbersReadTheSameUnderADecimalCommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  // Proves the locale is really in force: strtod stops at the point and returns -5. Otherwise the
  // test could pass without testing anything.
  EXPECT_EQ(std::strtod("-5.5", nullptr), -5.0) << "the locale reads a decimal comma";
  CGLSkyLabels list(writeList("5 1\n1 0530.5 -5.5 0 1.25 16711680 Orion\n"));
  // Restored before the first ASSERT, which could leave the test early and pass the comma locale
  // on to later tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  ASSERT_EQ(list.getLabels().size(), 1u);
  double ra = 0, dec = 0;
  raDec(*list.getLabels()[0], ra, dec);
  EXPECT_NEAR(ra, 82.625, 1e-5);
  EXPECT_NEAR(dec, -5.5, 1e-5);
}

// Where labels are drawn: the test font's "W" hangs 8 rows below its pen.
TEST_F(LabelListTest, DrawsLabelsInFrontOfTheViewerWithTheirAnchorOnTheScreen) {
  viewWithFOV(25);  // scale 1, shown
  CGLSkyLabels list;
  // Not centred, so the glyph starts at its anchor in the middle of the screen and covers columns
  // 32 to 37 and rows 32 to 39. The other two labels must add nothing to that box.
  list.addLabel("W", false, 90 * kRadiansPerDegree, 0, 1, 1, 1);
  // Behind the viewer, with a stale screen position that must not be used.
  CGLSkyLabel& behind = list.addLabel("W", false, 270 * kRadiansPerDegree, 0, 1, 1, 1);
  // A plausible on-screen point: if the draw used it, the lit box would stretch to the left of
  // column 32 and above row 32.
  behind.setScreenPosition(10, 50, 1);
  // Anchored 2 points above the top edge: its text would reach into the screen.
  list.addLabel("W", false, 90 * kRadiansPerDegree, std::atan((66.0 / 32 - 1) * kTan25), 1, 1, 1);
  // The label above the edge is anchored at height 66 of 64. Its 8 rows would reach 6 rows into
  // the screen, so a lit box starting at row 32 shows that the anchor decides, not the extent of
  // the text.
  list.draw(m_Modelview, m_Projection);
  labeltest::LitBox box = litBox();
  EXPECT_NEAR(box.left, 32, 1);
  EXPECT_NEAR(box.right, 37, 1);
  EXPECT_NEAR(box.top, 32, 1);
  EXPECT_NEAR(box.bottom, 39, 1);
  for (const auto& label : list.getLabels()) {
    // Starting from 1 makes sure the zeros come from the label. After a draw the stored screen
    // position is cleared, for labels that were skipped as well as for drawn ones.
    float x = 1, y = 1, depth = 1;
    label->getScreenPosition(x, y, depth);
    EXPECT_EQ(std::vector<float>({x, y, depth}), (std::vector<float>{0, 0, 0}));
  }

  // An anchor beyond the left edge still draws (GL clips the rest).
  CGLSkyLabels left;
  // Right ascension grows to the left, so this anchor lands at column -3. The 6-pixel glyph then
  // spans -3 to 2, and columns 0 to 2 stay visible.
  left.addLabel("W", false, 90 * kRadiansPerDegree + std::atan((3.0 / 32 + 1) * kTan25), 0, 1, 1, 1);
  clearTo(0, 0, 0, 1);
  left.draw(m_Modelview, m_Projection);
  box = litBox();
  EXPECT_EQ(box.left, 0);
  EXPECT_NEAR(box.right, 2, 1);

  // Turned away, nothing is drawn on the next frame.
  CGLSkyLabels again;
  again.addLabel("W", false, 90 * kRadiansPerDegree, 0, 1, 1, 1);
  // The first frame gives the label a valid place on the screen; the half turn that follows must
  // not let the second frame reuse it.
  again.draw(m_Modelview, m_Projection);
  MATRIXD turned;
  matrixRotateYD(turned, 3.14159);
  clearTo(0, 0, 0, 1);
  again.draw(turned, m_Projection);
  EXPECT_TRUE(litBox().empty());
}

TEST_F(LabelListTest, ColourOfTheDrawnLabels) {
  struct Case {
    const char* what;
    bool commonColour;  // the list's colour is green
    bool nightVision, clear;
    bool ownColour;  // the label's colour is (0.2, 0.4, 0.6), else addLabelAt's none
    float listAlpha;
    std::vector<float> drawn;
  };
  // Night vision wins over the list's colour, which wins over the label's own, with white when
  // neither is set. Alpha is the list's alpha times the fade: 0.5 x 0.5 = 0.25 in the fourth case.
  const Case cases[] = {
      {"no colour anywhere: white", false, false, false, false, 1, {1, 1, 1, 0.5f}},
      {"the label's own colour", false, false, false, true, 1, {0.2f, 0.4f, 0.6f, 0.5f}},
      {"the common colour", true, false, false, false, 1, {0, 1, 0, 0.5f}},
      {"the common colour over the label's", true, false, false, true, 0.5f, {0, 1, 0, 0.25f}},
      {"night vision", false, true, false, true, 0.5f, {0.5f, 0, 0, 0.25f}},
      {"night vision, whatever Clear says", true, true, true, false, 1, {0.5f, 0, 0, 0.5f}},
  };
  viewWithFOV(20);  // half faded
  for (const Case& c : cases) {
    // Preferences carry over from one case to the next, so both flags are set or cleared
    // explicitly each time.
    if (c.nightVision)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    if (c.clear)
      prefs().turnOn(OVPrefFlag::Clear);
    else
      prefs().turnOff(OVPrefFlag::Clear);
    CGLSkyLabels list;
    if (c.commonColour) list.setColor(0, 1, 0, 1);
    list.setAlpha(c.listAlpha);
    if (c.ownColour)
      list.addLabel("W", true, 90 * kRadiansPerDegree, 0, 0.2f, 0.4f, 0.6f);
    else
      list.addLabelAt("W", 90 * kRadiansPerDegree, 0);
    // A filter that no case expects, so a draw that sets no colour cannot pass on what the
    // previous case left behind.
    font().setColorFilterRed(0.9f, 0.9f, 0.9f, 0.9f);
    list.draw(m_Modelview, m_Projection);
    EXPECT_TRUE(labeltest::coloursNear(fontColour(), c.drawn)) << c.what;
  }
}

// Night vision on, then off again: each label is drawn in the colour it had
// before (the deep-sky names kept night vision's red).
TEST_F(LabelListTest, NightVisionOffGivesTheLabelsTheirColoursBack) {
  struct Case {
    const char* what;
    bool commonColour, ownColour;
    std::vector<float> drawn;  // after night vision
  };
  const Case cases[] = {
      {"the label's own colour", false, true, {0.2f, 0.4f, 0.6f, 0.5f}},
      {"no colour anywhere: white", false, false, {1, 1, 1, 0.5f}},
      {"the common colour", true, true, {0, 1, 0, 0.5f}},
  };
  viewWithFOV(20);  // half faded
  for (const Case& c : cases) {
    CGLSkyLabels list;
    if (c.commonColour) list.setColor(0, 1, 0, 1);
    if (c.ownColour)
      list.addLabel("W", true, 90 * kRadiansPerDegree, 0, 0.2f, 0.4f, 0.6f);
    else
      list.addLabelAt("W", 90 * kRadiansPerDegree, 0);
    prefs().turnOn(OVPrefFlag::NightVision);
    // Two frames, because code that saved the label's colour on each night frame would save red on
    // the second one and restore that.
    for (int frame = 0; frame < 2; ++frame) list.draw(m_Modelview, m_Projection);
    EXPECT_TRUE(labeltest::coloursNear(fontColour(), {0.5f, 0, 0, 0.5f})) << c.what << ": red at night";
    prefs().turnOff(OVPrefFlag::NightVision);
    list.draw(m_Modelview, m_Projection);
    EXPECT_TRUE(labeltest::coloursNear(fontColour(), c.drawn)) << c.what;
  }
}

TEST_F(LabelListTest, ListSettingsReachEveryLabel) {
  CGLSkyLabels list;
  list.addLabel("W", false, 90 * kRadiansPerDegree, 0, 1, 1, 1);
  list.addLabelAt("W", 90 * kRadiansPerDegree, 0);
  // Smallest scale, largest scale, and the field of view at which the smallest applies. At 10
  // degrees the scale is 1.0 x 20 / 10 = 2, within the limit of 3.
  list.setScaleRange(1.0, 3.0, 20 * kRadiansPerDegree);
  viewWithFOV(10);
  for (const auto& label : list.getLabels()) {
    // Fading is ignored here, since the default fade hides labels at 10 degrees and the font's
    // scale would then not be set.
    label->drawAtPoint(nullptr, true, 0, 10, 40, 1, 0);
    EXPECT_FLOAT_EQ(font().getScale(), 2.0f);
  }

  // A second font object made from the same files, so the pointer comparison can tell it from the
  // fixture's font.
  auto other = makeFont();
  list.setFont(other);
  for (const auto& label : list.getLabels()) EXPECT_EQ(label->getFont(), other);
  // Setting the list's colour also writes it to the font's colour filter at once, without a draw.
  list.setColor(0, 0, 1, 0.5f);
  const float* c = other->font().getColorFilter();
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 0, 1, 0.5f}));

  // The offset of every label, growing with the FOV scale (1 at 20 degrees).
  CGLSkyLabels offset;
  offset.addLabel("W", false, 90 * kRadiansPerDegree, 0, 1, 1, 1);
  offset.setScaleRange(1.0, 3.0, 20 * kRadiansPerDegree);
  // Mode 0 switches fading off, so the glyph is drawn at full strength at 20 degrees. With scale 1
  // the pen moves from (32, 32) to (35, 36), which is row 28 from the top.
  offset.setFadeMode(0, true, 0, 0);
  offset.setOffset(3, 4);
  viewWithFOV(20);
  clearTo(0, 0, 0, 1);
  offset.draw(m_Modelview, m_Projection);
  const labeltest::LitBox box = litBox();
  EXPECT_NEAR(box.left, 35, 1);
  EXPECT_NEAR(box.top, 64 - 36, 1);
}

// The committed lists load without loss, with the catalogue's positions.
TEST_F(LabelListTest, TheCommittedListsLoadInFull) {
  const std::string dir = OV_RESOURCES_DIR;
  struct Case {
    const char* file;
    size_t count;
  };
  // The map holds plain pointers to labels owned by the lists below, so those lists must stay
  // alive while it is used. A name found in several lists refers to the last one loaded.
  std::map<std::string, const CGLSkyLabel*> byName;
  std::vector<std::unique_ptr<CGLSkyLabels>> lists;
  for (const Case& c : {Case{"starnames.dat", 571}, Case{"constellation_names.dat", 77},
                        Case{"constellation_names.zodiacal.dat", 12}}) {
    std::ifstream in(dir + "/" + c.file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // One line break for the header and one for each record. This ties the expected count to the
    // file itself, so a dropped record cannot be mistaken for a shorter file.
    ASSERT_EQ(static_cast<size_t>(std::count(s.begin(), s.end(), '\n')), c.count + 1) << c.file;
    lists.push_back(std::make_unique<CGLSkyLabels>(dir + "/" + c.file));
    EXPECT_EQ(lists.back()->getLabels().size(), c.count) << c.file;
    for (const auto& label : lists.back()->getLabels()) byName[label->getText()] = label.get();
  }
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(logLines().empty()) << logLines().front();
  for (const char* name : {"BO\xC3\x96TES", "M\xC3\xB6nch", "Bibh\xC4\x81", "ORION", "Sirius", "LEO"})
    EXPECT_TRUE(byName.count(name)) << name;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir + "/OV_CONSOLIDATED_DATA.sql").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  // Reads the first row of a query, converting radians to degrees. The ASSERT macros need a
  // function returning void, so results come back through references, and a failed one leaves only
  // this lambda.
  auto where = [&](const char* sql, double& ra, double& dec) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    ra = sqlite3_column_double(st, 0) / kRadiansPerDegree;
    dec = sqlite3_column_double(st, 1) / kRadiansPerDegree;
    sqlite3_finalize(st);
  };
  double ra = 0, dec = 0, labelRA = 0, labelDec = 0;
  where("SELECT RA_Radians, DEC_Radians FROM SimpleStarlikeObjects WHERE displayname = 'Sirius'", ra, dec);
  raDec(*byName["Sirius"], labelRA, labelDec);
  EXPECT_NEAR(labelRA, ra, 1e-3);
  EXPECT_NEAR(labelDec, dec, 1e-3);
  where("SELECT RA_Radians, DEC_Radians FROM Constellations WHERE bestname = 'Orion'", ra, dec);
  raDec(*byName["ORION"], labelRA, labelDec);
  EXPECT_NEAR(labelRA, ra, 1e-3);
  EXPECT_NEAR(labelDec, dec, 1e-3);
  sqlite3_close(db);
}

// Every letter of the committed names has a glyph in each of the program's
// fonts, so no letter vanishes whichever font a layer picks.
TEST_F(LabelListTest, EveryLetterOfTheCommittedNamesHasAGlyph) {
  OVFontManager::resetForTesting();
  OVFontManager* fonts = OVFontManager::getObject(true);
  ASSERT_NE(fonts, nullptr);
  // A set, so a letter shared by many names is looked up once for each font.
  std::set<uint32_t> codes;
  for (const char* file : {"starnames.dat", "constellation_names.dat", "constellation_names.zodiacal.dat"}) {
    std::vector<CGLSkyLabels::FileRecord> records;
    int skipped = 0;
    std::ifstream in(std::string(OV_RESOURCES_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(CGLSkyLabels::readRecords(text.str(), records, skipped)) << file;
    for (const auto& record : records) {
      const std::string& n = record.name;
      for (size_t i = 0; i < n.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(n[i]);
        if (c < 0x80) {
          codes.insert(c);
        } else {
          // The top three bits 110 mark the first byte of a two-byte UTF-8 character. Longer
          // sequences stop the test, as the decoding below handles just this form.
          ASSERT_EQ(c >> 5, 6u) << n << ": only two-byte characters are expected";
          ASSERT_LT(i + 1, n.size()) << n;
          // Joins five bits of the first byte with six of the second: C4 81 gives (4 << 6) | 1 =
          // 0x101. The increment inside the index also steps over the second byte, so the loop
          // does not read it as a letter.
          codes.insert(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(n[++i]) & 0x3Fu));
        }
      }
    }
  }
  EXPECT_TRUE(codes.count(0x101)) << "a macron a is among the names";
  // The fonts come from the manager itself; the fixture's font source would answer each key with
  // the same two-glyph font.
  for (const char* key : {"SmallRegular", "MediumSmallRegular", "MediumRegular", "ConstellationNames", "ArialGreekMed"})
    for (uint32_t code : codes)
      EXPECT_TRUE(fonts->getFont(key)->font().charDef(static_cast<int>(code))) << key << " " << code;
  OVFontManager::resetForTesting();
}

// The named-star developer routine writes a file this reader reads back.
TEST_F(LabelListTest, TheNamedStarWriterFileReadsBack) {
  OVNamedStarData::resetForTesting();
  OVDatabaseManager::resetForTesting();
  // A reference to the singleton's own array: replacing its contents is what gives the writer
  // these three stars instead of the catalogue's.
  auto& stars = OVNamedStarData::getObject().getArray();
  stars.clear();
  auto star = [](int hd, const char* ra, double dec, const char* name) {
    return ObjectRecord{{"hdnum", hd}, {"rastring", ra}, {"dec", dec}, {"displayname", name}};
  };
  stars = {star(48915, "6:45.15", -16.72, "Sirius"), star(8890, "2:31.81", 89.26, "Polaris"),
           star(1, "0:08.39", -29.09, "A name longer than 23 bytes")};
  const std::string folder = ovtest::makeTempDir("writer");
  ASSERT_TRUE(OVNamedStarData::getObject().convertPlistToDat(folder));
  OVNamedStarData::resetForTesting();
  OVDatabaseManager::resetForTesting();

  CGLSkyLabels list(folder + "/starnamesTemp.dat");
  EXPECT_TRUE(logLines().empty()) << logLines().front();
  // The order is that of the array, not sorted by name or number, and the long name comes back
  // uncut.
  EXPECT_EQ(names(list), (std::vector<std::string>{"Sirius", "Polaris", "A name longer than 23 bytes"}));
  ASSERT_EQ(list.getLabels().size(), 3u);
  // The writer is given hours and minutes as "6:45.15", which is (6 + 45.15 / 60) x 15 = 101.2875
  // degrees. Polaris and the negative declinations cover a position near the pole and the sign.
  const double expected[3][2] = {
      {(6 + 45.15 / 60) * 15, -16.72}, {(2 + 31.81 / 60) * 15, 89.26}, {8.39 / 60 * 15, -29.09}};
  for (size_t i = 0; i < 3; ++i) {
    double ra = 0, dec = 0;
    raDec(*list.getLabels()[i], ra, dec);
    EXPECT_NEAR(ra, expected[i][0], 1e-4) << i;
    EXPECT_NEAR(dec, expected[i][1], 1e-4) << i;
  }
  float r = 0, g = 0, b = 0;
  list.getLabels()[0]->getColor(r, g, b);  // 39100 = 0x0098BC
  EXPECT_EQ(std::vector<float>({r, g, b}), (std::vector<float>{0, 152.0f / 256, 188.0f / 256}));
  viewWithFOV(25);
  list.getLabels()[0]->drawAtPoint(nullptr, false, 0, 10, 40, 1, 0);
  EXPECT_FLOAT_EQ(font().getScale(), 1.0f) << "size factor 1";
}

// A list of the program's own fonts drawn on the GPU: the text of a centred
// label sits on its sky point.
TEST_F(LabelListTest, AProgramFontLabelIsDrawnOnItsSkyPoint) {
  OVFontManager::resetForTesting();
  ASSERT_NE(OVFontManager::getObject(true), nullptr);
  viewWithFOV(25);
  // RA 90 + 10 degrees lies left of the centre, Dec 10 degrees above it.
  const double ra = 90 * kRadiansPerDegree + 10 * kRadiansPerDegree, dec = 10 * kRadiansPerDegree;
  CGLSkyLabels list;
  list.setColor(1, 1, 1, 1);
  // The fixture's font has no "H", so these letters need one of the program's fonts. The anchor
  // falls about 12 points left of and 12 above the centre, near (19.9, 44.3), so a mirrored axis
  // would show.
  list.addLabelAt("HH", ra, dec);
  list.draw(m_Modelview, m_Projection);
  float sx = 0, sy = 0, depth = 0;
  double x = 0, y = 0, z = 0;
  list.getLabels()[0]->getWorldPosition(x, y, z);
  // Projects the label's position separately from the draw, giving the point around which the lit
  // pixels must be centred. Its y counts from the bottom while the box counts rows from the top,
  // hence kSize - sy below.
  projectToScreen(m_Modelview, m_Projection, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), sx,
                  sy, depth);
  ASSERT_GT(depth, 0);
  const labeltest::LitBox box = litBox();
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR((box.left + box.right + 1) / 2.0, sx, 2);
  EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, kSize - sy, 2);
  OVFontManager::resetForTesting();
}
