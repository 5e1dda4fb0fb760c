#pragma once
// Start-up and clock tests: core test state, a virtual clock, an empty main
// loop, a fresh supervisor and application, and recorders for what the
// supervisor asks of the subsystems above it.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/OVDisplayManagerLink.h"
#include "core/OVOnlineServices.h"
#include "core/OVPrefsManager.h"
#include "core/OVSupervisor.h"
#include "core/OVViewpointActions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "support/VirtualTime.h"

// Records the aims as text: "aim <viewpoint> <az> <el> <fov>" in degrees,
// "aimRADec <context> <ra h> <dec deg> <fov deg> <spinner> <remove>", "home".
class RecordingViewpoint : public OVViewpointActions {
 public:
  explicit RecordingViewpoint(std::vector<std::string>& log) : m_Log(log) {}
  void aimAtLookAngle(int viewpoint, double az, double el, double fov, bool) override {
    m_Log.push_back("aim " + std::to_string(viewpoint) + " " + deg(az) + " " + deg(el) + " " + deg(fov));
  }
  void aimAtRADec(int context, J2000RaDec place, double fov, bool spinner, bool remove) override {
    char text[160];
    std::snprintf(text, sizeof text, "aimRADec %d %.6f %.6f %s %d %d", context, place.ra * 12.0 / M_PI,
                  place.dec * 180.0 / M_PI, deg(fov).c_str(), spinner, remove);
    m_Log.push_back(text);
  }
  void moveEyepointHome() override { m_Log.push_back("home"); }

 private:
  static std::string deg(double radians) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", radians * 180.0 / M_PI);
    return text;
  }
  std::vector<std::string>& m_Log;
};

// Records the inbox and beacon calls.
class RecordingOnlineServices : public OVOnlineServices {
 public:
  void addToMessageList(const ov::Dict& message) override { messages.push_back(message); }
  void registerUsersLocation() override { beacon.push_back("register"); }
  void startUpdate() override { beacon.push_back("start"); }
  void stopUpdate() override { beacon.push_back("stop"); }
  void unregisterUsersLocation() override { beacon.push_back("unregister"); }
  std::vector<ov::Dict> messages;
  std::vector<std::string> beacon;
};

class SupervisorTest : public CoreTest {
 protected:
  // 2024-03-10 12:34:56 UTC
  static constexpr double kStart = 1710074096.0;

  void SetUp() override {
    CoreTest::SetUp();
    clock = ovtest::startVirtualTime(kStart);
    OVSupervisor::resetForTesting();
    ov::kit::Application::resetForTesting();
    OVViewpointActions::registerProvider(std::make_shared<RecordingViewpoint>(log));
    online = std::make_shared<RecordingOnlineServices>();
    OVOnlineServices::registerProvider(online);
  }

  void TearDown() override {
    OVSupervisor::resetForTesting();
    OVPrefsManager::resetForTesting();
    OVViewpointActions::registerProvider(nullptr);
    OVOnlineServices::registerProvider(nullptr);
    OVDisplayManagerLink::setFinalizer({});
    OVDisplayManagerLink::setAnchorControllerMaker({});
    ov::kit::Application::resetForTesting();
    ov::RunLoop::main().reset();
    ov::Clock::install(nullptr);
    CoreTest::TearDown();
  }

  // Turns the main loop in 10 ms steps of virtual time.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) {
      clock->advance(0.01);
      ov::RunLoop::main().runOnce();
    }
  }

  OVSupervisor& supervisor() { return OVSupervisor::getObject(); }

  std::shared_ptr<ov::VirtualClock> clock;
  std::vector<std::string> log;
  std::shared_ptr<RecordingOnlineServices> online;
};

// Counts the notifications of one name.
struct Counter {
  explicit Counter(const char* name) {
    token.observe({name}, [this](const ov::Notification&) { ++count; });
  }
  int count = 0;
  ov::ObserverToken token;
};
