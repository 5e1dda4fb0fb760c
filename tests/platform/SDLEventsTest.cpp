#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/gl/SDLEvents.h"

using namespace ov;
using K = SurfaceEvent::Kind;

TEST(SDLEvents, WindowEventsBecomeTouchesKeysAndTextWithWhereAndWhen) {
  SDLEventContext context;
  context.windowWidth = 800;
  context.windowHeight = 600;
  context.now = 50.0;
  context.ticksNow = 10'000;
  context.modifiers = ModifierAlt;
  struct Case {
    const char* what;
    std::function<void(SDL_Event&)> make;
    std::function<void(const SurfaceEvent&)> check;
  };
  const Case cases[] = {
      {"the wheel at the pointer, not at 0,0",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEWHEEL;
         e.wheel.preciseY = -1.5f;
         e.wheel.mouseX = 300;
         e.wheel.mouseY = 200;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::Wheel);
         EXPECT_EQ(s.x, 300);
         EXPECT_EQ(s.y, 200);
         EXPECT_EQ(s.delta, -1.5f);
         EXPECT_EQ(s.modifiers, unsigned(ModifierAlt)) << "held now";
       }},
      {"a mouse button is touch 0, stamped by its age",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEBUTTONDOWN;
         e.button.button = SDL_BUTTON_LEFT;
         e.button.x = 10;
         e.button.y = 20;
         e.common.timestamp = 9'750;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::PointerDown);
         EXPECT_EQ(s.touchId, 0);
         EXPECT_EQ(s.x, 10);
         EXPECT_DOUBLE_EQ(s.timestamp, 49.75);
       }},
      {"the right button is a touch of two fingers",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEBUTTONUP;
         e.button.button = SDL_BUTTON_RIGHT;
         e.button.x = 30;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::PointerUp);
         EXPECT_EQ(s.touchId, kRightButtonTouch);
         EXPECT_EQ(s.fingers, 2);
         EXPECT_EQ(s.x, 30);
       }},
      {"moving with the right button held moves that touch",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEMOTION;
         e.motion.state = SDL_BUTTON_RMASK;
         e.motion.x = 40;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::PointerMove);
         EXPECT_EQ(s.touchId, kRightButtonTouch);
         EXPECT_EQ(s.fingers, 2);
       }},
      {"moving with the left button held moves touch 0",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEMOTION;
         e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.touchId, 0);
         EXPECT_EQ(s.fingers, 1);
       }},
      {"a finger is a touch of its own in window points",
       [](SDL_Event& e) {
         e.type = SDL_FINGERMOTION;
         e.tfinger.fingerId = 4;
         e.tfinger.x = 0.5f;
         e.tfinger.y = 0.25f;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::PointerMove);
         EXPECT_EQ(s.touchId, 5);
         EXPECT_EQ(s.x, 400);
         EXPECT_EQ(s.y, 150);
       }},
      {"a key coming up with its own modifiers",
       [](SDL_Event& e) {
         e.type = SDL_KEYUP;
         e.key.keysym.sym = SDLK_ESCAPE;
         e.key.keysym.mod = KMOD_LSHIFT | KMOD_RCTRL;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::KeyUp);
         EXPECT_EQ(s.key, SDLK_ESCAPE);
         EXPECT_EQ(s.modifiers, unsigned(ModifierShift | ModifierControl));
       }},
      {"a repeating key",
       [](SDL_Event& e) {
         e.type = SDL_KEYDOWN;
         e.key.keysym.sym = SDLK_LEFT;
         e.key.repeat = 1;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::Key);
         EXPECT_TRUE(s.repeat);
       }},
      {"committed text",
       [](SDL_Event& e) {
         e.type = SDL_TEXTINPUT;
         std::strcpy(e.text.text, "Ωmega");
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::TextInput);
         EXPECT_STREQ(s.text, "Ωmega");
       }},
      {"text being composed, with its cursor",
       [](SDL_Event& e) {
         e.type = SDL_TEXTEDITING;
         std::strcpy(e.edit.text, "かな");
         e.edit.start = 1;
         e.edit.length = 1;
       },
       [](const SurfaceEvent& s) {
         EXPECT_EQ(s.kind, K::TextEditing);
         EXPECT_STREQ(s.text, "かな");
         EXPECT_EQ(s.editStart, 1);
         EXPECT_EQ(s.editLength, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.common.timestamp = context.ticksNow;
    c.make(e);
    SurfaceEvent out;
    ASSERT_TRUE(translateSDLEvent(e, context, out));
    c.check(out);
  }

  // The mouse SDL makes up from a finger would be a second touch.
  SDL_Event synthetic;
  std::memset(&synthetic, 0, sizeof synthetic);
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.button = SDL_BUTTON_LEFT;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  SurfaceEvent out;
  EXPECT_FALSE(translateSDLEvent(synthetic, context, out));
}
