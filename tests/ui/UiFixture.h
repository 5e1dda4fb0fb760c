#pragma once
// Screen-shell tests: a fresh core (tablet unless asked), virtual time, a
// fresh screen of the device's size, sounds and notifications recorded.

#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/OVSounds.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/Screen.h"
#include "platform/media/SoundPlayer.h"
#include "support/ScreenFinger.h"
#include "support/ShownScreens.h"
#include "support/VirtualTime.h"

class UiTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    startKit(1024, 768);
  }
  void TearDown() override {
    m_Tokens.clear();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    ov::RunLoop::main().reset();
    OVSounds::resetForTesting();
    ov::SoundPlayer::resetForTesting();
    OVThemeManager::resetForTesting();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
    CoreTest::TearDown();
  }
  // A phone of this width in points (667 high).
  void usePhone(float width, float height = 667) {
    freshStart(ov::Device::Idiom::Phone, 2.0f);
    ov::Device::setScreen(width, height, 2.0f);
    initAppState();
    startKit(width, height);
  }
  void startKit(float w, float h) {
    m_Clock = ovtest::startVirtualTime();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    screen().setSize({w, h});
    setScreenSize(h > w ? 1 : 2, w, h);
    OVThemeManager::resetForTesting();
    OVSounds::resetForTesting();
    ov::SoundPlayer::resetForTesting();
    ov::SoundPlayer::shared().setOutputEnabled(false);
    ov::SoundPlayer::shared().setRecorder([this](const ov::SoundPlayer::Event&) { ++sounds; });
  }
  ov::kit::Screen& screen() { return ov::kit::Screen::main(); }
  ov::kit::View& root() { return *screen().rootView(); }
  void advance(double seconds, double step = 1.0 / 120) { ovtest::advanceVirtualTime(*m_Clock, seconds, step); }
  // Records the posts of these names (name, object) from now on.
  struct Post {
    std::string name;
    const void* object;
  };
  std::vector<Post>& record(const std::vector<std::string>& names) {
    auto token = std::make_unique<ov::ObserverToken>();
    token->observe(names, [this](const ov::Notification& n) { posts.push_back({std::string(n.name), n.object}); });
    m_Tokens.push_back(std::move(token));
    return posts;
  }
  std::vector<std::string> postNames() const {
    std::vector<std::string> out;
    for (const auto& p : posts) out.push_back(p.name);
    return out;
  }
  // A touch of the mouse in window points.
  void touch(ov::kit::Screen::PointerKind kind, float x, float y) {
    screen().handleTouch(kind, ov::kit::Touch{0, {x, y}, m_Clock->monotonic(), 1, {x, y}});
  }
  void tap(float x, float y) {
    touch(ov::kit::Screen::PointerKind::Down, x, y);
    touch(ov::kit::Screen::PointerKind::Up, x, y);
  }
  // Down, moves in steps of `step` points a frame apart, up.
  void dragBy(float x, float y, float dx, float dy, int steps = 5) {
    using K = ov::kit::Screen::PointerKind;
    touch(K::Down, x, y);
    for (int i = 1; i <= steps; ++i) {
      advance(1.0 / 60);
      touch(K::Move, x + dx * i / steps, y + dy * i / steps);
    }
    touch(K::Up, x + dx, y + dy);
  }

  // Taps, long presses and drags at a view's centre through the screen's
  // event path, in virtual time.
  ovtest::ScreenFinger finger() { return ovtest::virtualTimeFinger(m_Clock); }

  std::shared_ptr<ov::VirtualClock> m_Clock;
  int sounds = 0;
  std::vector<Post> posts;

 private:
  std::vector<std::unique_ptr<ov::ObserverToken>> m_Tokens;
};
