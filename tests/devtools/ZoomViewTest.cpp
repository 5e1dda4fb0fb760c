// The loupe on the off-screen surface: a 1-pixel line under its centre,
// drawn in GL as the sky is or as an interface view over the sky, shows
// zoomScale pixels wide inside it and stays 1 pixel outside; the loupe never
// shows itself; a pan drags it.

#include <GLES3/gl3.h>

#include <memory>

#include "devtools/OVZoomView.h"
#include "gfx/GLFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "support/VirtualTime.h"

namespace {

using ov::kit::Rect;
using ov::kit::View;

class ZoomViewTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ovtest::startVirtualTime();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    ov::kit::Screen::main().setSize({kSize, kSize});
    // A program an earlier test deleted may still be in use: the compositor
    // puts back what it found, and that name is gone.
    glUseProgram(0);
    // The "sky": a clear view over the GL picture, as the sky view is.
    m_Sky = std::make_shared<View>(Rect{0, 0, kSize, kSize});
    ov::kit::Screen::main().rootView()->addSubview(m_Sky);
  }
  void TearDown() override {
    m_Loupe.reset();
    m_Sky.reset();
    ov::kit::Screen::main().releaseGraphics();
    ov::kit::Screen::resetForTesting();
    ov::kit::Animator::shared().resetForTesting();
    ov::RunLoop::main().reset();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
    GLTest::TearDown();
  }

  // The GL picture: black with a white line 1 pixel wide in column x.
  void drawSkyWithColumn(int x) {
    clearTo(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 0, 1, kSize);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  // One frame: the sky, the loupe's read-back, the interface over it.
  void frame(int skyColumn) {
    drawSkyWithColumn(skyColumn);
    if (m_Loupe) m_Loupe->readFramePixels(surface()->framebuffer());
    ov::kit::Screen::main().composite(surface()->framebuffer(), kSize, kSize, 1.0f);
  }
  // The lit pixels of a row and of a column (a channel above half).
  std::vector<int> litInRow(int y, int channel) {
    std::vector<int> lit;
    for (int x = 0; x < kSize; ++x)
      if (pixelAt(x, y)[channel] > 128) lit.push_back(x);
    return lit;
  }
  std::vector<int> litInColumn(int x, int channel) {
    std::vector<int> lit;
    for (int y = 0; y < kSize; ++y)
      if (pixelAt(x, y)[channel] > 128) lit.push_back(y);
    return lit;
  }

  std::shared_ptr<View> m_Sky;
  std::shared_ptr<OVZoomView> m_Loupe;
};

TEST_F(ZoomViewTest, ALineUnderTheCentreShowsZoomScaleTimesAsWideSkyPixelsToo) {
  // A red interface line 1 point high across row 32, on the sky.
  auto line = std::make_shared<View>(Rect{0, 32, kSize, 1});
  line->setBackgroundColor({1, 0, 0, 1});
  m_Sky->addSubview(line);
  // The loupe: 32 x 32 points centred on (32, 32).
  m_Loupe = std::make_shared<OVZoomView>(Rect{16, 16, 32, 32});
  EXPECT_DOUBLE_EQ(m_Loupe->zoomScale(), 2);
  EXPECT_TRUE(m_Loupe->clipsToBounds());
  m_Sky->addSubview(m_Loupe);
  EXPECT_EQ(m_Loupe->parentView(), m_Sky.get());

  const struct {
    double zoom;
    std::vector<int> lit;  // columns of the sky's line, and rows of the view's, inside the loupe
  } cases[] = {{2, {32, 33}}, {3, {32, 33, 34}}, {1, {32}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    m_Loupe->setZoomScale(c.zoom);
    frame(32);
    // Row 24 lies inside the loupe, clear of the red line; row 4 outside it.
    std::vector<int> inside;
    for (int x : litInRow(24, 1))
      if (x >= 16 && x < 48) inside.push_back(x);
    EXPECT_EQ(inside, c.lit) << "the GL line, magnified";
    EXPECT_EQ(litInRow(4, 1), std::vector<int>{32}) << "outside the loupe";
    // Column 20 lies inside, clear of the white line; column 4 outside.
    std::vector<int> rows;
    for (int y : litInColumn(20, 0))
      if (y >= 16 && y < 48) rows.push_back(y);
    EXPECT_EQ(rows, c.lit) << "the red view, magnified";
    EXPECT_EQ(litInColumn(4, 0), std::vector<int>{32});
  }

  // The sky moves under a loupe that stays: the next frame shows it.
  m_Loupe->setZoomScale(2);
  frame(30);
  std::vector<int> inside;
  for (int x : litInRow(24, 1))
    if (x >= 16 && x < 48) inside.push_back(x);
  EXPECT_EQ(inside, (std::vector<int>{28, 29}));
  EXPECT_EQ(m_Loupe->readbackCount(), 4u);
}

TEST_F(ZoomViewTest, APanDragsTheLoupeAndItsView) {
  m_Loupe = std::make_shared<OVZoomView>(Rect{16, 16, 32, 32});
  m_Sky->addSubview(m_Loupe);
  auto& screen = ov::kit::Screen::main();
  using Kind = ov::kit::Screen::PointerKind;
  EXPECT_TRUE(screen.handlePointer(Kind::Down, 32, 32));
  screen.handlePointer(Kind::Move, 40, 32);
  screen.handlePointer(Kind::Move, 42, 37);
  screen.handlePointer(Kind::Move, 44, 40);
  screen.handlePointer(Kind::Up, 44, 40);
  EXPECT_EQ(m_Loupe->center(), (ov::kit::Point{44, 40}));
  const Rect shown = m_Loupe->sourceRect();
  EXPECT_EQ(shown, (Rect{36, 32, 16, 16}));

  // The sky's line at column 44 now lies under the centre.
  frame(44);
  std::vector<int> inside;
  for (int x : litInRow(34, 1))
    if (x >= 28 && x < 60) inside.push_back(x);
  EXPECT_EQ(inside, (std::vector<int>{44, 45}));

  // Without dragging the loupe stays where it is.
  m_Loupe->setDragingEnabled(false);
  screen.handlePointer(Kind::Down, 44, 40);
  screen.handlePointer(Kind::Move, 30, 30);
  screen.handlePointer(Kind::Move, 20, 20);
  screen.handlePointer(Kind::Up, 20, 20);
  EXPECT_EQ(m_Loupe->center(), (ov::kit::Point{44, 40}));
}

TEST_F(ZoomViewTest, OffTheScreenOrHiddenItReadsNothing) {
  m_Loupe = std::make_shared<OVZoomView>(Rect{16, 16, 32, 32});
  frame(32);
  EXPECT_EQ(m_Loupe->readbackCount(), 0u) << "on no view";
  m_Sky->addSubview(m_Loupe);
  m_Loupe->setHidden(true);
  frame(32);
  EXPECT_EQ(m_Loupe->readbackCount(), 0u) << "hidden";
  m_Loupe->setHidden(false);
  frame(32);
  EXPECT_EQ(m_Loupe->readbackCount(), 1u);
  m_Loupe->removeFromSuperview();
  EXPECT_EQ(m_Loupe->parentView(), nullptr);
  frame(32);
  EXPECT_EQ(m_Loupe->readbackCount(), 1u);
  // A loupe reaching past the frame's edge reads what there is.
  m_Loupe->setFrame({-10, -10, 32, 32});
  m_Sky->addSubview(m_Loupe);
  frame(2);
  EXPECT_EQ(m_Loupe->readbackCount(), 2u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
