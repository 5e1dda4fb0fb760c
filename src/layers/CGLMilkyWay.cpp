#include "layers/CGLMilkyWay.h"

#include <GLES3/gl3.h>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFrameRequest.h"
#include "layers/BackgroundReads.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/BandedTextureLoad.h"
#include "skyview/Visual.h"

namespace {
constexpr double kStep = 1.0471975511965976;  // 60 degrees
constexpr int kStripVertices = 12;
}  // namespace

std::vector<PointDesc> CGLMilkyWay::meshPoints() { return CGLSphereVR::makePoints(1, 20000, kStep); }  // offered

void CGLMilkyWay::orientation(MATRIXD& out) {
  MATRIXD rx, ry, rz;
  matrixRotateXD(rx, -0.4363323129985824);
  matrixRotateYD(ry, -1.5446163880149817);
  matrixRotateZD(rz, -1.1344640137963142);
  matrixMultiplyD(out, rx, rz);
  matrixMultiplyD(out, out, ry);
}

CGLMilkyWay::CGLMilkyWay() {
  orientation(m_Orientation);
  // The picture, decoded on a worker thread and uploaded band by band.
  m_Loading = std::make_unique<ov::BandedTextureLoad>(ov::Paths::resourcePath(kImage), kRowsPerBand, kBandsAhead,
                                                      ov::BandedTextureLoad::Format::RGB565);
  m_Sphere = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(1, 20000, kStep), "milkyWay", "milkyWay");
  if (m_Sphere->program()) glUniform1i(m_Sphere->uniforms().Texture, kTextureUnit);
}

bool CGLMilkyWay::pictureReady() {
  if (!m_Loading) return true;
  const int pass = m_PassesWhileDecoding++;
  const bool wait = BackgroundReads::passWaits(pass);
  // A first pass that does not wait leaves the texture (16 MiB in GL) and
  // its first bands to the next: the first frame does not draw it anyway.
  if (pass == 0 && !wait) {
    OVFrameRequest::ask();
    return false;
  }
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  const ov::BandedTextureLoad::State state = m_Loading->pump(wait);
  glActiveTexture(GL_TEXTURE0);
  if (state == ov::BandedTextureLoad::State::Loading) {
    OVFrameRequest::ask();  // the next bands go up with the next frame
    return false;
  }
  // A missing or unreadable picture leaves the sphere black.
  if (auto info = m_Loading->take())
    m_Texture = info->name;
  else
    OV_LOG_WARN("Milky Way: cannot load %s", kImage);
  m_Loading.reset();
  BackgroundReads::readingEnded();
  return true;
}

CGLMilkyWay::~CGLMilkyWay() {
  if (m_Texture) glDeleteTextures(1, &m_Texture);
}

float CGLMilkyWay::intensity() const {
  const OVPrefs& prefs = OVPrefs::getObject();
  float i = prefs.isOn(OVPrefFlag::EnhancedMilkyWay) ? m_EnhancedIntensity : m_PlainIntensity;
  if (prefs.isOn(OVPrefFlag::NightVision)) i *= 0.3f;
  return i;
}

void CGLMilkyWay::draw(const Visual* visual) {
  if (!visual || !m_Sphere->program() || !pictureReady()) return;
  CGLDebugGroup group("Drawing Milky Way");
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  MATRIXD modelview;
  matrixMultiplyD(modelview, visual->catalogueModelview, m_Orientation);
  m_Sphere->bind(modelview, visual->projection);
  glDisable(GL_BLEND);
  glUniform1f(m_Sphere->uniforms().Intensity, intensity());
  // Six slices of longitude, each a strip of three facets.
  m_Sphere->drawStrips(kStripVertices);
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}
