#pragma once
// Sensor tests: a fresh core and screen in virtual time, the scripted sensor
// provider installed, and helpers that record notifications and read the
// alerts on screen.

#include <memory>
#include <string>
#include <vector>

#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVOnlineServices.h"
#include "core/RNBlurModalView.h"
#include "platform/kit/Label.h"
#include "platform/sensors/ScriptedSensorProvider.h"
#include "skyview/OVDemoManager.h"
#include "skyview/OVSensorManager.h"
#include "skyview/OVSensors.h"
#include "skyview/OVViewpointManager.h"

// Hears the names it is given, in order, with what travelled along.
class NotificationRecorder {
 public:
  explicit NotificationRecorder(const std::vector<std::string>& names,
                                std::function<void(const ov::Notification&)> also = nullptr) {
    m_Token.observe(names, [this, also](const ov::Notification& n) {
      heard.push_back(n);
      if (also) also(n);
    });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& n : heard) out.emplace_back(n.name);
    return out;
  }
  std::vector<ov::Notification> heard;

 private:
  ov::ObserverToken m_Token;
};

class SensorsTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    provider = std::make_shared<ov::ScriptedSensorProvider>();
    ov::SensorProvider::install(provider);
  }
  void TearDown() override {
    OVDemoManager::resetForTesting();
    OVSensorManager::resetForTesting();
    OVSensors::resetForTesting();
    OVViewpointManager::resetForTesting();
    OVOnlineServices::registerProvider(nullptr);
    ov::SensorProvider::install(nullptr);
    InterfaceTest::TearDown();
  }

  // The alerts up on the screen, once they had time to show.
  std::vector<std::shared_ptr<RNBlurModalView>> alerts() {
    advance(0.6);
    std::vector<std::shared_ptr<RNBlurModalView>> out;
    for (auto& v : root().subviews())
      if (auto layer = std::dynamic_pointer_cast<RNBlurModalView>(v)) out.push_back(layer);
    return out;
  }
  static std::string title(const RNBlurModalView& a) { return label(a, 0); }
  static std::string message(const RNBlurModalView& a) { return label(a, 1); }

  std::shared_ptr<ov::ScriptedSensorProvider> provider;

 private:
  static std::string label(const RNBlurModalView& a, size_t i) {
    return static_cast<const ov::kit::Label&>(*a.contentView()->subviews().at(i)).text();
  }
};
