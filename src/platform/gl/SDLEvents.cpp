/*
 * Turns one SDL event at a time into a SurfaceEvent, using a snapshot of clock, ticks, window size
 * and held modifiers that the caller supplies. Nothing is remembered between calls, so a result
 * depends on the event and that snapshot alone. The event's type picks the branch, which fills the
 * fields it needs over defaults; a false answer tells the caller to drop the event.
 */
#include "platform/gl/SDLEvents.h"

#include <cstring>

namespace ov {

// Each KMOD mask covers the left and the right key, so either one sets the bit; lock states such
// as Caps Lock are dropped.
unsigned keyModifiers(uint16_t mod) {
  unsigned m = 0;
  if (mod & KMOD_SHIFT) m |= ModifierShift;
  if (mod & KMOD_CTRL) m |= ModifierControl;
  if (mod & KMOD_ALT) m |= ModifierAlt;
  if (mod & KMOD_GUI) m |= ModifierSuper;
  return m;
}

namespace {
// At most 31 bytes are taken, leaving room for the terminator.
void copyText(char (&to)[32], const char* from) {
  const size_t n = strnlen(from, sizeof to - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}
}  // namespace

// Read out only after true: it is reset and stamped before the event is judged, so a false answer
// leaves it partly filled. The age is taken in 32-bit arithmetic, which survives the tick
// counter's wrap: a stamp of 4294967290 read at tick 5 is 11 ms old.
bool translateSDLEvent(const SDL_Event& e, const SDLEventContext& c, SurfaceEvent& out) {
  using K = SurfaceEvent::Kind;
  out = SurfaceEvent{};
  out.modifiers = c.modifiers;
  // SDL stamps events in milliseconds since it started; the program's clock
  // is another one, so the age of the event is carried over.
  out.timestamp = c.now - static_cast<double>(static_cast<uint32_t>(c.ticksNow - e.common.timestamp)) / 1000.0;
  switch (e.type) {
    case SDL_QUIT: out.kind = K::Quit; return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.kind = K::Resized;
        out.width = e.window.data1;
        out.height = e.window.data2;
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        out.kind = K::Hidden;
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
        out.kind = K::Shown;
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        out.kind = K::Exposed;
      } else {
        return false;  // focus changes are not lifecycle changes
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touch screens send their fingers as well as a mouse made up of them.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      if (e.button.button == SDL_BUTTON_RIGHT) {
        // The right button drags as two fingers together.
        out.touchId = kRightButtonTouch;
        out.fingers = 2;
      } else if (e.button.button != SDL_BUTTON_LEFT) {
        return false;
      }
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
      out.x = static_cast<float>(e.button.x);
      out.y = static_cast<float>(e.button.y);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // With both buttons held the motion belongs to the left button's touch, 0; with none held it
      // is still reported, as touch 0.
      if ((e.motion.state & SDL_BUTTON_RMASK) && !(e.motion.state & SDL_BUTTON_LMASK)) {
        out.touchId = kRightButtonTouch;
        out.fingers = 2;
      }
      out.kind = K::PointerMove;
      out.x = static_cast<float>(e.motion.x);
      out.y = static_cast<float>(e.motion.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.kind = e.type == SDL_FINGERDOWN ? K::PointerDown : e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove;
      // Adding 1 keeps a finger numbered 0 apart from the mouse, whose touch is 0.
      out.touchId = static_cast<int64_t>(e.tfinger.fingerId) + 1;
      out.x = e.tfinger.x * c.windowWidth;
      out.y = e.tfinger.y * c.windowHeight;
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      out.kind = K::Wheel;
      out.delta = e.wheel.preciseY;
      out.x = static_cast<float>(e.wheel.mouseX);  // where the pointer is, not where it was last clicked
      out.y = static_cast<float>(e.wheel.mouseY);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? K::Key : K::KeyUp;
      out.key = e.key.keysym.sym;
      // Keys carry the modifiers of their own moment, which replace the snapshot's.
      out.modifiers = keyModifiers(e.key.keysym.mod);
      out.repeat = e.key.repeat != 0;
      return true;
    case SDL_TEXTINPUT:
      out.kind = K::TextInput;
      copyText(out.text, e.text.text);
      return true;
    case SDL_TEXTEDITING:
      out.kind = K::TextEditing;
      copyText(out.text, e.edit.text);
      out.editStart = e.edit.start;
      out.editLength = e.edit.length;
      return true;
    default: return false;
  }
}

}  // namespace ov
