/*
 * Checks the OVUtilsUI helpers for frames, fades, labels, colours, touch rules and help page URLs,
 * one behaviour to a test. Placement cases first call landscape() or portrait(), because their
 * expected numbers depend on the screen size. Animated cases step time with advance() and read the
 * presented frame or alpha, which lags behind the value already set on the view.
 */
#include <string>
#include <vector>

#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

namespace {
// Device and interface get the same width and height, so helpers that ask either one see the same
// screen.
void landscape(float w = 1024, float h = 768) {
  ov::Device::setScreen(w, h, 2);
  setScreenSize(2, w, h);
}
void portrait(float w = 768, float h = 1024) {
  ov::Device::setScreen(w, h, 2);
  setScreenSize(1, w, h);
}
}  // namespace

TEST_F(InterfaceTest, FrameDictionariesRoundTripAtSinglePrecisionAndKeepOtherKeys) {
  ov::Dict d{{"title", "Help"}};
  // The comparison below is exact, so the dictionary must keep full float precision: 10000001 is
  // below 2^24 and fits a float, but six printed digits would lose its last 1.
  const Rect r{0.1f, 1e7f + 1, 320.5f, 1.0f / 3};
  OVUtilsUI::rectToDict(r, d);
  EXPECT_EQ(OVUtilsUI::rectFromDict(d), r);
  EXPECT_EQ(ov::getString(d, "title"), "Help");
  EXPECT_EQ(OVUtilsUI::pointFromDict(ov::Dict{{"originY", 4}}), (Point{0, 4})) << "a missing key reads 0";
  // Only the origin is overwritten; the width stored by rectToDict must still be 320.5 afterwards.
  OVUtilsUI::pointToDict({7, 8}, d);
  EXPECT_EQ(OVUtilsUI::pointFromDict(d), (Point{7, 8}));
  EXPECT_EQ(OVUtilsUI::rectFromDict(d).width, 320.5f);
}

TEST_F(InterfaceTest, OrientatedPositionsKeepTheDistanceToTheNearestEdges) {
  struct Case {
    bool land;
    Point origin;
    Point landscape, portrait;
  };
  // Distances run from the far edge to the frame's origin, and its size of 100 plays no part: 700
  // lies 324 from the right of 1024, so portrait x is 768 - 324 = 444. In the fourth row 512 is
  // exactly half of 1024, and both coordinates stay, although y 600 is in the lower half.
  const Case cases[] = {
      {true, {700, 50}, {700, 50}, {444, 50}},      // top right
      {true, {100, 600}, {100, 600}, {100, 856}},   // bottom left: 1024 - (768 - 600)
      {true, {900, 700}, {900, 700}, {644, 956}},   // bottom right
      {true, {512, 600}, {512, 600}, {512, 600}},   // on the middle line: top left
      {false, {600, 900}, {856, 644}, {600, 900}},  // portrait, bottom right: 1024 - (768 - 600), 768 - (1024 - 900)
  };
  for (const Case& c : cases) {
    c.land ? landscape() : portrait();
    // No case expects -1, so a position the helper failed to write would show.
    Point l{-1, -1}, p{-1, -1};
    OVUtilsUI::generateOrientatedPositions({c.origin.x, c.origin.y, 100, 100}, l, p);
    EXPECT_EQ(l, c.landscape) << c.origin.x << "," << c.origin.y;
    EXPECT_EQ(p, c.portrait) << c.origin.x << "," << c.origin.y;
  }
}

TEST_F(InterfaceTest, ADialogLeftOutsideTheRotatedScreenComesBackHalfShowing) {
  auto dialog = View::make(Rect{900, 100, 320, 480});
  portrait();
  // The frame takes its final place at once, 768 - 320 / 2 = 608, while the presented frame
  // travels there from 900.
  OVUtilsUI::placeDialogAfterRotation(*dialog, 3.0);
  EXPECT_EQ(dialog->frame(), (Rect{768 - 160, 100, 320, 480}));
  advance(0.3);
  EXPECT_LT(dialog->presentedFrame().x, 900);
  EXPECT_GT(dialog->presentedFrame().x, 608);
  advance(0.25);
  EXPECT_EQ(dialog->presentedFrame().x, 608) << "0.5 s whatever the argument";
  landscape();
  dialog->setFrame({10, 800, 320, 480});
  OVUtilsUI::placeDialogAfterRotation(*dialog, 0);
  EXPECT_EQ(dialog->frame().y, 768 - 240);
  // With 700 below the screen height of 768, a strip of 68 points still shows, so the dialog is
  // left alone.
  dialog->setFrame({10, 700, 320, 480});
  OVUtilsUI::placeDialogAfterRotation(*dialog, 0);
  EXPECT_EQ(dialog->frame().y, 700) << "still on the screen";
}

TEST_F(InterfaceTest, FramesRelativeToAParent) {
  const Rect parent{500, 500, 300, 200};
  const Size child{100, 50};
  // Results are in the parent's own coordinates, so its origin of 500, 500 drops out: 300 - 100 =
  // 200 and 200 - 50 = 150.
  EXPECT_EQ(OVUtilsUI::frameRelativeToFrame(parent, child, 3), (Rect{200, 150, 100, 50}));
  // Mode 2 keeps the right edge and centres vertically: (200 - 50) / 2 = 75.
  EXPECT_EQ(OVUtilsUI::frameRelativeToFrame(parent, child, 2), (Rect{200, 75, 100, 50}));
  EXPECT_EQ(OVUtilsUI::frameRelativeToFrame(parent, child, 1), (Rect{0, 150, 100, 50}));
  EXPECT_EQ(OVUtilsUI::frameRelativeToFrame(parent, child, 0), (Rect{0, 0, 100, 50}));
  // An unknown mode falls back to the top left corner, like 0.
  EXPECT_EQ(OVUtilsUI::frameRelativeToFrame(parent, child, 9), (Rect{0, 0, 100, 50}));
}

TEST_F(InterfaceTest, SecondFromTheTopGoesBelowTheTwoTopmost) {
  auto parent = View::make();
  auto first = View::make();
  OVUtilsUI::addSubviewSecondFromTheTop(*parent, first);
  EXPECT_EQ(parent->subviews().back(), first);
  for (int i = 0; i < 2; ++i) parent->addSubview(View::make());
  auto child = View::make();
  // Three views are present, so the child goes in at index 3 - 2 = 1, with two above it.
  OVUtilsUI::addSubviewSecondFromTheTop(*parent, child);
  EXPECT_EQ(parent->subviews()[1], child);
  EXPECT_EQ(parent->subviews().size(), 4u);
}

TEST_F(InterfaceTest, FadesAndTheirEndings) {
  auto host = View::make();
  auto v = View::make(Rect{0, 0, 10, 10});
  host->addSubview(v);
  v->setHidden(true);
  OVUtilsUI::fadeIntoView(*v, 0.3);
  EXPECT_FALSE(v->isHidden());
  EXPECT_EQ(v->presentedAlpha(), 0);
  advance(0.35);
  EXPECT_EQ(v->presentedAlpha(), 1);
  OVUtilsUI::fadeOutOfView(*v, 0.3, false);
  advance(0.35);
  EXPECT_EQ(v->superview(), host.get()) << "kept";
  OVUtilsUI::fadeOutOfView(*v, 0.3, true);
  advance(0.1);
  // The removal asked for by the fade-out must survive its replacement, while the alpha ends at
  // the new target of 0.5.
  OVUtilsUI::fadeView(*v, 0.5f, 0.2f, 7);  // interrupts: the view still leaves
  advance(0.3);
  EXPECT_EQ(v->superview(), nullptr);
  EXPECT_EQ(v->presentedAlpha(), 0.5f);
}

TEST_F(InterfaceTest, ThemedLabelsAndLineHeights) {
  auto label = OVUtilsUI::createLabel({0, 0, 100, 20}, std::nullopt, 14, 10, TextAlignment::Right, std::nullopt, true);
  EXPECT_TRUE(label->text().empty());
  EXPECT_TRUE(label->font().bold);
  EXPECT_EQ(label->font().size, 14);
  EXPECT_EQ(label->textColor(), OVThemeManager::toKit(*OVPrefs::getObject().getColor(10)));
  EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
  EXPECT_EQ(label->minimumScaleFactor(), 0.5f);
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_TRUE(label->isUserInteractionEnabled());
  auto named = OVUtilsUI::createLabel({}, "Vega", 12, 10, TextAlignment::Left, "HelveticaNeue", true);
  EXPECT_EQ(named->font().name, "HelveticaNeue");
  EXPECT_EQ(named->text(), "Vega");
  const Font f = Font::named("HelveticaNeue", 17);
  // One is taken off before the fraction is dropped, so a line height of 20.6 would give 19.
  EXPECT_EQ(OVUtilsUI::fontLineHeight(f), static_cast<float>(static_cast<int>(f.lineHeight() - 1)));
}

TEST_F(InterfaceTest, EnhancedColoursCapAtOne) {
  // Alpha is scaled with the colours: 0.8 * 1.5 = 1.2, which is capped at 1.
  const OVColor c = OVUtilsUI::enhanceColor(OVColor::rgba(0.6f, 0.4f, 0.2f, 0.8f), 1.5f);
  EXPECT_FLOAT_EQ(c.red, 0.9f);
  EXPECT_FLOAT_EQ(c.green, 0.6f);
  EXPECT_FLOAT_EQ(c.blue, 0.3f);
  EXPECT_FLOAT_EQ(c.alpha, 1.0f);
}

TEST_F(InterfaceTest, TouchMovesTheSkyUnlessCompassAimingWithoutTheMagnifier) {
  for (bool f92 : {false, true})
    for (bool f85 : {false, true}) {
      f92 ? prefs().turnOn(OVPrefFlag::CompassAiming) : prefs().turnOff(OVPrefFlag::CompassAiming);
      f85 ? prefs().turnOn(OVPrefFlag::Magnifier) : prefs().turnOff(OVPrefFlag::Magnifier);
      // Of the four combinations, only compass aiming on with the magnifier off refuses movement.
      EXPECT_EQ(OVUtilsUI::canWeMove(), !f92 || f85) << f92 << f85;
    }
}

TEST_F(InterfaceTest, TheRenderSizeIsTheCurrentSurfacesDrawable) {
  int w = -1, h = -1;
  {
    auto surface = ov::GLSurface::createHeadless(40, 30);
    ASSERT_TRUE(surface);
    OVUtilsUI::getGLRenderbuffSize(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
  }
  // The surface went out of scope with the block, so the size must be reset to 0 rather than keep
  // 40 by 30.
  OVUtilsUI::getGLRenderbuffSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(InterfaceTest, StandaloneHelpPagesArePostedAsEncodedFileURLs) {
  std::vector<ov::Dict> posted;
  // Declared after posted and so destroyed before it, since the callback holds that vector by
  // reference.
  ov::ObserverToken token;
  token.observe({OVNotificationName::showStandaloneHelpURL},
                [&](const ov::Notification& n) { posted.push_back(n.info()); });
  // The page need not exist: the notification is still posted, and before the call returns.
  OVUtilsUI::showStandaloneHelpPageFile(nullptr, "no such page.html", "About", {10, 20, 300, 400});
  ASSERT_EQ(posted.size(), 1u);
  const std::string url = *ov::getString(posted[0], "URL");
  EXPECT_EQ(url.rfind("file://", 0), 0u);
  EXPECT_NE(url.find("no%20such%20page.html"), std::string::npos) << url;
  EXPECT_EQ(ov::getString(posted[0], "title"), "About");
  EXPECT_EQ(OVUtilsUI::rectFromDict(posted[0]), (Rect{10, 20, 300, 400}));
  // Slash and question mark may stand in a fragment and are kept; the percent sign and hash are
  // escaped, and é becomes its two UTF-8 bytes.
  EXPECT_EQ(OVUtilsUI::percentEncodeFragment("a b%/é?#"), "a%20b%25/%C3%A9?%23");
}
