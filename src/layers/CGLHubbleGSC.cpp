#include "layers/CGLHubbleGSC.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

constexpr int kSpriteUnit = 5;

std::string& chosenFolder() {
  static std::string folder;
  return folder;
}

void uploadMatrix(int32_t location, const MATRIXD& m) {
  if (location < 0) return;
  MATRIX f;
  matrixFromD(f, m);
  glUniformMatrix4fv(location, 1, GL_FALSE, f.f);
}

}  // namespace

CGLHubbleGSC& CGLHubbleGSC::getHubbleGSC() {
  return ov::Singleton<CGLHubbleGSC>::get([] { return std::make_unique<CGLHubbleGSC>(chosenFolder()); });
}

void CGLHubbleGSC::resetForTesting() { ov::Singleton<CGLHubbleGSC>::reset(); }

void CGLHubbleGSC::useFolder(const std::string& folder) { chosenFolder() = folder; }  // offered

CGLHubbleGSC::CGLHubbleGSC(std::string folder) : m_Index(std::move(folder)), m_Segments(GuideStarIndex::kSegments) {}

CGLHubbleGSC::~CGLHubbleGSC() {
  for (SegmentGL& s : m_Segments) deleteSegment(s);
  if (m_Sprite) glDeleteTextures(1, &m_Sprite);
}

bool CGLHubbleGSC::initialize() {
  if (m_Ready) return true;
  if (!m_Index.loadSegmentOffsetIndex()) return false;
  CGLShaderManager* shaders = CGLShaderManager::getObject(true);
  m_Program = shaders->createNewShaderInstance("DeepStarSphereDot", "DeepStarSphereDot", 0);
  if (!m_Program) {
    OV_LOG_ERROR("deep stars: the program DeepStarSphereDot does not build; no deep stars are drawn");
    return false;
  }
  glUseProgram(m_Program);
  m_Position = glGetAttribLocation(m_Program, "Position");
  m_Magnitude = glGetAttribLocation(m_Program, "Magnitude");
  m_Modelview = glGetUniformLocation(m_Program, "Modelview");
  m_Projection = glGetUniformLocation(m_Program, "Projection");
  m_RotationMatrix = glGetUniformLocation(m_Program, "RotationMatrix");
  m_fCameraHeight = glGetUniformLocation(m_Program, "fCameraHeight");
  m_uTexture = glGetUniformLocation(m_Program, "uTexture");
  m_PointSize = glGetUniformLocation(m_Program, "PointSize");
  m_Color = glGetUniformLocation(m_Program, "Color");
  m_CurveCoefficient = glGetUniformLocation(m_Program, "CurveCoefficient");
  m_DimmestMagnitudeToShow = glGetUniformLocation(m_Program, "DimmestMagnitudeToShow");
  m_StarScale = glGetUniformLocation(m_Program, "StarScale");
  m_StarModel = glGetUniformLocation(m_Program, "StarModel");
  if (m_uTexture >= 0) glUniform1i(m_uTexture, kSpriteUnit);
  m_Sprite = loadTexture("mediumDot.128.png", kSpriteUnit);
  m_Ready = true;
  return true;
}

int CGLHubbleGSC::loadedSegments() const {  // offered
  int n = 0;
  for (const SegmentGL& s : m_Segments) n += s.loaded;
  return n;
}

bool CGLHubbleGSC::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  m_LastStars = 0;
  m_LastDrawCalls = 0;
  if (!initialize()) return false;
  double fov = 0;
  if (!currentFieldOfView(fov)) return false;
  double direction[3];
  viewDirectionInCatalogueAxes(modelview, direction);
  double ra = std::atan2(direction[1], direction[0]);
  if (ra < 0) ra += 2 * M_PI;
  const double dec = std::asin(std::clamp(direction[2], -1.0, 1.0));
  if (!m_Index.findVisibleSegments(ra, dec, viewHalfDiagonal(projection))) return false;

  glUseProgram(m_Program);
  const double k = isIPad() ? 0.55 : 0.825;
  // In single precision, so a view of 12 degrees is exactly 12.
  const double factor = k * (12.0f - static_cast<float>(fov * kDegreesPerRadian)) / 10.0;
  if (factor <= 0) return false;
  const int setting = OVPrefs::getObject().getStarRenderScale();
  const double base = setting == 0 ? 20 : setting == 1 ? 25 : setting == 2 ? 30 : 35;
  m_LastPointSize = static_cast<float>(base * factor);
  if (m_PointSize >= 0) glUniform1f(m_PointSize, m_LastPointSize);
  uploadMatrix(m_Modelview, modelview);
  uploadMatrix(m_Projection, projection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  glActiveTexture(GL_TEXTURE0 + kSpriteUnit);
  glBindTexture(GL_TEXTURE_2D, m_Sprite);
  glActiveTexture(GL_TEXTURE0);
  if (m_StarModel >= 0) glUniform1i(m_StarModel, OVPrefs::getObject().getStarRenderModel());
  if (m_Color >= 0) glUniform4f(m_Color, 0.95f, 0.8f, 0.8f, 1.0f);
  if (m_CurveCoefficient >= 0) glUniform1f(m_CurveCoefficient, 15);
  if (m_DimmestMagnitudeToShow >= 0) glUniform1f(m_DimmestMagnitudeToShow, 16);
  CGLDebugGroup group("Drawing GSC Stars");
  for (int16_t s : m_Index.visibleSegments()) drawSegment(s);
  return true;
}

void CGLHubbleGSC::drawSegment(int segment) {
  SegmentGL& s = m_Segments[static_cast<size_t>(segment)];
  if (!s.loaded && !loadSegment(segment)) return;
  if (!s.count) return;
  glBindVertexArray(s.vertexArray);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(s.count));
  m_LastStars += s.count;
  ++m_LastDrawCalls;
}

bool CGLHubbleGSC::loadSegment(int segment) {
  SegmentGL& s = m_Segments[static_cast<size_t>(segment)];
  const auto& entry = m_Index.segmentEntry(segment);
  const auto records = m_Index.segmentRecords(segment);
  if (entry.count && records.empty()) return false;  // the zone file cannot give it
  s.loaded = true;
  s.count = static_cast<uint32_t>(records.size() / GuideStarIndex::kRecordBytes);
  ++m_LoadedSinceRelease;
  if (!s.count) return true;
  glGenVertexArrays(1, &s.vertexArray);
  glBindVertexArray(s.vertexArray);
  glGenBuffers(1, &s.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size()), records.data(), GL_STATIC_DRAW);
  // The records as stored: x, y, z floats, then V x 100 as a 16-bit integer.
  const auto stride = static_cast<GLsizei>(GuideStarIndex::kRecordBytes);
  if (m_Position >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_Position));
    glVertexAttribPointer(static_cast<GLuint>(m_Position), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  }
  if (m_Magnitude >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_Magnitude));
    glVertexAttribPointer(static_cast<GLuint>(m_Magnitude), 1, GL_SHORT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(12));
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void CGLHubbleGSC::deleteSegment(SegmentGL& s) {
  if (s.vertexBuffer) glDeleteBuffers(1, &s.vertexBuffer);
  if (s.vertexArray) glDeleteVertexArrays(1, &s.vertexArray);
  s = SegmentGL{};
}

void CGLHubbleGSC::releaseSegments(int& counter) {
  if (m_LoadedSinceRelease <= 0) return;
  for (SegmentGL& s : m_Segments) {
    if (s.vertexBuffer && s.vertexArray) ++counter;
    deleteSegment(s);
  }
  m_LoadedSinceRelease = 0;
}
