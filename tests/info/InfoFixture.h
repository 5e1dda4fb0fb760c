#pragma once
// Information-screen tests: a fresh core and screen (tablet unless asked),
// virtual time, posts recorded; every pane and popup made afresh.

#include "info/OVDataPaneManager.h"
#include "ui/UiFixture.h"

class InfoTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    OVDataPaneManager::resetForTesting();
  }
  void TearDown() override {
    OVDataPaneManager::resetForTesting();
    UiTest::TearDown();
  }
  // The user info of the last post of the name.
  ov::Dict lastInfo(const std::string& name) {
    return infos.count(name) ? infos[name] : ov::Dict{};
  }
  void recordInfos(const std::vector<std::string>& names) {
    m_InfoToken.observe(names, [this](const ov::Notification& n) {
      infos[std::string(n.name)] = n.info();
      order.push_back(std::string(n.name));
    });
  }
  std::map<std::string, ov::Dict> infos;
  std::vector<std::string> order;

 private:
  ov::ObserverToken m_InfoToken;
};
