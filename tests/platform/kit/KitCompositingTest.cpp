#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gl/GLSurface.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"

#include <cairo.h>

#include "support/AllocationCounter.h"

using namespace ov::kit;

namespace {

class Compositing : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_Surface = ov::GLSurface::createHeadless(128, 96);
    if (!m_Surface) GTEST_SKIP() << "no EGL surface";
  }
  void TearDown() override {
    if (m_Surface) {
      m_Surface->makeCurrent();
      screen().releaseGraphics();
    }
    KitTest::TearDown();
  }
  // A blue sky, then the interface at 2 pixels a point over it.
  ov::Image frame() {
    m_Surface->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glViewport(0, 0, 128, 96);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    screen().composite(m_Surface->framebuffer(), 128, 96, 2.0f);
    return m_Surface->readPixels();
  }
  static void expectPixel(const ov::Image& img, int x, int y, int r, int g, int b, const char* what) {
    const uint8_t* p = img.pixel(x, y);
    EXPECT_NEAR(p[0], r, 3) << what;
    EXPECT_NEAR(p[1], g, 3) << what;
    EXPECT_NEAR(p[2], b, 3) << what;
  }
  std::unique_ptr<ov::GLSurface> m_Surface;
};

}  // namespace

TEST_F(Compositing, ViewsLandWherePointsSayBlendedByAlphaAndClipped) {
  auto panel = View::make(Rect{4, 4, 20, 20});
  panel->setBackgroundColor(Color::rgba(1, 0, 0));
  panel->setClipsToBounds(true);
  auto child = View::make(Rect{10, 10, 30, 5});  // reaches out of the panel
  child->setBackgroundColor(Color::rgba(0, 1, 0));
  panel->addSubview(child);
  auto glass = View::make(Rect{40, 4, 10, 10});
  glass->setBackgroundColor(Color::rgba(1, 1, 1));
  glass->setAlpha(0.5f);
  root().addSubview(panel);
  root().addSubview(glass);

  ov::Image img = frame();
  EXPECT_EQ(screen().size(), (Size{64, 48})) << "the root follows the framebuffer";
  expectPixel(img, 2 * 6, 2 * 6, 255, 0, 0, "panel");
  expectPixel(img, 2 * 20, 2 * 16, 0, 255, 0, "child inside the panel");
  expectPixel(img, 2 * 30, 2 * 16, 0, 0, 255, "child clipped at the panel's edge");
  expectPixel(img, 2 * 2, 2 * 2, 0, 0, 255, "sky");
  expectPixel(img, 2 * 45, 2 * 9, 128, 128, 255, "half-transparent white over blue");
}

TEST_F(Compositing, MovingAndFadingReuseTheTextureAContentChangeRedraws) {
  auto box = View::make(Rect{0, 0, 10, 10});
  box->setBackgroundColor(Color::rgba(1, 0, 0));
  root().addSubview(box);
  frame();
  const auto rasters = screen().rasterCount();
  EXPECT_EQ(rasters, 1u);
  box->setOrigin({30, 20});
  box->setAlpha(0.8f);
  ov::Image moved = frame();
  EXPECT_EQ(screen().rasterCount(), rasters);
  expectPixel(moved, 2 * 35, 2 * 25, 204, 0, 51, "moved and faded");
  expectPixel(moved, 2 * 5, 2 * 5, 0, 0, 255, "gone from the old place");
  box->setBackgroundColor(Color::rgba(0, 1, 0));
  box->setAlpha(1);
  ov::Image recoloured = frame();
  EXPECT_EQ(screen().rasterCount(), rasters + 1);
  expectPixel(recoloured, 2 * 35, 2 * 25, 0, 255, 0, "recoloured");
}

TEST_F(Compositing, AScaledViewShrinksAboutItsCentre) {
  auto box = View::make(Rect{12, 4, 40, 40});  // centre (32, 24)
  box->setBackgroundColor(Color::rgba(1, 1, 0));
  box->setScale(0.5f);  // covers 22..42 x 14..34
  root().addSubview(box);
  ov::Image img = frame();
  expectPixel(img, 2 * 32, 2 * 24, 255, 255, 0, "centre");
  expectPixel(img, 2 * 24, 2 * 16, 255, 255, 0, "inside the shrunk box");
  expectPixel(img, 2 * 16, 2 * 8, 0, 0, 255, "outside it");
}

TEST_F(Compositing, AWindowFillingViewOfOneColourKeepsOneTexelAndShowsTheSame) {
  // A backdrop over the whole window (128 x 96 pixels), half transparent
  // over the blue sky, with a small opaque panel on it.
  auto backdrop = View::make(Rect{0, 0, 64, 48});
  backdrop->setBackgroundColor(Color::rgba(1, 0, 0, 0.5f));
  auto panel = View::make(Rect{10, 10, 8, 6});
  panel->setBackgroundColor(Color::rgba(0, 1, 0));
  backdrop->addSubview(panel);
  root().addSubview(backdrop);
  ov::Image img = frame();
  // Two views of one colour each: a texel each, not 128 x 96 and 16 x 12.
  EXPECT_EQ(screen().compositor().textureBytes(), 2u * 4);
  for (int y = 0; y < 96; y += 5)
    for (int x = 0; x < 128; x += 5) {
      const bool inPanel = x >= 20 && x < 36 && y >= 20 && y < 32;
      expectPixel(img, x, y, inPanel ? 0 : 128, inPanel ? 255 : 0, inPanel ? 0 : 127, inPanel ? "panel" : "backdrop");
    }
  expectPixel(img, 0, 0, 128, 0, 127, "backdrop's corner");
  expectPixel(img, 127, 95, 128, 0, 127, "backdrop's far corner");

  // A border makes the picture more than one colour: drawn whole again.
  backdrop->setBorderWidth(2);
  backdrop->setBorderColor(Color::rgba(1, 1, 1));
  img = frame();
  EXPECT_EQ(screen().compositor().textureBytes(), (128u * 96 + 1) * 4);
  expectPixel(img, 1, 48, 255, 255, 255, "border");
  expectPixel(img, 64, 48, 128, 0, 127, "inside the border");
  expectPixel(img, 24, 24, 0, 255, 0, "panel");

  // And back to one colour.
  backdrop->setBorderWidth(0);
  img = frame();
  EXPECT_EQ(screen().compositor().textureBytes(), 2u * 4);
  expectPixel(img, 1, 48, 128, 0, 127, "no border");
}

TEST_F(Compositing, TheSoftwareSnapshotAgreesWithTheCompositedFrame) {
  auto box = View::make(Rect{10, 10, 20, 10});
  box->setBackgroundColor(Color::rgba(1, 0, 0));
  box->setCornerRadius(3);
  root().addSubview(box);
  screen().setSize({64, 48});
  ov::Image shot = screen().snapshot(2.0f);
  ASSERT_EQ(shot.width, 128);
  EXPECT_EQ(shot.pixel(40, 30)[0], 255);
  EXPECT_EQ(shot.pixel(40, 30)[3], 255);
  EXPECT_EQ(shot.pixel(4, 4)[3], 0) << "transparent where no view is";
  EXPECT_LT(shot.pixel(20, 20)[3], 128) << "the rounded corner is cut";
  ov::Image blurred = shot;
  boxBlur(blurred, 3);
  EXPECT_GT(blurred.pixel(18, 30)[3], 0) << "spread beyond the edge";
  EXPECT_LT(blurred.pixel(22, 30)[3], 255);
}

namespace {

// A transparent view with one bright column, 0.5 points (one pixel at the
// fixture's scale) wide, at x = column points.
class Column : public View {
 public:
  Column(Rect frame, float column) : View(frame), m_Column(column) {}
  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, m_Column, 0, 0.5, height());
    cairo_fill(cr);
  }

 private:
  float m_Column;
};

}  // namespace

TEST_F(Compositing, OnlyRowsInsideTheClipAreDrawnOrRasterised) {
  auto list = View::make(Rect{0, 4, 64, 40});
  list->setClipsToBounds(true);
  auto content = View::make(Rect{0, 0, 64, 2000 * 4});
  for (int i = 0; i < 2000; ++i) {
    auto row = View::make(Rect{0, i * 4.0f, 64, 4});
    row->setBackgroundColor(i % 2 ? Color::rgba(1, 0, 0) : Color::rgba(0, 1, 0));
    content->addSubview(row);
  }
  list->addSubview(content);
  root().addSubview(list);
  frame();
  EXPECT_EQ(screen().rasterCount(), 10u) << "one screenful of rows";
  EXPECT_EQ(screen().compositor().quadCount(), 10);
  const auto first = screen().rasterCount();
  list->setBoundsOrigin({0, 2});
  ov::Image scrolled = frame();
  EXPECT_EQ(screen().rasterCount(), first + 1) << "only the row that came into view";
  expectPixel(scrolled, 20, 2 * 5, 0, 255, 0, "the lower half of row 0");
  expectPixel(scrolled, 20, 2 * 7, 255, 0, 0, "row 1");
  expectPixel(scrolled, 20, 2 * 45, 0, 0, 255, "sky below the clip");
}

TEST_F(Compositing, AViewLargerThanATextureIsDrawnInTilesOfWhichOnlyTheShownOnesAreRasterised) {
  frame();
  const int limit = screen().compositor().maxTextureSize();
  ASSERT_GT(limit, 0);
  const float tall = limit / 2.0f + 100;  // points: the limit and 200 pixels more
  auto pole = View::make(Rect{0, -(tall - 20), 2, tall});
  pole->setBackgroundColor(Color::rgba(1, 0, 0));
  root().addSubview(pole);
  const auto before = screen().rasterCount();
  ov::Image img = frame();
  expectPixel(img, 2, 2 * 10, 255, 0, 0, "the end of a view taller than a texture");
  expectPixel(img, 8, 2 * 10, 0, 0, 255, "sky beside it");
  EXPECT_EQ(screen().rasterCount(), before + 1) << "only the tile that shows";
}

TEST_F(Compositing, TintAndAppearanceChangesRedrawTemplatesBelowThem) {
  ov::Image square;
  square.width = square.height = 2;
  square.pixels.assign(2 * 2 * 4, 255);
  auto panel = View::make(Rect{0, 0, 40, 40});
  auto icon = std::make_shared<ImageView>(Bitmap::fromImage(square), Rect{10, 10, 10, 10});
  icon->setTemplate(true);
  panel->addSubview(icon);
  root().addSubview(panel);
  Appearance look = Appearance::current();
  look.tintColor = Color::rgba(1, 1, 0);
  Appearance::setCurrent(look);
  expectPixel(frame(), 2 * 15, 2 * 15, 255, 255, 0, "the appearance's tint");
  look.tintColor = Color::rgba(1, 0, 0);  // night vision
  Appearance::setCurrent(look);
  expectPixel(frame(), 2 * 15, 2 * 15, 255, 0, 0, "the new appearance's tint");
  panel->setTintColor(Color::rgba(0, 1, 0));
  expectPixel(frame(), 2 * 15, 2 * 15, 0, 255, 0, "the superview's own tint");
  Appearance::setCurrent(Appearance{});
}

TEST_F(Compositing, AFadingPanelFadesAsOnePictureDrawnOnce) {
  auto panel = View::make(Rect{4, 4, 30, 30});
  panel->setBackgroundColor(Color::rgba(1, 1, 1));
  auto child = View::make(Rect{5, 5, 10, 10});
  child->setBackgroundColor(Color::rgba(1, 0, 0));
  panel->addSubview(child);
  auto outside = View::make(Rect{28, 0, 10, 10});  // reaches out of the panel, which does not clip
  outside->setBackgroundColor(Color::rgba(0, 1, 0));
  panel->addSubview(outside);
  root().addSubview(panel);
  panel->setAlpha(0.5f);
  ov::Image half = frame();
  expectPixel(half, 2 * 12, 2 * 12, 128, 0, 128, "the child over the panel, not the panel through the child");
  expectPixel(half, 2 * 6, 2 * 6, 128, 128, 255, "the panel alone");
  expectPixel(half, 2 * 40, 2 * 8, 0, 128, 128, "a subview beyond the panel's bounds");
  const auto renders = screen().compositor().groupRenderCount();
  EXPECT_EQ(renders, 1u);

  panel->setAlpha(0.25f);
  ov::Image quarter = frame();
  expectPixel(quarter, 2 * 12, 2 * 12, 64, 0, 191, "the same picture, fainter");
  EXPECT_EQ(screen().compositor().groupRenderCount(), renders) << "a fade alone draws no new picture";
  child->setBackgroundColor(Color::rgba(0, 0, 0));
  expectPixel(frame(), 2 * 12, 2 * 12, 0, 0, 191, "a change inside draws it again");
  EXPECT_EQ(screen().compositor().groupRenderCount(), renders + 1);
}

// A view that goes away takes its picture with it at the end of the next
// pass, while a view merely not shown keeps its own for a while (it may be
// shown again). A launch picture left for minutes in an untouched window was
// a window of pixels for nothing.
TEST_F(Compositing, AGoneViewsPictureGoesAtTheNextPassAHiddenOnesStays) {
  auto bordered = [](Rect r) {
    auto v = View::make(r);
    v->setBackgroundColor(Color::rgba(1, 0, 0));
    v->setBorderWidth(1);  // more than one colour: a picture of its own size
    v->setBorderColor(Color::rgba(1, 1, 1));
    return v;
  };
  auto hidden = bordered(Rect{0, 0, 20, 10});  // 40 x 20 pixels
  auto gone = bordered(Rect{30, 20, 30, 20});  // 60 x 40 pixels
  root().addSubview(hidden);
  root().addSubview(gone);
  frame();
  EXPECT_EQ(screen().compositor().textureBytes(), (40u * 20 + 60u * 40) * 4);

  hidden->setHidden(true);
  gone->removeFromSuperview();
  std::weak_ptr<View> goneView = gone;
  gone.reset();
  ASSERT_TRUE(goneView.expired());
  ov::Image img = frame();
  EXPECT_EQ(screen().compositor().textureBytes(), 40u * 20 * 4) << "only the hidden view's picture is kept";
  expectPixel(img, 2 * 40, 2 * 30, 0, 0, 255, "nothing where the gone view was");
  hidden->setHidden(false);
  const auto rasters = screen().rasterCount();
  expectPixel(frame(), 2 * 10, 2 * 5, 255, 0, 0, "the hidden view shown again");
  EXPECT_EQ(screen().rasterCount(), rasters) << "from its kept picture";
}

// Named pictures: a large one (a launch picture) lives only while something
// holds it and is read again after; a small one (an icon asked for at every
// use) is kept for the run; a missing one stays nothing.
TEST(KitBitmap, ALargeNamedPictureIsKeptOnlyWhileHeldASmallOneForTheRun) {
  struct Case {
    const char* name;
    bool large;
  };
  for (const Case c : {Case{"splashscreens/OVP.Orion.1.ipad.jpg", true}, Case{"purpleArrow.png", false}}) {
    SCOPED_TRACE(c.name);
    Bitmap::Ptr first = Bitmap::named(c.name);
    ASSERT_TRUE(first);
    const Size size = first->size();
    EXPECT_EQ(Bitmap::named(c.name), first) << "one picture while it is held";
    std::weak_ptr<const Bitmap> seen = first;
    first.reset();
    EXPECT_EQ(seen.expired(), c.large);
    Bitmap::Ptr again = Bitmap::named(c.name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(Bitmap::named(c.name), again);
  }
  EXPECT_FALSE(Bitmap::named("no-such-picture.png"));
  EXPECT_FALSE(Bitmap::named("no-such-picture.png"));
}

// The window's black backdrop lies below the sky's GL picture: it shows only
// as far as the sky is faded or hidden, and where the sky hides it wholly no
// pass is spent on it (a full-window blended quad for nothing).
TEST_F(Compositing, WhatTheGLPictureHidesWhollyIsNotDrawn) {
  struct Case {
    const char* what;
    float skyAlpha;
    bool skyHidden;
    int blue;   // the blue of the sky pixel over the black backdrop
    int quads;  // the backdrop (when it shows) and the badge over the sky
  };
  const Case cases[] = {
      {"the sky at full strength hides the backdrop", 1.0f, false, 255, 1},
      {"a half-faded sky shows the backdrop at half", 0.5f, false, 128, 2},
      {"a hidden sky shows the backdrop alone", 1.0f, true, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto backdrop = View::make(Rect{0, 0, 64, 48});
    backdrop->setBackgroundColor(Color::rgba(0, 0, 0));
    auto sky = View::make(Rect{0, 0, 64, 48});
    backdrop->addSubview(sky);
    auto badge = View::make(Rect{50, 2, 10, 10});
    badge->setBackgroundColor(Color::rgba(1, 0, 0));
    backdrop->addSubview(badge);
    root().addSubview(backdrop);
    screen().compositor().setGLContentView(sky.get());
    sky->setAlpha(c.skyAlpha);
    sky->setHidden(c.skyHidden);
    ov::Image img = frame();
    expectPixel(img, 2 * 20, 2 * 20, 0, 0, c.blue, "the sky over the backdrop");
    expectPixel(img, 2 * 55, 2 * 7, 255, 0, 0, "the badge over the sky");
    EXPECT_EQ(screen().compositor().quadCount(), c.quads);
    screen().compositor().setGLContentView(nullptr);
    backdrop->removeFromSuperview();
  }
}

TEST_F(Compositing, QuadsDrawnPixelForPixelStartOnWholePixelsAndKeepTheirWidth) {
  struct Case {
    const char* what;
    Rect frame;
    float column;
  };
  const Case cases[] = {
      {"origin on half a pixel", {10.25f, 10, 5, 5}, 0},
      {"width of a pixel and a half", {10, 10, 5.25f, 5}, 2.5f},
      {"both", {10.25f, 10, 5.25f, 5}, 2.5f},
  };
  for (const auto& c : cases) {
    auto view = std::make_shared<Column>(c.frame, c.column);
    root().addSubview(view);
    ov::Image img = frame();
    int peak = 0, lit = 0;
    for (int x = 0; x < img.width; ++x) {
      const int v = img.pixel(x, 2 * 12)[1];  // green: the sky has none
      peak = std::max(peak, v);
      lit += v > 8;
    }
    EXPECT_GE(peak, 250) << c.what;
    EXPECT_EQ(lit, 1) << c.what << ": the column is one pixel wide";
    view->removeFromSuperview();
  }
}

TEST_F(Compositing, ASizeAnimationStretchesTheModelSizePicture) {
  auto label = std::make_shared<Label>(Rect{4, 4, 40, 10});
  label->setText("Observatory");
  label->setFont(Font::system(6));
  root().addSubview(label);
  frame();
  const auto before = screen().rasterCount();
  animate(1.0, 0, Curve::Linear, [&] { label->setFrame({4, 4, 56, 14}); });
  for (int i = 0; i < 10; ++i) {
    advance(0.1);
    frame();
  }
  EXPECT_EQ(label->presentedFrame().width, 56);
  EXPECT_EQ(screen().rasterCount(), before + 1) << "once, at the new model size";
}

TEST_F(Compositing, ASteadyFrameAndADragAllocateNothing) {
  auto list = View::make(Rect{0, 0, 64, 40});
  list->setClipsToBounds(true);
  for (int i = 0; i < 200; ++i) {
    auto row = std::make_shared<Label>(Rect{0, i * 4.0f, 64, 4});
    row->setText("Row");
    row->setBackgroundColor(Color::white(i % 2 ? 0.2f : 0.4f));
    list->addSubview(row);
  }
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
    list->setBoundsOrigin({0, std::max(0.0f, -static_cast<PanGestureRecognizer&>(g).translation(nullptr).y)});
  });
  list->addGestureRecognizer(pan);
  auto panel = View::make(Rect{40, 10, 20, 20});
  panel->setBackgroundColor(Color::rgba(1, 1, 1));
  panel->addSubview(View::make(Rect{2, 2, 5, 5}));
  panel->setAlpha(0.5f);
  root().addSubview(list);
  root().addSubview(panel);
  screen().handlePointer(Screen::PointerKind::Down, 10, 30);
  float y = 30;
  auto drag = [&] {
    screen().handlePointer(Screen::PointerKind::Move, 10, y -= 1);
    screen().composite(m_Surface->framebuffer(), 128, 96, 2.0f);
  };
  for (int i = 0; i < 15; ++i) drag();  // every row that will show has its picture
  for (int i = 0; i < 15; ++i) {
    y += 1;
    drag();
    y += 1;
  }
  long allocations = 0;
  for (int i = 0; i < 10; ++i) {
    y -= 1;
    ovtest::AllocationCounter counter;
    screen().handlePointer(Screen::PointerKind::Move, 10, y);
    screen().composite(m_Surface->framebuffer(), 128, 96, 2.0f);
    allocations += counter.count();
  }
  screen().handlePointer(Screen::PointerKind::Up, 10, y);
  EXPECT_GT(list->bounds().y, 0) << "the drag scrolled";
  EXPECT_EQ(allocations, 0);
}

TEST_F(Compositing, ATurnedViewTurnsAboutItsCentreWithItsSubviews) {
  struct Case {
    const char* what;
    bool withSubview;
  };
  for (const Case c : {Case{"a plain bar", false}, Case{"a bar drawn by a subview", true}}) {
    // A bar 40 x 8 points centred on (32, 24), turned a quarter: it stands 8 x 40.
    auto bar = View::make(Rect{12, 20, 40, 8});
    if (c.withSubview) {
      auto fill = View::make(Rect{0, 0, 40, 8});
      fill->setBackgroundColor(Color::rgba(1, 1, 0));
      bar->addSubview(fill);
    } else {
      bar->setBackgroundColor(Color::rgba(1, 1, 0));
    }
    bar->setRotation(static_cast<float>(M_PI / 2));
    root().addSubview(bar);
    ov::Image img = frame();
    expectPixel(img, 2 * 32, 2 * 24, 255, 255, 0, c.what);
    expectPixel(img, 2 * 32, 2 * 8, 255, 255, 0, c.what);  // 16 points above the centre
    expectPixel(img, 2 * 16, 2 * 24, 0, 0, 255, c.what);   // where the upright bar's left end was
    bar->removeFromSuperview();
  }
}

// A view drawn before a faded panel shows in the pass that makes the panel's
// picture: what was queued for the framebuffer is drawn there before the
// picture's own target is bound, not into the picture and cleared with it.
TEST_F(Compositing, AViewBeforeAFadedPanelShowsInThePassThatMakesThePanelsPicture) {
  auto before = View::make(Rect{2, 2, 10, 10});
  before->setBackgroundColor(Color::rgba(1, 0, 0));
  root().addSubview(before);
  auto panel = View::make(Rect{20, 2, 20, 20});
  panel->setBackgroundColor(Color::rgba(1, 1, 1));
  auto child = View::make(Rect{2, 2, 5, 5});
  child->setBackgroundColor(Color::rgba(0, 1, 0));
  panel->addSubview(child);
  panel->setAlpha(0.5f);
  root().addSubview(panel);
  const auto renders = screen().compositor().groupRenderCount();
  ov::Image img = frame();
  ASSERT_EQ(screen().compositor().groupRenderCount(), renders + 1);
  expectPixel(img, 2 * 6, 2 * 6, 255, 0, 0, "the view before the panel");
  expectPixel(img, 2 * 30, 2 * 15, 128, 128, 255, "the panel");
}

namespace {

// A picture of the framebuffer's size whose every pixel differs from its
// neighbours, rows from the bottom as GL draws them.
GLuint patternTexture(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 2);
      p[1] = static_cast<uint8_t>(y * 2);
      p[2] = static_cast<uint8_t>(40 + (x * 7 + y * 3) % 200);
      p[3] = 255;
    }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

// A window's kept sky (a patternTexture) and its whole passes: the sky
// copied into the framebuffer, the tree over it.
class KeptSky {
 public:
  KeptSky(ov::GLSurface& surface, int width, int height)
      : m_Surface(surface), m_Width(width), m_Height(height), m_Texture(patternTexture(width, height)) {
    glGenFramebuffers(1, &m_Read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Read);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
  }
  ~KeptSky() {
    glDeleteFramebuffers(1, &m_Read);
    glDeleteTextures(1, &m_Texture);
  }
  KeptSky(const KeptSky&) = delete;
  KeptSky& operator=(const KeptSky&) = delete;
  GLuint texture() const { return m_Texture; }
  // `given`: the sky's picture handed to the pass, or none.
  ov::Image wholePass(GLuint given = 0) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Surface.framebuffer());
    glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    Screen::main().composite(m_Surface.framebuffer(), m_Width, m_Height, 2.0f, given);
    return m_Surface.readPixels();
  }

 private:
  ov::GLSurface& m_Surface;
  int m_Width, m_Height;
  GLuint m_Texture, m_Read = 0;
};

}  // namespace

// A window that shows changed parts alone draws each over the picture it
// kept of the sky: in every part the pixels are those of a whole pass over
// that picture, outside them none is touched, and a faded panel (drawn as
// one picture) reaching into several parts has its picture made once, and
// only where the parts show it when they lie apart (a ring at each end of a
// strip: not the strip between them).
TEST_F(Compositing, PartsDrawnAloneOverAKeptPictureShowWhatAWholePassShows) {
  constexpr int W = 128, H = 96;
  auto before = View::make(Rect{0, 0, 10, 48});  // drawn before the panel
  before->setBackgroundColor(Color::rgba(1, 0, 0, 0.5f));
  root().addSubview(before);
  auto panel = View::make(Rect{4, 2, 24, 44});
  panel->setBackgroundColor(Color::rgba(1, 1, 1, 0.3f));
  panel->setClipsToBounds(true);
  auto top = View::make(Rect{4, 2, 12, 8});
  top->setBackgroundColor(Color::rgba(0, 1, 0));
  auto bottom = View::make(Rect{6, 34, 12, 8});  // turned
  bottom->setBackgroundColor(Color::rgba(1, 1, 0));
  panel->addSubview(top);
  panel->addSubview(bottom);
  panel->setAlpha(0.8f);
  root().addSubview(panel);
  auto badge = View::make(Rect{44, 30, 14, 10});
  badge->setBackgroundColor(Color::rgba(0, 0, 1, 0.6f));
  badge->setRotation(0.3f);
  root().addSubview(badge);

  m_Surface->makeCurrent();
  const KeptSky kept(*m_Surface, W, H);
  const GLuint under = kept.texture();

  struct Case {
    const char* what;
    std::vector<Rect> parts;  // pixels, origin upper left
    int groupPictures;
    bool onlyWhereShown;  // the picture made in the parts alone (each grown by 2 pixels)
  };
  // clang-format off
  const Case cases[] = {
      {"the panel's top child",                {{10, 6, 26, 18}},                     1, true},
      {"a part at each end of the panel",      {{10, 6, 26, 18}, {8, 62, 36, 30}},    1, true},
      {"the panel's end and the turned badge", {{8, 62, 36, 30}, {84, 54, 40, 32}},   1, true},
      {"overlapping parts",                    {{0, 0, 40, 40}, {20, 20, 50, 30}},    1, false},
      {"a part away from the panel",           {{84, 54, 40, 32}},                    0, false},
  };
  // clang-format on
  float turn = 0.2f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bottom->setRotation(turn += 0.25f);
    badge->setRotation(turn);
    // The whole pass over the picture.
    const ov::Image whole = kept.wholePass();
    // The same picture again in parts alone, over a framebuffer of a loud
    // colour; the panel's picture is made anew (its subview turned and back).
    bottom->setRotation(turn + 1);
    bottom->setRotation(turn);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto renders = screen().compositor().groupRenderCount();
    const auto groupPixels = screen().compositor().groupPixelCount();
    screen().compositeParts(m_Surface->framebuffer(), W, H, 2.0f, c.parts.data(), static_cast<int>(c.parts.size()),
                            under);
    EXPECT_EQ(screen().compositor().groupRenderCount() - renders, uint64_t(c.groupPictures));
    if (c.onlyWhereShown) {
      double most = 0;
      for (const Rect& r : c.parts) most += (r.width + 4) * (r.height + 4);
      EXPECT_LE(double(screen().compositor().groupPixelCount() - groupPixels), most) << "pixels of the panel's picture";
    }
    const ov::Image parts = m_Surface->readPixels();
    int differ = 0, touched = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inside = std::any_of(c.parts.begin(), c.parts.end(), [&](const Rect& r) {
          return x >= r.x && x < r.maxX() && y >= r.y && y < r.maxY();
        });
        const uint8_t *p = parts.pixel(x, y), *q = whole.pixel(x, y);
        if (inside)
          differ += !std::equal(p, p + 4, q);
        else
          touched += !(p[0] == 255 && p[1] == 0 && p[2] == 255);
      }
    EXPECT_EQ(differ, 0) << "pixels in the parts unlike the whole pass's";
    EXPECT_EQ(touched, 0) << "pixels drawn outside the parts";
  }
}

// A faded panel's picture, whole after a whole pass, is mended where later
// parts change it and kept elsewhere: a part over the panel unchanged makes
// no picture, a changed one redraws the parts' pixels alone, and the whole
// pass after them draws the picture kept, which matches one made afresh.
TEST_F(Compositing, AFadedPanelsWholePictureIsMendedInThePartsAndServesTheWholePassAfter) {
  constexpr int W = 128, H = 96;
  auto panel = View::make(Rect{4, 2, 24, 44});
  panel->setBackgroundColor(Color::rgba(1, 1, 1, 0.3f));
  panel->setClipsToBounds(true);
  auto top = View::make(Rect{4, 2, 12, 8});
  top->setBackgroundColor(Color::rgba(0, 1, 0));
  auto bottom = View::make(Rect{6, 34, 12, 8});
  bottom->setBackgroundColor(Color::rgba(1, 1, 0, 0.7f));
  bottom->setRotation(0.3f);
  panel->addSubview(top);
  panel->addSubview(bottom);
  panel->setAlpha(0.8f);
  root().addSubview(panel);

  m_Surface->makeCurrent();
  const KeptSky sky(*m_Surface, W, H);
  const GLuint under = sky.texture();
  const Compositor& compositor = screen().compositor();
  auto wholePass = [&] { return sky.wholePass(); };

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<Rect> parts;  // pixels, origin upper left
    int pictures;             // made by the parts' pass
  };
  // clang-format off
  const Case cases[] = {
      {"nothing changed under the part", [] {},                                               {{14, 6, 30, 22}},                  0},
      {"the top child's colour",         [&] { top->setBackgroundColor(Color::rgba(1, 0, 0)); }, {{14, 6, 30, 22}},                  1},
      {"a child at each end",            [&] { top->setBackgroundColor(Color::rgba(0, 0, 1));
                                               bottom->setRotation(0.9f); },                   {{14, 6, 30, 22}, {8, 62, 36, 30}}, 1},
      {"a child moved",                  [&] { top->setFrame(Rect{6, 4, 12, 8}); },             {{14, 6, 32, 24}},                  1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wholePass();  // the picture whole
    c.change();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto renders = compositor.groupRenderCount();
    const auto pixels = compositor.groupPixelCount();
    screen().compositeParts(m_Surface->framebuffer(), W, H, 2.0f, c.parts.data(), static_cast<int>(c.parts.size()),
                            under);
    EXPECT_EQ(compositor.groupRenderCount() - renders, uint64_t(c.pictures)) << "pictures made by the parts";
    double most = 0;
    for (const Rect& r : c.parts) most += (r.width + 4) * (r.height + 4);
    EXPECT_LE(double(compositor.groupPixelCount() - pixels), most) << "pixels of the panel's picture";
    const ov::Image parts = m_Surface->readPixels();

    const auto before = compositor.groupRenderCount();
    const ov::Image kept = wholePass();
    EXPECT_EQ(compositor.groupRenderCount(), before) << "the whole pass made the picture again";
    screen().releaseGraphics();  // every picture made anew
    const ov::Image fresh = wholePass();
    int differ = 0, partsDiffer = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t *p = kept.pixel(x, y), *q = fresh.pixel(x, y), *s = parts.pixel(x, y);
        differ += !std::equal(p, p + 4, q);
        const bool inside = std::any_of(c.parts.begin(), c.parts.end(), [&](const Rect& r) {
          return x >= r.x && x < r.maxX() && y >= r.y && y < r.maxY();
        });
        if (inside) partsDiffer += !std::equal(s, s + 4, q);
      }
    EXPECT_EQ(differ, 0) << "pixels of the whole pass over the kept picture unlike one made afresh";
    EXPECT_EQ(partsDiffer, 0) << "pixels in the parts unlike a whole pass made afresh";
  }
}

// A faded panel that lies over the sky's GL picture alone, in a pass given
// that picture, is drawn at full strength and the picture blended back over
// it: no picture of the panel's own, which would make the renderer finish
// all it has queued twice a pass. What it shows is the picture method's
// within the levels of rounding, the same in a whole pass and in parts alone,
// and wherever the panel covers nothing the sky's own pixels. Anything
// painted after the sky below the panel, or a faded sky, brings the panel's
// picture back.
TEST_F(Compositing, AFadedPanelOverTheSkyAloneNeedsNoPictureOfItsOwn) {
  constexpr int W = 128, H = 96;
  auto sky = View::make(Rect{0, 0, 64, 48});
  root().addSubview(sky);
  auto panel = View::make(Rect{4, 2, 24, 44});
  panel->setBackgroundColor(Color::rgba(1, 1, 1, 0.3f));
  auto top = View::make(Rect{4, 2, 12, 8});
  top->setBackgroundColor(Color::rgba(0, 1, 0));
  auto ring = View::make(Rect{6, 34, 12, 8});  // turned, and reaching out of the panel
  ring->setBackgroundColor(Color::rgba(1, 1, 0, 0.7f));
  ring->setRotation(0.6f);
  auto over = View::make(Rect{2, 20, 20, 6});  // over the panel's background
  over->setBackgroundColor(Color::rgba(1, 0, 0, 0.5f));
  panel->addSubview(top);
  panel->addSubview(ring);
  panel->addSubview(over);
  panel->setAlpha(0.8f);
  root().addSubview(panel);
  auto badge = View::make(Rect{44, 30, 14, 10});
  badge->setBackgroundColor(Color::rgba(0, 0, 1, 0.6f));
  root().addSubview(badge);

  m_Surface->makeCurrent();
  const KeptSky kept(*m_Surface, W, H);
  const GLuint under = kept.texture();
  Compositor& compositor = screen().compositor();
  compositor.setGLContentView(sky.get());
  // The sky drawn, then the interface over it, with or without its picture.
  auto wholePass = [&](GLuint given) { return kept.wholePass(given); };
  // The panel's pixels (its extent, the turned ring's corners included) and the sky's elsewhere.
  auto inPanel = [](int x, int y) { return x >= 8 && x < 57 && y >= 4 && y < 92; };
  auto skyAt = [](int x, int y) {
    const int gy = H - 1 - y;  // the picture's rows count from the bottom
    return std::array<int, 3>{x * 2, gy * 2, 40 + (x * 7 + gy * 3) % 200};
  };

  struct Case {
    const char* what;
    std::function<void()> set, undo;
    bool ownPicture;
  };
  // clang-format off
  const Case cases[] = {
      {"the panel over the sky alone",     [] {}, [] {},                                                        false},
      {"a view painted below the panel",   [&] { badge->removeFromSuperview(); root().insertSubview(badge, 1);
                                                 badge->setFrame(Rect{0, 10, 12, 10}); },
                                           [&] { badge->removeFromSuperview(); root().addSubview(badge);
                                                 badge->setFrame(Rect{44, 30, 14, 10}); },                   true},
      {"a faded sky",                      [&] { sky->setAlpha(0.9f); }, [&] { sky->setAlpha(1.0f); },        true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    const ov::Image picture = wholePass(0);  // the panel's own picture, as without the sky's
    screen().releaseGraphics();              // every picture made afresh
    const auto renders = compositor.groupRenderCount();
    const ov::Image whole = wholePass(under);
    EXPECT_EQ(compositor.groupRenderCount() - renders, c.ownPicture ? 1u : 0u) << "pictures of the panel";
    int most = 0, skyChanged = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t *p = whole.pixel(x, y), *q = picture.pixel(x, y);
        for (int i = 0; i < 3; ++i) most = std::max(most, std::abs(int(p[i]) - int(q[i])));
        if (!c.ownPicture && !inPanel(x, y) && !(x >= 88 && x < 116 && y >= 60 && y < 80)) {
          const auto s = skyAt(x, y);
          skyChanged += p[0] != s[0] || p[1] != s[1] || p[2] != s[2];
        }
      }
    // Each of the blends rounds to a level: where three layers of the panel
    // meet, the two ways part by up to two.
    EXPECT_LE(most, c.ownPicture ? 0 : 2) << "levels from the picture method";
    EXPECT_EQ(skyChanged, 0) << "sky pixels changed away from the panel and the badge";

    // In parts alone: a ring's part, one at each end, and one over the badge.
    const std::vector<Rect> partsList[] = {{{8, 62, 36, 30}}, {{10, 6, 26, 18}, {8, 62, 36, 30}}, {{84, 54, 40, 32}}};
    for (const auto& parts : partsList) {
      ring->setRotation(0.9f);  // changed and back: what is inside the panel is drawn anew
      ring->setRotation(0.6f);
      glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      const auto before = compositor.groupRenderCount();
      screen().compositeParts(m_Surface->framebuffer(), W, H, 2.0f, parts.data(), static_cast<int>(parts.size()),
                              under);
      if (!c.ownPicture) EXPECT_EQ(compositor.groupRenderCount(), before) << "a picture of the panel for parts";
      const ov::Image drawn = m_Surface->readPixels();
      int differ = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const bool inside = std::any_of(parts.begin(), parts.end(), [&](const Rect& r) {
            return x >= r.x && x < r.maxX() && y >= r.y && y < r.maxY();
          });
          const uint8_t *p = drawn.pixel(x, y), *q = whole.pixel(x, y);
          if (inside) differ += !std::equal(p, p + 4, q);
        }
      EXPECT_EQ(differ, 0) << "pixels in the parts unlike the whole pass's";
    }
    c.undo();
  }
  compositor.setGLContentView(nullptr);
}
