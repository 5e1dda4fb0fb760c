#include "app/OVShell.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

OVShell::OVShell(OVShellOptions options) : m_Options(std::move(options)) {}

OVShell::~OVShell() = default;

bool OVShell::start() {
  ov::Device::setIdiom(m_Options.phone ? ov::Device::Idiom::Phone : ov::Device::Idiom::Tablet);
  const bool window = !m_Options.headless && ov::GLSurface::displayAvailable();
  if (window) m_Surface = ov::GLSurface::createWindow("Orvane", m_Options.width, m_Options.height);
  if (!m_Surface) {
    if (window) OV_LOG_INFO("no window could be opened; drawing off-screen");
    m_Surface = ov::GLSurface::createHeadless(m_Options.width, m_Options.height);
  }
  if (!m_Surface) {
    std::fprintf(stderr, "orvane: no OpenGL ES 3.0 context could be made\n");
    return false;
  }
  if (m_Surface->isHeadless() && m_Options.frames < 0) {
    // Nobody can close an invisible window: draw a short run and stop.
    m_Options.frames = 60;
  }
  ov::Device::setKeyWindow(m_Surface.get());
  recordScreen();

  initAppState();
  OVPrefs::getObject();
  getOrientation();
  OVDatabaseManager::getObject();

  m_Observer.observe({OVNotificationName::quitApp}, [this](const ov::Notification&) { m_Quit = true; });
  return true;
}

void OVShell::recordScreen() {
  const float w = static_cast<float>(m_Surface->pointWidth());
  const float h = static_cast<float>(m_Surface->pointHeight());
  const float scale = w > 0 ? static_cast<float>(m_Surface->pixelWidth()) / w : 1.0f;
  ov::Device::setScreen(w, h, scale);
  setScreenSize(h > w ? 1 : 2, w, h);
}

void OVShell::handleEvent(const ov::SurfaceEvent& event) {
  switch (event.kind) {
    case ov::SurfaceEvent::Kind::Quit: m_Quit = true; break;
    case ov::SurfaceEvent::Kind::Resized:
      recordScreen();
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
      break;
    default: break;
  }
}

void OVShell::drawFrame() {
  m_Surface->makeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
  glViewport(0, 0, m_Surface->pixelWidth(), m_Surface->pixelHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++m_FrameCounter;
}

void OVShell::finish() {
  if (!m_Options.snapshot.empty()) {
    ov::Image picture = m_Surface->readPixels();
    if (picture.savePNG(m_Options.snapshot)) {
      std::error_code ec;
      auto where = std::filesystem::absolute(m_Options.snapshot, ec);
      std::printf("orvane: the picture of the screen is in %s\n", where.c_str());
    } else {
      OV_LOG_ERROR("cannot write the picture to %s", m_Options.snapshot.c_str());
    }
  }
  OVPrefs::getObject().saveOnExit();
  ov::UserDefaults::standard().synchronize();
}

int OVShell::run() {
  if (!start()) return 1;
  ov::RunLoop& loop = ov::RunLoop::main();
  while (!m_Quit) {
    m_Surface->pollEvents([this](const ov::SurfaceEvent& e) { handleEvent(e); });
    loop.runOnce();
    if (m_Quit) break;
    drawFrame();
    if (m_Options.frames > 0 && m_FrameCounter >= m_Options.frames) break;
    m_Surface->present();
  }
  finish();
  return 0;
}
