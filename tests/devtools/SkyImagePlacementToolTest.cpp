// The sky-image placement tool on fixture tables: the steps and what they
// write, the log's corner dump, targets without an entry, the step text, the
// three kinds of picture, reopening the panel, and a plate moving on the
// off-screen sky.

#include <algorithm>
#include <cmath>

#include "SkyImageToolFixture.h"
#include "gfx/CGLTexture3D.h"

namespace {

std::string text(const ov::Dict& entry, const char* key) {
  const ov::Value* v = ov::find(entry, key);
  return v ? v->toString() : "(none)";
}

// The corner of a quad (its vertex data: ll, ul, lr, ur, 8 floats each, the
// position first) against where the entry puts it on the sky sphere.
void expectCornerAt(const CGLTexture3D& quad, int vertex, const ov::Dict& entry, const char* corner) {
  double x = 0, y = 0, z = 0;
  CGLPlacedImages::getCornerInRectCoords(entry, corner, x, y, z);
  const float* v = quad.getSquareVertexData() + 8 * vertex;
  EXPECT_NEAR(v[0], x, 0.05) << corner;
  EXPECT_NEAR(v[1], y, 0.05) << corner;
  EXPECT_NEAR(v[2], z, 0.05) << corner;
}

using Tool = OVDSOSkyImagePlacementToolViewController;

}  // namespace

TEST_F(SkyImageToolTest, OpensOnTheAndromedaPlateAndSkewsItsCorners) {
  Tool& t = tool();
  EXPECT_EQ(t.imageClass(), 1);
  EXPECT_EQ(field("m_CollectionObjectLabel").text(), "andromeda");
  EXPECT_EQ(field("m_IncrementTextField").text(), "0.500");
  EXPECT_EQ(field("m_UL_RA_TextField").text(), "20.000");
  EXPECT_EQ(field("m_LL_Dec_TextField").text(), "35.000");
  EXPECT_EQ(t.lastAlert(), nullptr);

  // Skew: the upper corners +0.5 in RA and Dec, the lower ones -0.5, each
  // value written as text and each change printed with all four corners.
  logLines().clear();
  press("m_RotateSegmentItem", 0);
  const ov::Dict& entry = m_Art->getEntry("andromeda")->table;
  const struct {
    const char* key;
    const char* field;
    const char* value;
  } after[] = {{"ul_ra", "m_UL_RA_TextField", "20.500"}, {"ul_dec", "m_UL_Dec_TextField", "45.500"},
               {"ur_ra", "m_UR_RA_TextField", "5.500"},  {"ur_dec", "m_UR_Dec_TextField", "45.500"},
               {"lr_ra", "m_LR_RA_TextField", "4.500"},  {"lr_dec", "m_LR_Dec_TextField", "34.500"},
               {"ll_ra", "m_LL_RA_TextField", "19.500"}, {"ll_dec", "m_LL_Dec_TextField", "34.500"}};
  for (const auto& a : after) {
    EXPECT_EQ(text(entry, a.key), a.value) << a.key;
    EXPECT_EQ(field(a.field).text(), a.value) << a.field;
  }
  EXPECT_EQ(loggedCount("Corner data for: andromeda"), 8);
  EXPECT_EQ(loggedCount("<key>ll_dec</key>\n<real>"), 8) << "every dump holds the four corners";
  EXPECT_TRUE(logged("<key>ll_dec</key>\n<real>34.500</real>"));
  EXPECT_TRUE(logged("Set ul_ra: 20.50, ul_dec: 45.50"));
  EXPECT_TRUE(logged("Set lr_ra: 4.50, lr_dec: 34.50"));

  // The other segment takes it back.
  press("m_RotateSegmentItem", 1);
  EXPECT_EQ(text(entry, "ul_ra"), "20.000");
  EXPECT_EQ(text(entry, "lr_dec"), "35.000");
}

TEST_F(SkyImageToolTest, StepsWriteTheFieldsNumberPlusTheStepRoundedToThreeDecimals) {
  Tool& t = tool();
  // Kind 1 reads the key from the panel: lower case, no white space.
  field("m_CollectionObjectLabel").setText(" Ly ra\n");
  t.refresh();
  EXPECT_EQ(t.targetName(), "lyra");
  EXPECT_EQ(field("m_CollectionObjectLabel").text(), "lyra");
  const ov::Dict& entry = m_Art->getEntry("lyra")->table;
  EXPECT_EQ(text(entry, "ul_ra"), "12.3456") << "filling the fields changes no entry";
  EXPECT_EQ(field("m_UL_RA_TextField").text(), "12.346");

  // A value of 12.3456 after a step of 0 is the text 12.346.
  field("m_UL_RA_TextField").setText("12.3456");
  field("m_IncrementTextField").setText("0");
  press("m_UL_RASegmentItem", 0);
  EXPECT_EQ(text(entry, "ul_ra"), "12.346");
  EXPECT_EQ(field("m_UL_RA_TextField").text(), "12.346");
  EXPECT_EQ(text(entry, "ur_ra"), "277") << "one corner value only";

  // One value, both ways; the RA and Dec controls of a corner are apart.
  field("m_IncrementTextField").setText("0.25");
  press("m_LR_DecSegmentItem", 1);
  EXPECT_EQ(text(entry, "lr_dec"), "25.750");
  EXPECT_EQ(text(entry, "lr_ra"), "277");
  press("m_LR_RASegmentItem", 0);
  EXPECT_EQ(text(entry, "lr_ra"), "277.250");

  // Moves of all four corners.
  press("m_UpDownSegmentItem", 0);
  for (const char* key : {"ul_dec", "ur_dec"}) EXPECT_EQ(text(entry, key), "46.250") << key;
  EXPECT_EQ(text(entry, "ll_dec"), "26.250");
  EXPECT_EQ(text(entry, "lr_dec"), "26.000");
  press("m_LeftRightSegmentItem", 1);
  EXPECT_EQ(text(entry, "ll_ra"), "284.750");
  EXPECT_EQ(text(entry, "ul_ra"), "12.096");

  // A field that holds no number is left alone, and so is its corner.
  logLines().clear();
  field("m_UR_RA_TextField").setText("west");
  press("m_UR_RASegmentItem", 0);
  EXPECT_EQ(text(entry, "ur_ra"), "276.750");
  EXPECT_EQ(field("m_UR_RA_TextField").text(), "west");
  EXPECT_TRUE(logged("ur_ra holds no number"));

  // Typed values go in at once with Update, each rounded.
  field("m_UR_RA_TextField").setText("270.12345");
  field("m_LL_Dec_TextField").setText("-1");
  static_cast<ov::kit::Control*>(t.viewNamed("m_UpdateButton"))->sendActions(ov::kit::ControlEvent::TouchUpInside);
  EXPECT_EQ(text(entry, "ur_ra"), "270.123");
  EXPECT_EQ(text(entry, "ll_dec"), "-1.000");
}

TEST_F(SkyImageToolTest, TheDumpIsPropertyListTextInCornerOrder) {
  Tool& t = tool();
  const ov::Dict corners = {{"ll_dec", "4"}, {"ll_ra", 3.5},     {"lr_dec", "-2.000"}, {"lr_ra", 7},
                            {"ul_dec", 1},   {"ul_ra", "0.125"}, {"ur_dec", 8},        {"ur_ra", 9}};
  const std::string expected =
      "\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95 Corner data for: andromeda\n"
      "<key>ul_ra</key>\n<real>0.125</real>\n<key>ul_dec</key>\n<real>1</real>\n"
      "<key>ur_ra</key>\n<real>9</real>\n<key>ur_dec</key>\n<real>8</real>\n"
      "<key>lr_ra</key>\n<real>7</real>\n<key>lr_dec</key>\n<real>-2.000</real>\n"
      "<key>ll_ra</key>\n<real>3.5</real>\n<key>ll_dec</key>\n<real>4</real>\n\n\n\n";
  logLines().clear();
  EXPECT_EQ(t.dumpCorners(corners), expected);
  EXPECT_TRUE(logged(expected));
  // The Dump button prints the current entry.
  logLines().clear();
  static_cast<ov::kit::Control*>(t.viewNamed("m_DumpButton"))->sendActions(ov::kit::ControlEvent::TouchUpInside);
  EXPECT_TRUE(logged("<key>ur_ra</key>\n<real>5</real>\n"));
}

TEST_F(SkyImageToolTest, ATargetWithoutAnEntryAnswersObjectNotFoundAndStepsWriteNothing) {
  // Only M42 and M43 of the fixture catalogue have sky images; the
  // miscellaneous table holds "testimage" only.
  const struct {
    int kind;
    const char* name;   // the panel's name field (kind 1), number (kind 2) or key (kind 3)
    const char* title;  // the alert's (none: not checked)
  } cases[] = {
      {1, "nowhere", "nowhere"}, {1, "", nullptr}, {2, "31", "M31"}, {2, "M13", "M0"}, {3, "nothing", "nothing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
    m_Tool.reset();
    Tool& t = tool();
    t.setImageClass(c.kind);
    if (c.kind == 1) field("m_CollectionObjectLabel").setText(c.name);
    if (c.kind == 2) field("m_ObjectNumberField").setText(c.name);
    if (c.kind == 3) t.setTargetName(c.name);
    logLines().clear();
    t.refresh();
    ASSERT_NE(t.lastAlert(), nullptr);
    EXPECT_NE(tooltest::findLabel(*t.lastAlert(), "Object not found."), nullptr);
    if (c.title) {
      EXPECT_NE(tooltest::findLabel(*t.lastAlert(), c.title), nullptr);
    }
    EXPECT_TRUE(logged("initTextFields!"));
    press("m_LeftRightSegmentItem", 0);
    EXPECT_EQ(loggedCount("Corner data for"), 0);
  }
  // Nothing was written anywhere.
  EXPECT_EQ(text(m_Art->getEntry("andromeda")->table, "ul_ra"), "20");
  EXPECT_EQ(text(m_Misc->getEntry("testimage")->table, "ul_ra"), "101");
}

TEST_F(SkyImageToolTest, TheStepIsAFiniteNumberTextElseZero) {
  Tool& t = tool();
  const struct {
    const char* text;
    double step;
  } cases[] = {{"0.25", 0.25}, {" -1.5 ", -1.5}, {"+2", 2}, {"1e-3", 0.001}, {"nan", 0}, {"NaN", 0}, {"inf", 0},
               {"-inf", 0},    {"1e999", 0},     {"", 0},   {"abc", 0},      {"2x", 0},  {"1,5", 0}};
  for (const auto& c : cases) {
    field("m_IncrementTextField").setText(c.text);
    EXPECT_DOUBLE_EQ(t.increment(), c.step) << '"' << c.text << '"';
  }
  // A step of "nan" moves nothing but writes the values back as text.
  field("m_IncrementTextField").setText("nan");
  press("m_LeftRightSegmentItem", 0);
  const ov::Dict& entry = m_Art->getEntry("andromeda")->table;
  EXPECT_EQ(text(entry, "ul_ra"), "20.000");
  EXPECT_EQ(text(entry, "ur_ra"), "5.000");
  EXPECT_EQ(field("m_UL_RA_TextField").text(), "20.000");
}

TEST_F(SkyImageToolTest, DeepSkyAndPlacedSkyImagesAreRePlacedAtOnce) {
  // Kind 2: the Messier object of the number field.
  Tool& t = tool();
  t.setImageClass(2);
  field("m_ObjectNumberField").setText("42");
  t.refresh();
  EXPECT_EQ(t.lastAlert(), nullptr);
  EXPECT_EQ(field("m_CollectionObjectLabel").text(), "M42");
  EXPECT_EQ(static_cast<ov::kit::Label*>(t.viewNamed("m_CollectionNameLabel"))->text(), "Messier");
  EXPECT_EQ(field("m_IncrementTextField").text(), "0.010");
  CGLDSOCollection::SkyImage* image = collection("Messier").getSkyImageWithID(42);
  ASSERT_TRUE(image && image->realImage && image->enhancedImage);
  const double llRA = ov::find(image->dict, "ll_ra")->toDouble();
  char expected[32];
  std::snprintf(expected, sizeof expected, "%0.3f", llRA);
  EXPECT_EQ(field("m_LL_RA_TextField").text(), expected);

  field("m_IncrementTextField").setText("1");
  press("m_LeftRightSegmentItem", 0);
  std::snprintf(expected, sizeof expected, "%0.3f", llRA + 1);
  EXPECT_EQ(text(image->dict, "ll_ra"), expected);
  for (CGLTexture3D* picture : {image->realImage.get(), image->enhancedImage.get()}) {
    expectCornerAt(*picture, 0, image->dict, "ll");
    expectCornerAt(*picture, 3, image->dict, "ur");
  }

  // Kind 3: a placed sky image by its key.
  t.setImageClass(3);
  t.setTargetName("testimage");
  t.refresh();
  EXPECT_EQ(field("m_CollectionObjectLabel").text(), "testimage");
  EXPECT_EQ(field("m_UL_Dec_TextField").text(), "11.000");
  field("m_IncrementTextField").setText("2");
  press("m_UL_DecSegmentItem", 0);
  const CGLPlacedImages::Entry* entry = m_Misc->getEntry("testimage");
  EXPECT_EQ(text(entry->table, "ul_dec"), "13.000");
  ASSERT_TRUE(entry->image);
  expectCornerAt(*entry->image, 1, entry->table, "ul");
  expectCornerAt(*entry->image, 0, entry->table, "ll");
}

TEST_F(SkyImageToolTest, TheProgramsToolIsOnePanelThatKeepsWhatWasTyped) {
  // The program's tool works on the layers' own tables (none in this bundle).
  Tool& first = Tool::show();
  ov::kit::View& root = *ov::kit::Screen::main().rootView();
  const auto panel = first.view();
  EXPECT_EQ(panel->frame(), (ov::kit::Rect{Tool::kOriginX, Tool::kOriginY, Tool::kWidth, Tool::kHeight}));
  EXPECT_EQ(panel->superview(), &root);
  auto* step = static_cast<ov::kit::TextField*>(first.viewNamed("m_IncrementTextField"));
  auto* ulRA = static_cast<ov::kit::TextField*>(first.viewNamed("m_UL_RA_TextField"));
  step->setText("7.5");
  ulRA->setText("123.4");

  first.exit();
  EXPECT_EQ(panel->superview(), nullptr);
  panel->setHidden(true);
  for (int i = 0; i < 2; ++i) {
    Tool& again = Tool::show();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.view(), panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(std::count(root.subviews().begin(), root.subviews().end(), panel), 1);
    EXPECT_EQ(root.subviews().back(), panel);
    EXPECT_EQ(step->text(), "7.5");
    EXPECT_EQ(ulRA->text(), "123.4");
  }
}

TEST_F(SkyImageToolTest, APlateMovesOnTheSkyWithItsCorners) {
  // The plate "testplate" is 4 degrees square around RA 0, Dec 0; the view
  // looks at that point with 20 degrees from top to bottom (3.2 pixels a
  // degree at the centre), east on the left.
  m_Art->setImageIntensity("testplate", 1.0);
  m_Art->getEntry("testplate")->image->setMaxIntensity(1.0);
  Visual& visual = aim({0, 0}, 20);
  struct Box {
    int left = kSize, right = -1, top = kSize, bottom = -1;
  };
  auto drawPlate = [&] {
    clearTo(0, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    m_Art->draw(&visual);
    Box box;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (pixelAt(x, y)[0] > 128) {
          box.left = std::min(box.left, x), box.right = std::max(box.right, x);
          box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
  };
  const Box before = drawPlate();
  ASSERT_GT(before.right - before.left, 8);
  EXPECT_NEAR((before.left + before.right) / 2.0, 31.5, 1);

  Tool& t = tool();
  field("m_CollectionObjectLabel").setText("testplate");
  t.refresh();
  field("m_IncrementTextField").setText("1");
  press("m_LeftRightSegmentItem", 0);
  const Box east = drawPlate();
  EXPECT_NEAR(east.left, before.left - 3.2, 1);
  EXPECT_NEAR(east.right, before.right - 3.2, 1);
  EXPECT_EQ(east.top, before.top);
  EXPECT_EQ(east.bottom, before.bottom);

  press("m_UpDownSegmentItem", 0);
  const Box north = drawPlate();
  EXPECT_NEAR(north.top, before.top - 3.2, 1);
  EXPECT_EQ(north.left, east.left);
}
