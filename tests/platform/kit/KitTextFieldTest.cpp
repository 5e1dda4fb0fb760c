// The text field (typing, the caret over multi-byte characters, the input
// method, the clear button, Return) and the shape view's dashed paths.

#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/ShapeView.h"
#include "platform/kit/TextField.h"

using namespace ov::kit;

namespace {

// Goes through the screen as a real key press would. The result tells whether anything took the
// key; false means it was left for others.
bool key(int code) {
  ov::SurfaceEvent e;
  e.kind = ov::SurfaceEvent::Kind::Key;
  e.key = code;
  return Screen::main().handleSurfaceEvent(e);
}

// Marked text is what an input method is still composing, and unmarked text is committed. The copy
// is cut to the event's fixed buffer and always terminated.
bool type(const char* text, bool marked = false) {
  ov::SurfaceEvent e;
  e.kind = marked ? ov::SurfaceEvent::Kind::TextEditing : ov::SurfaceEvent::Kind::TextInput;
  std::snprintf(e.text, sizeof e.text, "%s", text);
  return Screen::main().handleSurfaceEvent(e);
}

void tapAt(Point p) {
  Screen::main().handlePointer(Screen::PointerKind::Down, p.x, p.y);
  Screen::main().handlePointer(Screen::PointerKind::Up, p.x, p.y);
}

}  // namespace

TEST_F(KitTest, ATextFieldEditsWhatIsTypedAtItsCaret) {
  auto field = View::make<TextField>(Rect{20, 20, 200, 32});
  field->setShowsClearButton(true);
  root().addSubview(field);
  int changes = 0, returns = 0;
  field->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
  field->setReturnAction([&](TextField&) { ++returns; });

  // Sent before the first tap, while nothing has the focus, so the screen must report the text as
  // not taken.
  EXPECT_FALSE(type("x")) << "not editing: text is not the field's";
  tapAt({60, 36});
  ASSERT_EQ(screen().firstResponder(), field.get()) << "a tap starts editing";
  EXPECT_TRUE(field->isEditing());

  struct Step {
    const char* what;
    int key;  // 0: type `text`
    const char* text;
    bool marked;
    const char* expected;
    // Counted in bytes, not letters: "Boötes" has six letters but ends at 7, as the ö takes two
    // bytes. A move left over that letter therefore goes from 4 to 2.
    size_t caret;
    const char* composing;
  };
  // One running session: each step starts from the text and caret the step before it left.
  // Composed text stays out of text() and does not move the caret until it is committed.
  const Step steps[] = {
      {"typed", 0, "Bo", false, "Bo", 2, ""},
      {"composing", 0, "\xC3\xB6", true, "Bo", 2, "\xC3\xB6"},
      {"committed", 0, "\xC3\xB6tes", false, "Bo\xC3\xB6tes", 7, ""},
      {"left", SDLK_LEFT, nullptr, false, "Bo\xC3\xB6tes", 6, ""},
      {"left again", SDLK_LEFT, nullptr, false, "Bo\xC3\xB6tes", 5, ""},
      {"left to the two-byte letter", SDLK_LEFT, nullptr, false, "Bo\xC3\xB6tes", 4, ""},
      {"left over it", SDLK_LEFT, nullptr, false, "Bo\xC3\xB6tes", 2, ""},
      {"backspace", SDLK_BACKSPACE, nullptr, false, "B\xC3\xB6tes", 1, ""},
      {"backspace again", SDLK_BACKSPACE, nullptr, false, "\xC3\xB6tes", 0, ""},
      {"backspace at the start", SDLK_BACKSPACE, nullptr, false, "\xC3\xB6tes", 0, ""},
      {"delete takes the whole letter", SDLK_DELETE, nullptr, false, "tes", 0, ""},
      {"typed at the caret", 0, "Bo", false, "Botes", 2, ""},
      {"end", SDLK_END, nullptr, false, "Botes", 5, ""},
      {"home", SDLK_HOME, nullptr, false, "Botes", 0, ""},
      {"right", SDLK_RIGHT, nullptr, false, "Botes", 1, ""},
  };
  for (const Step& s : steps) {
    if (s.key)
      EXPECT_TRUE(key(s.key)) << s.what;
    else
      EXPECT_TRUE(type(s.text, s.marked)) << s.what;
    EXPECT_EQ(field->text(), s.expected) << s.what;
    EXPECT_EQ(field->caret(), s.caret) << s.what;
    EXPECT_EQ(field->markedText(), s.composing) << s.what;
  }
  // The composing step and the backspace at the start were taken by the field but altered no text,
  // so they do not count either.
  EXPECT_EQ(changes, 6) << "two typings, the committed text, two backspaces and the delete; not the moves";
  EXPECT_FALSE(key('q')) << "other keys go on up";
  type("\xE5\x8C\x97", true);  // being composed while the picture is drawn
  const ov::Image shot = screen().snapshot(1.0f);
  int inked = 0;
  // At scale 1 a pixel is a point, so this looks at the left half of the field, over its full
  // height, and counts the pixels that are more than half opaque.
  for (int y = 20; y < 52; ++y)
    for (int x = 20; x < 120; ++x) inked += shot.pixel(x, y)[3] > 128;
  EXPECT_GT(inked, 40) << "the text and the caret show";
  // An empty marked text ends the composition, so that Return below reaches a field with nothing
  // pending.
  type("", true);

  EXPECT_TRUE(key(SDLK_RETURN));
  EXPECT_EQ(returns, 1);

  field->setText("M 42");
  EXPECT_EQ(field->caret(), 4u);
  EXPECT_EQ(changes, 6) << "setting the text is not the user's change";
  const Rect clear = field->clearButtonRect();
  // The button's rect is in the field's own coordinates, while a tap is given in the window's.
  tapAt(field->convertToWindow({clear.midX(), clear.midY()}));
  EXPECT_EQ(field->text(), "");
  // Clearing with the button is the user's change and is reported, unlike setText() above.
  EXPECT_EQ(changes, 7);

  EXPECT_TRUE(key(SDLK_ESCAPE));
  EXPECT_EQ(screen().firstResponder(), nullptr);
  EXPECT_FALSE(field->isEditing());
  field->setEnabled(false);
  tapAt({60, 36});
  EXPECT_EQ(screen().firstResponder(), nullptr) << "a disabled field does not edit";
}

TEST_F(KitTest, AShapeViewStrokesItsPathWithTheDash) {
  screen().setSize({64, 16});
  auto shape = View::make<ShapeView>(Rect{0, 0, 64, 16});
  shape->setStrokeColor(Color::rgba(1, 0, 0));
  shape->setLineWidth(4);
  Path path;
  const float dash[] = {2, 6, 4, 2};
  // The pattern is 14 points long. A start 3 points in skips the 2 drawn ones and one of the 6
  // blank ones, which leaves the 5 blanks that open the expected row.
  path.setLineDash(dash, 4, 3);
  path.moveTo({0, 8});
  path.lineTo({64, 8});
  shape->setPath(path);
  root().addSubview(shape);

  // From 0 the pattern starts 3 points in: off 5, on 4, off 2, then on 2, off 6, ...
  const ov::Image shot = screen().snapshot(1.0f);
  std::string row;
  // Row 8 runs along the middle of the stroke, and 24 pixels go past one full pattern, so its
  // repeat is checked too.
  for (int x = 0; x < 24; ++x) row += shot.pixel(x, 8)[3] > 128 ? '#' : '.';
  EXPECT_EQ(row, ".....####..##......####.");
  // Column 6 lies in the first drawn dash (5 to 8), so the pixel is empty because of the width and
  // not because of a gap: the stroke covers only y 6 to 10.
  EXPECT_EQ(shot.pixel(6, 3)[3], 0) << "the line is 4 points wide";

  // Solid without a pattern; a pattern of nothing but zeros draws solid.
  const float zeros[] = {0, 0};
  // Replaces the earlier pattern on the same path. Lengths that add up to nothing would never
  // advance along the line, so the path keeps no dash at all.
  path.setLineDash(zeros, 2, 0);
  EXPECT_EQ(path.dashCount(), 0u);
  shape->setPath(path);
  const ov::Image solid = screen().snapshot(1.0f);
  // Leaves out the first and last pixel, so how the ends of the line are drawn does not matter
  // here.
  for (int x = 1; x < 63; ++x) ASSERT_GT(solid.pixel(x, 8)[3], 128) << x;
}
