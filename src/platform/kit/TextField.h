#pragma once
// A one-line text entry: the text (UTF-8) with a caret, the input method's
// text being composed shown underlined at the caret, a placeholder while
// empty, and an optional clear button at the right end.
//
// A tap on the field makes it the screen's first responder (the window's
// text input goes on beside it); a tap on the clear button empties it.
// Typed text goes in at the caret; Backspace and Delete remove a character,
// Left, Right, Home and End move the caret, Return runs the return action.
// Every change the user makes sends ValueChanged; setText does not.
// Main thread only.

#include <functional>
#include <string>

#include "platform/kit/Control.h"
#include "platform/kit/Font.h"

namespace ov::kit {

class TextField : public Control {
 public:
  // Space between the bounds and the text, and the clear button's side (points).
  static constexpr float kTextInset = 6, kClearButtonSize = 19;

  explicit TextField(Rect frame = {});

  const std::string& text() const { return m_Text; }
  // Replaces the text and puts the caret at its end (ends any composition).
  void setText(const std::string& text);
  const std::string& placeholder() const { return m_Placeholder; }
  void setPlaceholder(const std::string& text);
  const Font& font() const { return m_Font; }
  void setFont(const Font& font);
  Color textColor() const { return m_TextColor; }
  void setTextColor(Color c);
  Color placeholderColor() const { return m_PlaceholderColor; }
  void setPlaceholderColor(Color c);
  // Shown whatever the text (the clear-button mode "always").
  bool showsClearButton() const { return m_ShowsClearButton; }
  void setShowsClearButton(bool on);
  Rect clearButtonRect() const;

  // The caret as a byte offset into the text (always on a character start).
  size_t caret() const { return m_Caret; }
  // The input method's text being composed; empty when none.
  const std::string& markedText() const { return m_Marked; }

  // Asks the screen to make the field (or nothing) the first responder.
  bool becomeFirstResponder();
  void resignFirstResponder();
  bool isEditing() const { return m_Editing; }

  // Run when the user presses Return.
  void setReturnAction(std::function<void(TextField&)> action) { m_ReturnAction = std::move(action); }

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool wantsTextInput() const override { return true; }
  bool keyDown(const KeyEvent& key) override;
  void insertText(std::string_view text) override;
  void setMarkedText(std::string_view text, int cursor, int selectionLength) override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void touchesEnded(const Touch& t) override;

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  void edited();

  std::string m_Text, m_Placeholder, m_Marked;
  size_t m_Caret = 0;
  Font m_Font = Font::system(17);
  Color m_TextColor = Color::black();
  Color m_PlaceholderColor = Color::white(0.6f);
  bool m_ShowsClearButton = false;
  bool m_Editing = false;
  std::function<void(TextField&)> m_ReturnAction;
};

}  // namespace ov::kit
