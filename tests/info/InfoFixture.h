#pragma once
// Information-screen tests: a fresh core and screen (tablet unless asked),
// virtual time, posts recorded; every pane and popup made afresh.

#include <GLES3/gl3.h>

#include "info/OVDataPaneManager.h"
#include "platform/gl/GLSurface.h"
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
  ov::Dict lastInfo(const std::string& name) { return infos.count(name) ? infos[name] : ov::Dict{}; }
  void recordInfos(const std::vector<std::string>& names) {
    m_InfoToken.observe(names, [this](const ov::Notification& n) {
      infos[std::string(n.name)] = n.info();
      order.push_back(std::string(n.name));
    });
  }
  // The screen composited over a dark blue sky into the surface, read back;
  // with OV_INFO_SNAPSHOTS set to a folder also written there under the name.
  ov::Image compositeFrame(ov::GLSurface& surface, const std::string& snapshotName) {
    surface.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer());
    glViewport(0, 0, 1024, 768);
    glClearColor(0.0f, 0.0f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    screen().composite(surface.framebuffer(), 1024, 768, 1.0f);
    ov::Image image = surface.readPixels();
    if (const char* dir = std::getenv("OV_INFO_SNAPSHOTS")) image.savePNG(std::string(dir) + "/" + snapshotName);
    return image;
  }
  std::map<std::string, ov::Dict> infos;
  std::vector<std::string> order;

 private:
  ov::ObserverToken m_InfoToken;
};
