#pragma once
// A control with a title, an image and a background image per state; a state
// without its own falls back to the normal state's. The title is centred in
// the bounds inside the title insets.

#include <map>
#include <optional>
#include <string>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Control.h"
#include "platform/kit/Font.h"

namespace ov::kit {

class Button : public Control {
 public:
  explicit Button(Rect frame = {});

  void setTitle(const std::string& title, unsigned state = StateNormal);
  void setTitleColor(Color c, unsigned state = StateNormal);
  void setImage(Bitmap::Ptr image, unsigned state = StateNormal);
  void setBackgroundImage(Bitmap::Ptr image, unsigned state = StateNormal);
  // What the button shows in a state (falling back to the normal state).
  std::string title(unsigned state) const;
  std::optional<Color> titleColor(unsigned state) const;
  // Only what was set for exactly that state.
  std::optional<Color> ownTitleColor(unsigned state) const {
    auto it = m_TitleColors.find(state);
    return it == m_TitleColors.end() ? std::nullopt : std::optional<Color>(it->second);
  }
  Bitmap::Ptr image(unsigned state) const;
  Bitmap::Ptr backgroundImage(unsigned state) const;
  // The same for the current state.
  std::string currentTitle() const { return title(state()); }
  Color currentTitleColor() const;

  const Font& font() const { return m_Font; }
  void setFont(const Font& font);
  EdgeInsets titleInsets() const { return m_TitleInsets; }
  void setTitleInsets(EdgeInsets insets);

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 protected:
  // Drawn after the background image and before the image and title.
  virtual void drawBehindContent(cairo_t*) const {}
  // A state that was never given falls back through these.
  template <class T>
  static std::optional<T> lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end()) return it->second;
    // Highlighted and selected together look highlighted first.
    if (state & StateHighlighted)
      if (auto it = m.find(StateHighlighted); it != m.end()) return it->second;
    if (state & StateSelected)
      if (auto it = m.find(StateSelected); it != m.end()) return it->second;
    if (state & StateDisabled)
      if (auto it = m.find(StateDisabled); it != m.end()) return it->second;
    if (auto it = m.find(StateNormal); it != m.end()) return it->second;
    return std::nullopt;
  }

 private:
  std::map<unsigned, std::string> m_Titles;
  std::map<unsigned, Color> m_TitleColors;
  std::map<unsigned, Bitmap::Ptr> m_Images, m_Backgrounds;
  Font m_Font = Font::system(15);
  EdgeInsets m_TitleInsets;
};

}  // namespace ov::kit
