/*
 * Drives the alert boxes from their layout to the pixels they leave on the screen.
 * RNBlurModalView::initWithTitle only builds a layer with its box, while the OVError calls also
 * show it, after a short delay and with an animation. The tests therefore step virtual time with
 * advance() before they look at the root view, and tap buttons through the screen's pointer path.
 * Answers reach the caller as button titles through a callback. The drawing tests render into a
 * bitmap or a headless GL surface and read single pixels back.
 */
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "core/FlatPillButton.h"
#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/RNBlurView.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

namespace {

// Counts only direct children that are modal layers; the cast gives null for a backdrop or other
// view, which adds 0.
int layersIn(const View& host) {
  int n = 0;
  for (auto& v : host.subviews()) n += dynamic_cast<RNBlurModalView*>(v.get()) != nullptr;
  return n;
}

// The box holds its title at index 0 and its message at index 1. The cast is unchecked, so the
// index must be that of a label.
const Label& label(const View& box, int i) { return static_cast<const Label&>(*box.subviews()[i]); }

}  // namespace

TEST_F(InterfaceTest, TheBoxStacksTitleAndMessageAndCentresOnTheScreen) {
  auto layer = RNBlurModalView::initWithTitle("Orvane", "Something went wrong while starting.");
  const View& box = *layer->contentView();
  const Label& title = label(box, 0);
  const Label& message = label(box, 1);
  // A margin of 10 on both sides leaves 280 - 20 = 260 for the texts. Downwards the box is 10,
  // title, 10, message, 10, so its height follows from the measured texts.
  EXPECT_EQ(box.width(), 280);
  EXPECT_EQ(title.frame().x, 10);
  EXPECT_EQ(title.width(), 260);
  EXPECT_EQ(title.top(), 10);
  EXPECT_GT(title.height(), 15);
  EXPECT_EQ(title.font().name, "HelveticaNeue-Bold");
  EXPECT_EQ(message.top(), title.bottom() + 10);
  EXPECT_EQ(message.numberOfLines(), 0);
  EXPECT_EQ(box.height(), message.bottom() + 10);
  EXPECT_EQ(layer->frame(), (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(box.center(), (Point{512, 384}));
  // The button is a child of the layer, not of the box: centred on the corner, only a quarter of
  // it lies over the box.
  EXPECT_EQ(layer->dismissButton()->center(), box.origin()) << "close button on the top-left corner";
  EXPECT_EQ(layer->dismissButton()->superview(), layer.get());
  EXPECT_EQ(title.textColor(), OVThemeManager::getObject().getColorForTheme(50));
  EXPECT_EQ(message.textColor(), OVThemeManager::getObject().getColorForTheme(22));
  // An empty message is a line of no height.
  auto bare = RNBlurModalView::initWithTitle("Orvane", "");
  EXPECT_EQ(label(*bare->contentView(), 1).height(), 0);
}

TEST_F(InterfaceTest, PillButtonsReplaceTheCloseButtonAndGrowTheBox) {
  const float plain = RNBlurModalView::initWithTitle("T", "M")->contentView()->height();
  struct Case {
    std::string b1, b2;
    std::vector<float> xs;
  };
  // A single pill of 120 is centred at (280 - 120) / 2 = 80, whichever title is given. Two leave
  // margins of 15 and a gap of 10: 15 + 120 + 10 = 145, and 145 + 120 = 265. The 40 points of
  // extra height are the pill's 30 and 10 below it.
  for (const Case& c : {Case{"OK", "", {80}}, Case{"", "Cancel", {80}}, Case{"Yes", "No", {15, 145}}}) {
    auto layer = RNBlurModalView::initWithTitle("T", "M", c.b1, c.b2);
    const View& box = *layer->contentView();
    EXPECT_EQ(layer->dismissButton()->superview(), nullptr) << c.b1 << c.b2;
    EXPECT_EQ(box.height(), plain + 40);
    std::vector<float> xs;
    // An empty title makes no button, so one of the two pointers is null in the first two cases.
    for (auto* b : {layer->button1().get(), layer->button2().get()})
      if (b) {
        xs.push_back(b->frame().x);
        EXPECT_EQ(b->frame().y, plain);
        EXPECT_EQ(b->size(), (Size{120, 30}));
        EXPECT_EQ(b->titleColor(StateNormal), OVThemeManager::toKit(*OVPrefs::getObject().getColor(3)));
      }
    EXPECT_EQ(xs, c.xs) << c.b1 << c.b2;
  }
}

TEST_F(InterfaceTest, AnAlertPopsInTakesEveryTouchAndLeavesThroughItsCloseButton) {
  auto layer = OVError::alert(std::nullopt, "No OpenGL ES 3.0 context.", "OK");
  EXPECT_EQ(label(*layer->contentView(), 0).text(), getAppName());
  EXPECT_EQ(layersIn(root()), 0) << "shown a moment later";
  advance(0.13);
  EXPECT_EQ(layersIn(root()), 1);
  // The layer is in the root view from early on, but counts as visible only once it has grown to
  // full scale: not yet at 0.13 s, but at 0.13 + 0.21 = 0.34 s.
  EXPECT_FALSE(layer->isVisible());
  EXPECT_LT(layer->presentedScale(), 1);
  advance(0.21);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->presentedScale(), 1);
  EXPECT_EQ(layer->presentedAlpha(), 1);
  // The sky gets nothing while the alert is up.
  auto& screen = Screen::main();
  // handlePointer tells whether the interface took the event. (5, 5) is far from the box, so true
  // here means that the layer covers the whole screen; the same touch gives false once the alert
  // has gone.
  EXPECT_TRUE(screen.handlePointer(Screen::PointerKind::Down, 5, 5));
  screen.handlePointer(Screen::PointerKind::Up, 5, 5);
  EXPECT_TRUE(tap(*layer->dismissButton()));
  advance(0.25);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(layersIn(root()), 0);
  EXPECT_FALSE(screen.handlePointer(Screen::PointerKind::Down, 5, 5));
  screen.handlePointer(Screen::PointerKind::Up, 5, 5);
}

TEST_F(InterfaceTest, ShowingTwiceLeavesOneLayerAndHidingAHiddenOneDoesNothing) {
  std::vector<std::string> heard;
  auto layer = RNBlurModalView::initWithTitle("T", "M");
  // Hiding before any showing must leave the layer usable, as it is shown right afterwards.
  layer->hide();
  layer->showWithDuration(0.2, 0, 0, [&](const std::string& s) { heard.push_back(s); });
  // This second call comes while the first showing is still under way, the one further down when
  // the layer is fully up; neither may add the layer to the root view again.
  layer->show();
  advance(0.5);
  EXPECT_EQ(layersIn(root()), 1);
  EXPECT_TRUE(layer->isVisible());
  layer->show();
  advance(0.5);
  EXPECT_EQ(layersIn(root()), 1);
}

TEST_F(InterfaceTest, CustomAlertsShowTheTextsOfEachCall) {
  auto first = OVError::alertCustom(nullptr, "Sky data", "Downloading the cloud map.", "OK");
  advance(0.5);
  EXPECT_EQ(label(*first->contentView(), 1).text(), "Downloading the cloud map.");
  first->hide();
  advance(0.5);
  // Only the message differs from the first call, so a kept box chosen by its title alone would
  // show the old text.
  auto second = OVError::alertCustom(nullptr, "Sky data", "The solar image is up to date.", "OK");
  advance(0.5);
  EXPECT_EQ(label(*second->contentView(), 1).text(), "The solar image is up to date.");
  EXPECT_TRUE(second->isVisible());
  // The same texts again reuse the kept box.
  second->hide();
  advance(0.5);
  // The pointers are compared, so equal means the very same box and not merely one with the same
  // texts.
  EXPECT_EQ(OVError::alertCustom(nullptr, "Sky data", "The solar image is up to date.", "OK"), second);
}

TEST_F(InterfaceTest, TheRestartPromptTogglesAndQuitsOnlyOnYes) {
  std::vector<std::string> posted;
  ov::ObserverToken token;
  token.observe({OVNotificationName::dismissPopover, OVNotificationName::quitApp},
                [&](const ov::Notification& n) { posted.emplace_back(n.name); });
  const bool before = prefs().userSettings().isOn(OVPrefFlag::TranslucentMenus);

  auto no = OVError::alertWithRestart(OVPrefFlag::TranslucentMenus);
  // dismissPopover goes out within the call itself, before any time has passed and the prompt has
  // appeared.
  EXPECT_EQ(posted, std::vector<std::string>{"dismissPopover"});
  advance(0.5);
  ASSERT_TRUE(no->button2());
  EXPECT_EQ(no->button2()->currentTitle(), "No");
  EXPECT_TRUE(tap(*no->button2()));
  advance(0.5);
  EXPECT_EQ(prefs().userSettings().isOn(OVPrefFlag::TranslucentMenus), before);
  EXPECT_EQ(posted.size(), 1u);

  auto yes = OVError::alertWithRestart(OVPrefFlag::TranslucentMenus);
  advance(0.5);
  EXPECT_TRUE(tap(*yes->button1()));
  // Both entries are dismissPopover, one from each prompt. quitApp comes third, after the closing
  // animation has run.
  EXPECT_EQ(posted.size(), 2u) << "only when the box is gone";
  advance(0.5);
  EXPECT_NE(prefs().userSettings().isOn(OVPrefFlag::TranslucentMenus), before);
  EXPECT_EQ(posted.back(), "quitApp");
}

TEST_F(InterfaceTest, TwoButtonQuestionsHearDidShowThenTheButtonTitle) {
  std::vector<std::string> heard;
  auto layer =
      OVError::alertTwoButtons(nullptr, "Orvane", "Go ahead?", [&](const std::string& s) { heard.push_back(s); });
  advance(0.5);
  tap(*layer->button1());
  advance(0.5);
  // The callback hears more than answers: didShow arrives through it too, so a caller has to
  // compare the text and not take the first call as the user's choice.
  EXPECT_EQ(heard, (std::vector<std::string>{"didShow", "Yes"}));
}

TEST_F(InterfaceTest, PillsFillOnlyWhileHighlighted) {
  auto pill = std::make_shared<FlatPillButton>(Rect{0, 0, 120, 30});
  pill->setTitleColor(Color::rgba(1, 0, 0));
  // Draws the pill afresh and returns red and alpha at (10, 15), then alpha at (0, 15) on the left
  // edge. At scale 1 a point is a pixel.
  auto centreOf = [&] {
    auto bmp = Bitmap::draw({120, 30}, 1, [&](cairo_t* cr) { pill->renderContent(cr); });
    ov::Image img = bmp->toImage();
    return std::vector<int>{img.pixel(10, 15)[0], img.pixel(10, 15)[3], img.pixel(0, 15)[3]};
  };
  // Point (10, 15) is inside the outline and free of the title; (1, 15) is outside the outline.
  EXPECT_EQ(centreOf()[1], 0) << "normal: outline only";
  pill->setHighlighted(true);
  EXPECT_EQ(centreOf()[0], 255);
  EXPECT_EQ(centreOf()[1], 255) << "highlighted: filled in the title colour";
  // The fill takes the title colour, here red, so the title turns white or it would vanish in the
  // fill.
  EXPECT_EQ(pill->currentTitleColor(), Color::white(1));
  pill->setHighlighted(false);
  pill->setSelected(true);
  EXPECT_EQ(centreOf()[1], 0) << "selected: outline only";
  EXPECT_EQ(centreOf()[2], 0);
}

TEST_F(InterfaceTest, ARotationPutsABackdropUnderTheLayerAndRecentresTheBox) {
  auto layer = OVError::alert(std::string("T"), "M", "OK");
  advance(0.5);
  // The root view gets its new size before the notification goes out; the centre expected below,
  // (384, 512), is half of 768 x 1024.
  root().setFrame({0, 0, 768, 1024});
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  advance(0.35);
  ASSERT_TRUE(layer->blurView());
  const auto& subs = root().subviews();
  ASSERT_GE(subs.size(), 2u);
  // Later subviews lie on top, so the backdrop must come directly before the layer, which stays
  // last.
  EXPECT_EQ(subs[subs.size() - 2], layer->blurView());
  EXPECT_EQ(subs.back(), layer);
  EXPECT_EQ(layer->contentView()->center(), (Point{384, 512}));
  EXPECT_EQ(layer->dismissButton()->center(), layer->contentView()->origin());
  layer->hide();
  advance(0.5);
  EXPECT_TRUE(root().subviews().empty()) << "backdrop and layer both gone";
}

// The whole road: an alert over a cleared sky, composited off-screen.
TEST_F(InterfaceTest, AnAlertOverTheSkyShowsWhereItsFrameSays) {
  auto surface = ov::GLSurface::createHeadless(480, 320);
  if (!surface) GTEST_SKIP() << "no EGL surface";
  auto layer = OVError::alert(std::string("Orvane"), "The sky could not be drawn.", "OK");
  advance(0.5);
  surface->makeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
  glViewport(0, 0, 480, 320);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  auto& screen = Screen::main();
  screen.composite(surface->framebuffer(), 480, 320, 1.0f);
  ov::Image picture = surface->readPixels();
  // The screen outlives the local surface, so its graphics are released while the surface's
  // context is still current, and after the pixels have been read.
  screen.releaseGraphics();

  const View& box = *layer->contentView();
  // The corners are read after compositing, when the screen has taken the size of the surface: the
  // box starts at (480 - 280) / 2 = 100, where the fixture's width of 1024 would give 372.
  const Point tl = box.convertToWindow({0, 0});
  const Point br = box.convertToWindow({box.width(), box.height()});
  EXPECT_EQ(box.width(), 280);
  EXPECT_NEAR(tl.x, (480 - 280) / 2.0, 0.5);
  auto px = [&](float x, float y) { return picture.pixel(static_cast<int>(x), static_cast<int>(y)); };
  // Inside: white 0.1 at alpha 0.7 over the blue sky.
  const uint8_t* inside = px(tl.x + 6, (tl.y + br.y) / 2);
  // Red is 0.1 * 0.7 * 255, about 18. Blue has the same share plus the 0.3 of the sky that shines
  // through, 0.3 * 255, about 77.
  EXPECT_NEAR(inside[0], 18, 4);
  EXPECT_NEAR(inside[2], 18 + 77, 6);
  // Outside the box the sky shows untouched on every side.
  for (Point p : {Point{tl.x - 4, (tl.y + br.y) / 2}, Point{br.x + 4, (tl.y + br.y) / 2},
                  Point{(tl.x + br.x) / 2, tl.y - 4}, Point{(tl.x + br.x) / 2, br.y + 4}}) {
    const uint8_t* sky = px(p.x, p.y);
    EXPECT_EQ(sky[0], 0);
    EXPECT_EQ(sky[2], 255);
  }
  // The border in theme colour 23 runs along the edge.
  const uint8_t* edge = px((tl.x + br.x) / 2, br.y - 1);
  const Color c23 = OVThemeManager::getObject().getColorForTheme(23);
  // Red is the channel to check because the sky has none: what remains is the border's red times
  // its alpha. Box fill showing through could add at most 18, within the tolerance of 30.
  EXPECT_NEAR(edge[0], c23.red * 255 * c23.alpha, 30);
  // Some of the title's white-blue text is drawn in its line.
  const Label& title = label(box, 0);
  const Point t0 = title.convertToWindow({0, 0});
  // Counts pixels with green above 150. The sky has no green and the box fill only about 18, so
  // the lettering alone can reach that.
  int bright = 0;
  for (int x = static_cast<int>(t0.x); x < static_cast<int>(t0.x + title.width()); ++x)
    for (int y = static_cast<int>(t0.y); y < static_cast<int>(t0.y + title.height()); ++y) bright += px(x, y)[1] > 150;
  EXPECT_GT(bright, 30);
}

TEST_F(InterfaceTest, TheCloseButtonImageIsADarkDiscWithACrossInColour23) {
  auto image = RNCloseButton::closeButtonImage();
  EXPECT_EQ(image, RNCloseButton::closeButtonImage()) << "drawn once";
  EXPECT_EQ(image->size(), (Size{48, 48}));
  ov::Image px = image->toImage();
  const float s = image->scale();
  // Takes points and multiplies by the image's scale, so the positions below hold at whatever
  // scale the image was drawn.
  auto at = [&](float x, float y) { return px.pixel(static_cast<int>(x * s), static_cast<int>(y * s)); };
  const OVColor c = *OVPrefs::getObject().getColor(23);
  EXPECT_NEAR(at(16, 15)[0], c.red * 255, 3) << "the centre of the cross";
  EXPECT_NEAR(at(16, 15)[2], c.blue * 255, 3);
  // (16, 7) is 8 points straight above the centre. The arms run diagonally, so this hits bare
  // disc: dark, yet nearly opaque.
  const uint8_t* disc = at(16, 7);  // between the arms
  EXPECT_LT(disc[0], 60);
  EXPECT_GT(disc[3], 200);
  EXPECT_EQ(at(40, 40)[3], 0) << "the rest of the 48-point square is clear";
}
