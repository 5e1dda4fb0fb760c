/*
 * Edits and paints a single line of UTF-8 text. The caret is a byte offset into m_Text that the
 * keys step by whole characters, while text still being composed waits in m_Marked and joins the
 * line only in draw. Keys, typed text and touches change this state and ask for a redraw, and
 * edits by the user also send ValueChanged. Focus is asked of the Screen, and the didBecome and
 * didResign calls switch m_Editing, which shows or hides the caret.
 */
#include "platform/kit/TextField.h"

#include <SDL2/SDL_keycode.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/kit/Screen.h"

namespace ov::kit {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character before / after a byte offset.
size_t previousCharacter(const std::string& s, size_t at) {
  if (at == 0) return 0;
  // Steps back over continuation bytes: in "aé", three bytes long, offset 3 goes to 2, a
  // continuation byte, and then to 1. A combining accent is a character of its own here, so
  // backspace can remove it and leave its letter.
  size_t i = at - 1;
  while (i > 0 && isContinuation(s[i])) --i;
  return i;
}
size_t nextCharacter(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t i = at + 1;
  while (i < s.size() && isContinuation(s[i])) ++i;
  return i;
}

// The x of a byte index in a laid-out line, points.
double xOfIndex(PangoLayout* layout, size_t index) {
  PangoRectangle pos;
  pango_layout_index_to_pos(layout, static_cast<int>(index), &pos);
  // Pango measures in units of 1/PANGO_SCALE of a point.
  return static_cast<double>(pos.x) / PANGO_SCALE;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(const std::string& text) {
  // The same text still counts as a change when the caret is not at the end or a composition is
  // open, since both are reset below. ValueChanged is not sent from here; callers acting for the
  // user send it themselves.
  if (text == m_Text && m_Caret == text.size() && m_Marked.empty()) return;
  m_Text = text;
  m_Caret = m_Text.size();
  m_Marked.clear();
  setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& text) {
  if (text == m_Placeholder) return;
  m_Placeholder = text;
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  if (font == m_Font) return;
  m_Font = font;
  setNeedsDisplay();
}

void TextField::setTextColor(Color c) {
  if (c == m_TextColor) return;
  m_TextColor = c;
  setNeedsDisplay();
}

void TextField::setPlaceholderColor(Color c) {
  if (c == m_PlaceholderColor) return;
  m_PlaceholderColor = c;
  setNeedsDisplay();
}

void TextField::setShowsClearButton(bool on) {
  if (on == m_ShowsClearButton) return;
  m_ShowsClearButton = on;
  setNeedsDisplay();
}

Rect TextField::clearButtonRect() const {
  if (!m_ShowsClearButton) return {};
  return {width() - kTextInset - kClearButtonSize, (height() - kClearButtonSize) / 2, kClearButtonSize,
          kClearButtonSize};
}

bool TextField::becomeFirstResponder() { return Screen::main().makeFirstResponder(this); }

void TextField::resignFirstResponder() {
  // Asked of a field without focus this does nothing, so it cannot take the focus from another
  // view.
  if (Screen::main().firstResponder() == this) Screen::main().makeFirstResponder(nullptr);
}

void TextField::didBecomeFirstResponder() {
  m_Editing = true;
  setNeedsDisplay();
}

void TextField::didResignFirstResponder() {
  m_Editing = false;
  // A composition left open when focus goes is dropped, not inserted.
  m_Marked.clear();
  setNeedsDisplay();
}

void TextField::edited() {
  setNeedsDisplay();
  sendActions(ControlEvent::ValueChanged);
}

bool TextField::keyDown(const KeyEvent& key) {
  if (!isEnabled()) return false;
  switch (key.key) {
    case SDLK_BACKSPACE:
      // At the start of the text nothing is erased and no event is sent, but the key still counts
      // as handled.
      if (m_Caret > 0) {
        const size_t from = previousCharacter(m_Text, m_Caret);
        m_Text.erase(from, m_Caret - from);
        m_Caret = from;
        edited();
      }
      return true;
    case SDLK_DELETE:
      if (m_Caret < m_Text.size()) {
        m_Text.erase(m_Caret, nextCharacter(m_Text, m_Caret) - m_Caret);
        edited();
      }
      return true;
    // Caret moves leave the switch for the redraw at the end and send no ValueChanged, as the text
    // is the same.
    case SDLK_LEFT: m_Caret = previousCharacter(m_Text, m_Caret); break;
    case SDLK_RIGHT: m_Caret = nextCharacter(m_Text, m_Caret); break;
    case SDLK_HOME: m_Caret = 0; break;
    case SDLK_END: m_Caret = m_Text.size(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (m_ReturnAction) {
        // The action may release the last owner of the field; this reference keeps the field, and
        // the function being run, alive until the call returns.
        auto keep = weak_from_this().lock();
        m_ReturnAction(*this);
      }
      return true;
    case SDLK_ESCAPE: resignFirstResponder(); return true;
    default: return false;
  }
  setNeedsDisplay();
  return true;
}

void TextField::insertText(std::string_view text) {
  if (!isEnabled() || text.empty()) return;
  // Committed text takes the place of the composition, which would otherwise be drawn beside it.
  m_Marked.clear();
  m_Text.insert(m_Caret, text);
  m_Caret += text.size();
  edited();
}

void TextField::setMarkedText(std::string_view text, int, int) {
  if (m_Marked == text) return;
  m_Marked = text;
  setNeedsDisplay();
}

void TextField::touchesEnded(const Touch& t) {
  Control::touchesEnded(t);
  if (!isEnabled()) return;
  const Point p = convertFromWindow(t.window);
  // The button takes touches up to 4 points outside its disc's square.
  if (m_ShowsClearButton && clearButtonRect().insetBy(-4, -4).contains(p)) {
    const bool hadText = !m_Text.empty();
    setText("");
    // Sent only when there was text to clear, so a touch on the button of an empty field reports
    // no change.
    if (hadText) sendActions(ControlEvent::ValueChanged);
  }
  if (bounds().contains(p)) becomeFirstResponder();
}

void TextField::draw(cairo_t* cr) const {
  const Rect clear = clearButtonRect();
  const float right = m_ShowsClearButton ? clear.x - kTextInset / 2 : width() - kTextInset;
  const float available = std::max(0.0f, right - kTextInset);

  const bool showsPlaceholder = m_Text.empty() && m_Marked.empty();
  std::string shown = showsPlaceholder ? m_Placeholder : m_Text;
  // The composition is shown at the caret without entering m_Text: "ab" with the caret at 1 and
  // "X" composed is drawn as "aXb", the caret index being 1 + 1 = 2.
  if (!showsPlaceholder) shown.insert(m_Caret, m_Marked);
  gchar* valid = g_utf8_make_valid(shown.c_str(), static_cast<gssize>(shown.size()));
  PangoLayout* layout = makeLayout(cr, valid, m_Font, 0, 1, TextAlignment::Left, false);
  // Byte offsets into m_Text fit the layout only if making the text valid changed nothing.
  // Otherwise the caret is drawn at the start and the composition gets no underline. The
  // comparison has to come before valid is freed.
  const bool sameBytes = shown == valid;
  g_free(valid);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
  const double y = (height() - textHeight) / 2;

  // The caret after the composed text; the line scrolls to keep it in view.
  const size_t caretIndex = showsPlaceholder || !sameBytes ? 0 : m_Caret + m_Marked.size();
  const double caretX = showsPlaceholder || !sameBytes ? 0 : xOfIndex(layout, caretIndex);
  // With 100 points available and the caret at 130, the line shifts left by 30 and the caret
  // stands at the right edge. A line whose caret fits is not shifted.
  const double scroll = std::max(0.0, caretX - available);

  cairo_save(cr);
  // One point wider than the text's room, so that a caret at the right edge still shows in part.
  cairo_rectangle(cr, kTextInset, 0, available + 1, height());
  cairo_clip(cr);
  cairo_move_to(cr, kTextInset - scroll, y);
  setSourceColor(cr, showsPlaceholder ? m_PlaceholderColor : m_TextColor);
  pango_cairo_show_layout(cr, layout);
  // Underlines the composed part, from the caret's place in m_Text to the end of the composition.
  if (!showsPlaceholder && sameBytes && !m_Marked.empty()) {
    const double from = xOfIndex(layout, m_Caret);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, kTextInset - scroll + from, y + textHeight - 0.5);
    cairo_line_to(cr, kTextInset - scroll + caretX, y + textHeight - 0.5);
    cairo_stroke(cr);
  }
  if (m_Editing) {
    setSourceColor(cr, m_TextColor);
    cairo_rectangle(cr, kTextInset - scroll + caretX, y, 2, textHeight);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  g_object_unref(layout);

  // Drawn after the restore, because the button lies outside the clip set for the text.
  if (m_ShowsClearButton) {
    // A grey disc with a white cross.
    const double cx = clear.midX(), cy = clear.midY(), r = clear.width / 2;
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.58, 1);
    cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 1.6);
    const double a = r * 0.4;
    cairo_move_to(cr, cx - a, cy - a);
    cairo_line_to(cr, cx + a, cy + a);
    cairo_move_to(cr, cx + a, cy - a);
    cairo_line_to(cr, cx - a, cy + a);
    cairo_stroke(cr);
  }
}

}  // namespace ov::kit
