#include "solar3d/CGLPlanetVR.h"

#include <iterator>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/CGLTexture2D.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/TextureLoader.h"
#include "platform/media/Image.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLPlanetReader.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLShadowManager.h"
#include "solar3d/CGLViewState.h"

namespace {

constexpr double kObliquity = 0.40913805867057845;
constexpr int kPlanetLabelColour = 4;
constexpr int kMoonLabelColour = 5;
constexpr GLsizei kVertexStride = 44;

// Shared by every body: the sprites' depth test carries over between calls.
bool g_SpriteDepthTest = false;

// clang-format off
const char* const kUniformNames[] = {
    "Modelview", "Projection", "TranslationMatrix", "NormalMatrix", "RotationMatrix",
    "ModelviewTransProjectionMatrix", "ShadowModelviewTransProjectionMatrix", "ShadowFBOTexture",
    "EyepointPosition", "NoAtmo", "RotatedLightPosition", "LightPosition", "RotatedCameraPosition",
    "DiurnalRotationMatrix", "AxialTiltAndDiurnalMatrix", "AxialTiltMatrix", "ShadowAxialTiltMatrix",
    "ObliquityMatrix", "RotatedSunPositionTestMatrix", "AtmoRefractedColor", "DiurnalSunPosition", "RingTexture",
    "RingBrightness", "EarthDay", "EarthNight", "EarthCloud", "AtmosphereIntensity", "DayIntensity",
    "ReflectedColor", "Reflectable", "BacklightSourceLocation", "ReflectedLightSourceVector",
    "ParentReflectedPhaseIntensity", "SurfaceTexture", "CloudTexture", "NightCloudLevel", "IsCloudMap",
    "AlphaLevel", "LocationTexture", "TopographyTexture", "ContourMap", "UseBumpmapping", "UseClouds",
    "v3InvWavelength", "v3CameraPos", "fCameraHeight", "fCameraHeight2", "fOuterRadius", "fOuterRadius2",
    "fInnerRadius", "fKrESun", "fKmESun", "fKr4PI", "fKm4PI", "fScale", "fScaleDepth", "fScaleOverScaleDepth",
    "fXBias", "fYBias", "fZBias", "fSurfaceBrightness", "fAtmoIntensity", "fGroundAtmoIntensity",
    "fPlanetIntensity", "fOverallIntensity", "iMode", "g", "g2"};
// clang-format on
static_assert(std::size(kUniformNames) == static_cast<size_t>(BodyUniform::Count));

Vec3D minus(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A 1 x 1 texture of a colour.
uint32_t colourTexture(const std::array<float, 3>& rgb) {
  const uint8_t pixel[4] = {static_cast<uint8_t>(std::clamp(rgb[0], 0.0f, 1.0f) * 255),
                            static_cast<uint8_t>(std::clamp(rgb[1], 0.0f, 1.0f) * 255),
                            static_cast<uint8_t>(std::clamp(rgb[2], 0.0f, 1.0f) * 255), 255};
  const uint32_t name = ov::TextureLoader::createLinearTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  return name;
}

}  // namespace

void _UniformHandles::lookUp(uint32_t program, std::initializer_list<BodyUniform> uniforms) {
  if (!program) return;
  for (BodyUniform u : uniforms) location[static_cast<size_t>(u)] = glGetUniformLocation(program, name(u));
}

const char* _UniformHandles::name(BodyUniform u) { return kUniformNames[static_cast<size_t>(u)]; }

CGLPlanetVR::CGLPlanetVR(const char* descriptionName) : m_DescriptionName(descriptionName ? descriptionName : "") {
  std::memset(m_ShadowMatrix.f, 0, sizeof m_ShadowMatrix.f);
  std::memset(m_ShadowMatrixD.f, 0, sizeof m_ShadowMatrixD.f);
  loadDescriptionFile(m_DescriptionName.c_str());
  loadShaders();
  buildGlobeMeshes();
  initializeShadowPrograms();
  buildRings();
  m_HelioRotation = 0;
  loadTextures();
}

CGLPlanetVR::~CGLPlanetVR() {
  for (GlobeLevel& level : m_Levels) {
    if (level.globeVAO) glDeleteVertexArrays(1, &level.globeVAO);
    if (level.shellVAO) glDeleteVertexArrays(1, &level.shellVAO);
  }
  for (RingRecord& ring : m_Rings) {
    if (ring.vao) glDeleteVertexArrays(1, &ring.vao);
    if (ring.buffer) glDeleteBuffers(1, &ring.buffer);
  }
  uint32_t textures[] = {m_SurfaceTexture, m_NightTexture, m_CloudTexture, m_TopographyTexture, m_RingTexture};
  for (uint32_t& t : textures)
    if (t) glDeleteTextures(1, &t);
}

void CGLPlanetVR::loadDescriptionFile(const char* descriptionName) {
  m_Description = CGLPlanetDescription{};
  m_Flags = 0;
  m_SurfaceTexture = 0;
  CGLPlanetReader reader;
  const std::string file = std::string(descriptionName) + ".xml";
  const ov::Dict* dict = reader.load(descriptionName);
  if (!dict) ov::builtInResourceFailed(file, "the planet description is missing or empty");
  if (!reader.error().empty())
    ov::builtInResourceFailed(reader.path(), "the planet description does not parse: " + reader.error());
  m_Description.read(*dict, getAppType());
  if (auto problem = m_Description.problem())
    ov::builtInResourceFailed(reader.path(), "the planet description has " + *problem);
  applyDescription(m_Description);
  m_DrawingText = "Drawing " + (m_Description.displayname.empty() ? m_Description.name : m_Description.displayname);
  createLabel();
}

void CGLPlanetVR::createLabel() {
  if (m_Description.displayname.empty()) return;
  std::shared_ptr<OVFont> font = OVThemeManager::getObject().getFont("MediumSmallRegular");
  if (!font) return;  // no fonts yet: a body without a label
  m_Label = std::make_unique<CGLSkyLabel>(m_Description.displayname, font);
  m_Label->setColor(m_Description.point[0], m_Description.point[1], m_Description.point[2], 1);
  const CGLPlanetDescription& d = m_Description;
  switch (d.labelFadeType) {
    case kLabelFadeIn:
      m_Label->setFadeRange(2, d.labelFadeInTopFOV * kRadiansPerDegree, d.labelFadeInBottomFOV * kRadiansPerDegree);
      break;
    case kLabelFadeOut:
      m_Label->setFadeRange(3, d.labelFadeOutTopFOV * kRadiansPerDegree, d.labelFadeOutBottomFOV * kRadiansPerDegree);
      break;
    case kLabelFadeBoth:
      m_Label->setFadeLimits(1, d.labelFadeInTopFOV * kRadiansPerDegree, d.labelFadeInBottomFOV * kRadiansPerDegree,
                             d.labelFadeOutTopFOV * kRadiansPerDegree, d.labelFadeOutBottomFOV * kRadiansPerDegree);
      break;
    default: break;
  }
  m_Label->setScaleRange(1, d.labelMinScaleFOV * kRadiansPerDegree, d.labelMinScale, d.labelMaxScale);
}

void CGLPlanetVR::loadShaders() {
  CGLShaderManager* shaders = CGLShaderManager::getObject(true);
  m_SkyProgram = m_Description.shaderatmo.empty() ? 0 : shaders->getShaderHandle(m_Description.shaderatmo, true);
  m_SurfaceProgram =
      m_Description.shadersurface.empty() ? 0 : shaders->getShaderHandle(m_Description.shadersurface, true);
  if (isShadowCaster()) {
    m_GlobeShadowProgram = shaders->getShaderHandle("globeShadowShader", true);
    m_RingShadowProgram = shaders->getShaderHandle("ringShadowShader", true);
  }
}

void CGLPlanetVR::buildGlobeMeshes() {
  m_CurrentModel = nullptr;
  if (!m_Description.modelfile.empty()) return;
  // Each level's sphere is built the first time it is chosen: most bodies
  // only ever show their coarsest level, many none.
  m_CurrentModel = &m_Levels[0];
}

GlobeLevel& CGLPlanetVR::builtLevel(int i) {
  GlobeLevel& level = m_Levels[i];
  if (level.globe) return level;
  const double shellRadius = m_DisplayRadius * m_Description.atmomultiplier;
  const int mode = static_cast<int>(m_Description.textureResolutionMode);
  const double step = (1 << i) * m_Description.resolution;
  level.globe = std::make_unique<CGLSphereVR>(mode, m_DisplayRadius, step);
  if (shellRadius > 0) level.shell = std::make_unique<CGLSphereVR>(mode, shellRadius, step);
  GLint program = 0, vertexArray = 0, buffer = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
  initializeVAO(level);
  // Built in the middle of a draw: the caller's program and arrays stay bound.
  glUseProgram(static_cast<GLuint>(program));
  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
  return level;
}

void CGLPlanetVR::lookUpAttributes() {
  _AttributeHandles& a = m_AttributeHandles;
  a.Position = glGetAttribLocation(m_SurfaceProgram, "Position");
  a.Normal = glGetAttribLocation(m_SurfaceProgram, "Normal");
  a.Tangent = glGetAttribLocation(m_SurfaceProgram, "Tangent");
  a.TextureCoord = glGetAttribLocation(m_SurfaceProgram, "TextureCoord");
}

void CGLPlanetVR::initializeVAO(GlobeLevel& level) {
  glGenVertexArrays(1, &level.globeVAO);
  glBindVertexArray(level.globeVAO);
  glBindBuffer(GL_ARRAY_BUFFER, level.globe->getBuffer());
  OV_ASSERT(m_SurfaceProgram < 100001);
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    lookUpAttributes();
    const _AttributeHandles& a = m_AttributeHandles;
    auto point = [](int32_t location, GLint size, size_t offset) {
      if (location < 0) return;
      glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, kVertexStride,
                            reinterpret_cast<const void*>(offset));
      glEnableVertexAttribArray(static_cast<GLuint>(location));
    };
    point(a.Position, 3, 0);
    point(a.Normal, 3, 12);
    point(a.Tangent, 3, 24);
    point(a.TextureCoord, 2, 36);
  }
  if (m_SkyProgram) {
    if (level.shell) glBindBuffer(GL_ARRAY_BUFFER, level.shell->getBuffer());
    glUseProgram(m_SkyProgram);
    const GLint position = glGetAttribLocation(m_SkyProgram, "Position");
    glGenVertexArrays(1, &level.shellVAO);
    glBindVertexArray(level.shellVAO);
    if (position >= 0) {
      glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
      glEnableVertexAttribArray(static_cast<GLuint>(position));
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

void CGLPlanetVR::initializeShadowPrograms() {
  // The shadow programs read the globe's and the rings' vertex arrays: every
  // program binds "Position" and "TextureCoord" to the same locations.
  m_RingShadowUniforms.reset();
  m_GlobeShadowUniforms.reset();
  if (m_RingShadowProgram) {
    glUseProgram(m_RingShadowProgram);
    m_RingShadowUniforms.lookUp(m_RingShadowProgram,
                                {BodyUniform::RingTexture, BodyUniform::ShadowModelviewTransProjectionMatrix});
  }
  if (m_GlobeShadowProgram) {
    glUseProgram(m_GlobeShadowProgram);
    m_GlobeShadowUniforms.lookUp(m_GlobeShadowProgram, {BodyUniform::ShadowModelviewTransProjectionMatrix});
  }
}

void CGLPlanetVR::buildRings() {
  m_RingCount = 0;
  const size_t count = ringStripsToBuild(m_Description, m_Flags);
  const int segments = static_cast<int>(std::min<int64_t>(m_Description.numringsegs, kMaxRingSegments));
  for (size_t i = 0; i < count; ++i) initializeRingVAO(segments, static_cast<int>(i));
}

size_t CGLPlanetVR::ringStripsToBuild(const CGLPlanetDescription& d, uint64_t flags) {
  // Fewer than three segments make no ring (and none would close).
  if (!(flags & kSolidRings) || d.numringsegs < kMinRingSegments) return 0;
  return std::min(d.rings.size(), CGLPlanetDescription::kMaxRings);
}

void CGLPlanetVR::buildRingStrip(float inner, float outer, int n, std::vector<float>& v) {
  v.assign(static_cast<size_t>(2 * n + 2) * 11, 0.0f);
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double a = k == n ? 0 : 2 * M_PI * t;  // the last pair closes the strip exactly
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    float* in = &v[static_cast<size_t>(2 * k) * 11];
    float* out = in + 11;
    in[0] = inner * c, in[2] = inner * s, in[9] = static_cast<float>(t), in[10] = 0;
    out[0] = outer * c, out[2] = outer * s, out[9] = static_cast<float>(t), out[10] = 1;
  }
}

void CGLPlanetVR::initializeRingVAO(int segments, int i) {
  if (i < 0 || i >= static_cast<int>(CGLPlanetDescription::kMaxRings) ||
      i >= static_cast<int>(m_Description.rings.size()) || segments < kMinRingSegments)
    return;
  RingRecord& ring = m_Rings[i];
  const RingRecordData& data = m_Description.rings[static_cast<size_t>(i)];
  ring.inner = data.inner, ring.outer = data.outer, ring.alpha = data.alpha;
  buildRingStrip(ring.inner, ring.outer, segments, ring.vertices);
  ring.vertexCount = 2 * segments + 2;
  m_RingProgram = m_Description.shaderring.empty()
                      ? 0
                      : CGLShaderManager::getObject(true)->getShaderHandle(m_Description.shaderring, true);
  m_RingUniforms.reset();
  if (m_RingProgram) glUseProgram(m_RingProgram);
  glGenVertexArrays(1, &ring.vao);
  glBindVertexArray(ring.vao);
  glGenBuffers(1, &ring.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, ring.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.vertices.size() * sizeof(float)), ring.vertices.data(),
               GL_STATIC_DRAW);
  using U = BodyUniform;
  m_RingUniforms.lookUp(
      m_RingProgram, {U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix, U::AxialTiltAndDiurnalMatrix,
                      U::ShadowFBOTexture, U::RingTexture, U::RingBrightness, U::ShadowModelviewTransProjectionMatrix});
  const GLint position = m_RingProgram ? glGetAttribLocation(m_RingProgram, "Position") : 0;
  const GLint texture = m_RingProgram ? glGetAttribLocation(m_RingProgram, "TextureCoord") : 3;
  if (position >= 0) {
    glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(position));
  }
  if (texture >= 0) {
    glVertexAttribPointer(static_cast<GLuint>(texture), 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(36));
    glEnableVertexAttribArray(static_cast<GLuint>(texture));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  m_RingCount = std::max(m_RingCount, i + 1);
}

bool CGLPlanetVR::hasRingPass() const { return (m_Flags & kSolidRings) && m_RingCount > 0 && m_Rings[0].vao; }

double CGLPlanetVR::ringBrightness(const Vec3D& pole, const Vec3D& toSun) {
  const double d = std::fabs(dot(CGLBodyMatrices::normalised(pole), CGLBodyMatrices::normalised(toSun)));
  return std::clamp(d / 0.3490658503988659, 0.4, 0.9);
}

Vec3D CGLPlanetVR::getPoleInScene(const Visual& visual) const {
  MATRIXD turn;
  CGLBodyMatrices::tiltAxisDiurnal(turn, CGLSceneFrame::eclipticTilt(visual), getAxisRotationOfDate(), 0);
  return CGLBodyMatrices::rotate(turn, Vec3D{0, 1, 0});
}

void CGLPlanetVR::drawRingPass(const Visual& visual, const MATRIXD& bodyMatrix, int pass) {
  if (!hasRingPass()) return;
  if (pass == 1)
    drawRings(visual, bodyMatrix, m_RingShadowProgram, m_RingShadowUniforms, true);
  else if (pass == 0)
    drawRings(visual, bodyMatrix, m_RingProgram, m_RingUniforms, false);
}

void CGLPlanetVR::drawRings(const Visual& visual, const MATRIXD& bodyMatrix, uint32_t program, const _UniformHandles& u,
                            bool shadow) {
  if (!program) return;
  CGLDebugGroup group("Drawing Rings");
  chooseLevelOfDetail();
  const Vec3D toSun = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (shadow) {
    glDisable(GL_BLEND);
  } else {
    // Premultiplied: the shadow darkens the ring's light, not its opacity.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, m_RingTexture);
  glActiveTexture(GL_TEXTURE4);
  const CGLShadowManager* shadows = CGLShadowManager::getObject(false);
  glBindTexture(GL_TEXTURE_2D, shadow || !shadows ? 0 : shadows->getShadowFBOName());
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(program);
  using U = BodyUniform;
  MATRIXD tilt;
  CGLBodyMatrices::tiltAxisDiurnal(tilt, CGLSceneFrame::eclipticTilt(visual), getAxisRotationOfDate(), m_HelioRotation);
  sendMatrix(u[U::ModelviewTransProjectionMatrix], bodyMatrix);
  glUniformMatrix4fv(u[U::ShadowModelviewTransProjectionMatrix], 1, GL_FALSE, m_ShadowMatrix.f);
  sendMatrix(u[U::AxialTiltAndDiurnalMatrix], tilt);
  glBindVertexArray(m_Rings[0].vao);
  glUniform1i(u[U::ShadowFBOTexture], 4);
  glUniform1i(u[U::RingTexture], 5);
  glUniform1f(u[U::RingBrightness], static_cast<float>(ringBrightness(getPoleInScene(visual), toSun)));
  // Only the first ring is drawn: it carries the whole ring system's texture.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_Rings[0].vertexCount);
  glBindVertexArray(0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
}

void CGLPlanetVR::drawGlobeGeometry(const Visual& shadowVisual) {
  if (!m_CurrentModel || !m_GlobeShadowProgram) return;
  chooseLevelOfDetail();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glUseProgram(m_GlobeShadowProgram);
  MATRIXD turn;
  CGLBodyMatrices::tiltAxisDiurnal(turn, CGLSceneFrame::eclipticTilt(shadowVisual), getAxisRotationOfDate(),
                                   m_HelioRotation);
  CGLBodyMatrices::product(m_ShadowMatrixD, shadowVisual.modelviewProjection, m_ModelMatrixD);
  CGLBodyMatrices::product(m_ShadowMatrixD, m_ShadowMatrixD, turn);
  // Kept before the rings draw: their shadow program reads it.
  matrixFromD(m_ShadowMatrix, m_ShadowMatrixD);
  glUniformMatrix4fv(m_GlobeShadowUniforms[BodyUniform::ShadowModelviewTransProjectionMatrix], 1, GL_FALSE,
                     m_ShadowMatrix.f);
  glBindVertexArray(m_CurrentModel->globeVAO);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  glBindVertexArray(0);
  glEnable(GL_BLEND);
  drawRingPass(shadowVisual, m_ShadowMatrixD, 1);
  glDisable(GL_CULL_FACE);
}

uint32_t CGLPlanetVR::loadBundleTexture(const std::string& file, int unit) {
  if (file.empty()) return 0;
  const std::string path = ov::Paths::resourcePath(file);
  if (path.empty()) {
    OV_LOG_WARN("%s: no texture %s", m_Name, file.c_str());
    return 0;
  }
  glActiveTexture(GL_TEXTURE0 + unit);
  auto info = ov::TextureLoader::textureWithContentsOfFile(path);
  if (!info) return 0;
  glBindTexture(GL_TEXTURE_2D, info->name);
  return info->name;
}

void CGLPlanetVR::loadTextures() {
  glActiveTexture(GL_TEXTURE0);
  m_SurfaceTexture = m_SurfaceTexture2 = colourTexture(m_Description.point);
  m_RingTexture = loadBundleTexture(m_Description.ringtextmap, 5);
  glActiveTexture(GL_TEXTURE0);
  if (!m_Description.pointTexture.empty()) {
    m_PointTexture = CGLTexture2D::initWithImageFile(m_Description.pointTexture);
    if (m_PointTexture)
      m_PointTexture->setColor(m_Description.point[0], m_Description.point[1], m_Description.point[2], 1);
  }
}

void CGLPlanetVR::loadGlobeMaps() {
  if (m_GlobeMapsLoaded) return;
  m_GlobeMapsLoaded = true;
  GLint unit = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  m_NightTexture = loadBundleTexture(m_Description.nighttextmap, 1);
  m_TopographyTexture = loadBundleTexture(m_Description.bumpmap, 2);
  if (!m_Description.cloudtextmap.empty()) {
    m_CloudTexture = loadDownloadedCloudMap(m_Description.cloudtextmap);
    if (!m_CloudTexture && !ov::Paths::resourcePath(m_Description.cloudtextmap).empty())
      m_CloudTexture = loadBundleTexture(m_Description.cloudtextmap, 3);
  }
  glActiveTexture(static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

std::optional<std::string> CGLPlanetVR::cloudMapProblem(const std::vector<uint8_t>& bytes, ov::Image& decoded) {
  const size_t n = bytes.size();
  if (n > kMaxCloudMapBytes) return "larger than " + std::to_string(kMaxCloudMapBytes) + " bytes";
  if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return std::string("not a JPEG");
  if (bytes[n - 2] != 0xFF || bytes[n - 1] != 0xD9) return std::string("cut off before its end");
  std::optional<ov::Image> image = ov::Image::decode(bytes.data(), n);
  if (!image) return std::string("a JPEG that cannot be decoded");
  if (image->width > kMaxCloudMapWidth || image->width != 2 * image->height)
    return "a " + std::to_string(image->width) + " x " + std::to_string(image->height) + " picture";
  decoded = std::move(*image);
  return std::nullopt;
}

uint32_t CGLPlanetVR::loadDownloadedCloudMap(const std::string& file) {
  const std::string path = getDocumentsFilePath(file);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return 0;  // not downloaded (yet)
  const std::streamoff size = in.tellg();
  std::optional<std::string> problem;
  ov::Image image;
  if (size < 0 || static_cast<uint64_t>(size) > kMaxCloudMapBytes) {
    problem = "larger than " + std::to_string(kMaxCloudMapBytes) + " bytes";
  } else {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    problem = in ? cloudMapProblem(bytes, image) : std::optional<std::string>("unreadable");
  }
  if (problem) {
    OV_LOG_WARN("%s: the cloud map %s is refused (%s); no clouds", m_Name, path.c_str(), problem->c_str());
    return 0;
  }
  glActiveTexture(GL_TEXTURE3);
  const uint32_t name = ov::TextureLoader::createLinearTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glActiveTexture(GL_TEXTURE0);
  return name;
}

void CGLPlanetVR::loadSurfaceMapIfWide(const Visual& visual, double pixelSize) {
  if (m_SurfaceMapLoaded || m_SurfaceMapFailed || m_Description.surfaceTexture.empty()) return;
  if (!(pixelSize > kMapAbovePixels)) return;
  const CGLViewState& view = CGLViewState::current();
  const ScreenLocation s = getScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                             view.viewportWidth, view.viewportHeight);
  // The drawn disc may be larger than the body (the large Sun and Moon).
  const double margin = pixelSize * std::max(1.0, getSuperSizeScale());
  if (!(s.w > 0) || s.x < -margin || s.y < -margin || s.x > view.viewportWidth + margin ||
      s.y > view.viewportHeight + margin)
    return;
  const std::string path = ov::Paths::resourcePath(m_Description.surfaceTexture);
  auto info = path.empty() ? std::nullopt : ov::TextureLoader::textureWithContentsOfFile(path);
  if (!info) {
    OV_LOG_WARN("%s: the surface map %s cannot be loaded; the body keeps its colour", m_Name,
                m_Description.surfaceTexture.c_str());
    m_SurfaceMapFailed = true;
    return;
  }
  glBindTexture(GL_TEXTURE_2D, info->name);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glDeleteTextures(1, &m_SurfaceTexture);
  m_SurfaceTexture = m_SurfaceTexture2 = info->name;
  m_SurfaceMapLoaded = true;
}

void CGLPlanetVR::replaceSurfaceTexture(uint32_t texture) {  // offered
  if (m_SurfaceTexture && m_SurfaceTexture != texture) glDeleteTextures(1, &m_SurfaceTexture);
  m_SurfaceTexture = m_SurfaceTexture2 = texture;
  m_SurfaceMapLoaded = true;
}

void CGLPlanetVR::getReflectedColor(float rgb[3]) const {
  for (int i = 0; i < 3; ++i) rgb[i] = m_Description.reflected[i];
}

bool CGLPlanetVR::offsetNeedsParentPole() const { return std::strcmp(m_ParentName, "pluto") != 0; }

void CGLPlanetVR::updatePosition(const Visual&) {
  Vec3D vector;
  double longitude = 0, latitude = 0, distance = 0, rotation = 0;
  getHelioLocation(m_Name, m_ParentName, vector, longitude, latitude, distance, rotation, getAstroJulianDate(),
                   currentObserver());
  setHelioRecord(vector, longitude, latitude, distance, rotation);
  if (std::strcmp(m_Name, "saturn") == 0) {
    setPosition(vector);
    return;
  }
  Vec3D parent, offset = vector;
  if (hasParentName()) {
    double l = 0, b = 0, d = 0, r = 0;
    getHelioLocation(m_ParentName, "", parent, l, b, d, r, getAstroJulianDate(), currentObserver());
  }
  const double s = m_Parent ? m_Parent->getSystemScale() : m_SystemScale;
  offset = {offset.x * s, offset.y * s, offset.z * s};
  if (m_BodyType == kBodyTypeMoon && m_Parent && offsetNeedsParentPole()) offset = turnedByParentPole(offset);
  setPosition(parent.x + offset.x, parent.y + offset.y, parent.z + offset.z);
}

Vec3D CGLPlanetVR::turnedByParentPole(const Vec3D& offset) const {
  if (!m_Parent) return offset;
  MATRIXD tilt, turn;
  matrixRotateXD(tilt, kObliquity);
  CGLBodyMatrices::axisRotation(turn, m_Parent->getAxisRA(), m_Parent->getAxisDec());
  CGLBodyMatrices::product(turn, tilt, turn);
  return CGLBodyMatrices::rotate(turn, offset);
}

void CGLPlanetVR::beginGlobe() {
  loadGlobeMaps();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the sphere meshes wind clockwise seen from outside
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_SurfaceTexture);
  if (m_TopographyTexture) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_TopographyTexture);
    glActiveTexture(GL_TEXTURE0);
  }
}

void CGLPlanetVR::endGlobe() {
  glBindVertexArray(0);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void CGLPlanetVR::sendMatrix(int32_t location, const MATRIXD& m) {
  MATRIX f;
  matrixFromD(f, m);
  glUniformMatrix4fv(location, 1, GL_FALSE, f.f);
}

void CGLPlanetVR::sendVector(int32_t location, const Vec3D& v) {
  glUniform3f(location, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

int CGLPlanetVR::levelForApparentSize(double r, bool hasShell) {
  const double finest = hasShell ? kFinestAboveWithShell : kFinestAbove;
  const double middle = hasShell ? kMiddleAboveWithShell : kMiddleAbove;
  if (r > finest) return 0;
  if (r > middle) return 1;
  return 2;
}

void CGLPlanetVR::chooseLevelOfDetail() { useLevelOfDetail(levelOfDetailNow()); }

int CGLPlanetVR::levelOfDetailNow() const {
  if (!m_CurrentModel) return -1;
  const CGLViewState& view = CGLViewState::current();
  const double r = getAngularSizeFrom(view.viewer) / view.fovRadians;
  // A level has its shell's vertex array whenever the body has a sky program.
  return levelForApparentSize(r, m_SkyProgram != 0);
}

void CGLPlanetVR::useLevelOfDetail(int level) {
  if (m_CurrentModel && level >= 0 && level < static_cast<int>(std::size(m_Levels)))
    m_CurrentModel = &builtLevel(level);
}

int CGLPlanetVR::currentLevel() const {  // offered
  return m_CurrentModel ? static_cast<int>(m_CurrentModel - m_Levels) : -1;
}

double CGLPlanetVR::getPixelSizeForMainViewpoint() const {
  const CGLViewState& view = CGLViewState::current();
  return getPixelSize(view.viewer, view.fovRadians, view.screenSide());
}

void CGLPlanetVR::storeParentPixelSize() {
  if (!m_Parent) {
    m_ParentPixelSize = 0;
    return;
  }
  const CGLViewState& view = CGLViewState::current();
  m_ParentPixelSize = m_Parent->getPixelSize(view.viewer, view.fovRadians, view.screenSide());
}

std::optional<double> CGLPlanetVR::pointSpriteSize(const CGLPlanetDescription& d, double textureWidth, bool spaceflight,
                                                   double p, double fov) {
  if (!(textureWidth > 0)) return std::nullopt;
  if (spaceflight) {
    if (p < kSmallestSprite && d.type != kBodyTypePlanet) return std::nullopt;
    if (p < 16) return 0.5;
    if (p < 32) return p / textureWidth;
    return std::nullopt;
  }
  const double top = d.pointTopSizeFOV * kRadiansPerDegree, bottom = d.pointBottomSizeFOV * kRadiansPerDegree;
  const double span = top - bottom;
  const double angle =
      span > 0 ? std::clamp((fov - bottom) / span * M_PI / 2, 0.0, M_PI / 2) : (fov >= top ? M_PI / 2 : 0.0);
  const double largest = d.pointMaxSize, smallest = d.pointMinSize;
  const double size = std::clamp((1 - std::sin(angle)) * (largest - smallest) + smallest, smallest, largest);
  return size * d.pointScale;
}

bool CGLPlanetVR::spriteDepthTest() { return g_SpriteDepthTest; }  // offered

void CGLPlanetVR::drawPointSprite(const Visual& visual, int pass) {
  if (pass == 2 || pass == 3)
    g_SpriteDepthTest = true;
  else if (pass == 0)
    g_SpriteDepthTest = false;
  if (!m_PointTexture) return;
  const CGLViewState& view = CGLViewState::current();
  const std::optional<double> size =
      pointSpriteSize(m_Description, m_PointTexture->getSize().width, view.spaceflight,
                      view.spaceflight ? getPixelSizeForMainViewpoint() : 0, view.fovRadians);
  if (!size || *size <= 0) return;
  const ScreenLocation s = getScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                             view.viewportWidth, view.viewportHeight);
  if (!(s.depth > 0)) return;
  m_PointTexture->setMainIntensity(1);
  // A sprite stands behind the bodies: it hides nothing drawn after it.
  glDepthMask(GL_FALSE);
  m_PointTexture->draw(0, *size * (view.tablet ? 1 : 0.5), g_SpriteDepthTest, CGLSceneFrame::projection(visual), s.x,
                       s.y, -0.9999999);
  glDepthMask(GL_TRUE);
}

void CGLPlanetVR::drawLabelIfVisible(const Visual& visual, int pass) {
  if (!m_Label || !OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) return;
  const CGLViewState& view = CGLViewState::current();
  const double p = getPixelSizeForMainViewpoint();
  const ScreenLocation s = getScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                             view.viewportWidth, view.viewportHeight);
  // The label hangs at the limb, half way between the disc's right and lower
  // edges: the corner of a square the diagonal of the disc's radius wide.
  if (s.depth > 0 && (p >= kSmallestSprite || m_BodyType == kBodyTypePlanet))
    drawLabel(pass, s.x, s.y, getProjectedDiameter(visual) * M_SQRT1_2);
}

double CGLPlanetVR::getProjectedDiameter(const Visual& visual) const {
  const CGLViewState& view = CGLViewState::current();
  const double d = getDistanceFrom(view.viewer.x, view.viewer.y, view.viewer.z);
  const double r = getRadiusInUnits(kRadiusSceneUnits, true);
  if (!(d > 0) || !(r > 0)) return 0;
  const double focal = view.viewportHeight / 2 * CGLSceneFrame::projection(visual).f[5];
  return 2 * focal * std::tan(std::asin(std::min(r / d, 0.999)));
}

void CGLPlanetVR::drawLabel(int pass, double x, double y, double p) {
  if (!m_Label) return;
  const CGLViewState& view = CGLViewState::current();
  int colour = kPlanetLabelColour;
  double scale = 0;
  if (view.spaceflight) {
    if (m_HoverTarget) {
      m_LabelForced = true;
      scale = 1.2;
    } else {
      colour = kMoonLabelColour;
      scale = 0.5;
      if (m_ParentPixelSize > m_Description.minPPWToShowMoonName) {
        m_LabelForced = true;
        if (m_BodyType == kBodyTypePlanet) scale = 0.85;
      }
    }
  }
  OVColor c;
  OVThemeManager::getObject().getColor(colour, c);
  const float k = OVPrefs::getObject().isOn(OVPrefFlag::Clear) ? 0.5f : 1.0f;
  m_Label->setColor(c.red * k, c.green * k, c.blue * k, c.alpha * k);
  m_Label->drawAtPoint(nullptr, m_LabelForced, static_cast<unsigned>(pass), x + p / 2,
                       view.viewportHeight - (y + p / 2), 1, scale);
  m_LabelForced = false;
}

double CGLPlanetVR::reflectedPhase(const Vec3D& toParent, const Vec3D& toSun) {
  return 1 - dot(CGLBodyMatrices::normalised(toParent), CGLBodyMatrices::normalised(toSun));
}

void CGLPlanetVR::setReflectedLighting(const Visual& visual) {
  const bool reflectable = isReflectable();
  const _UniformHandles& u = m_UniformHandles;
  if (m_Parent && m_Parent->isReflector()) {
    if (reflectable) {
      const Vec3D toParent = CGLBodyMatrices::normalised(minus(m_Parent->getPositionD(), m_PositionD));
      const Vec3D toSun = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
      float colour[3];
      m_Parent->getReflectedColor(colour);
      const float albedo = static_cast<float>(m_Description.albedo);
      glUniform3f(u[BodyUniform::ReflectedColor], colour[0] * albedo, colour[1] * albedo, colour[2] * albedo);
      glUniform3f(u[BodyUniform::ReflectedLightSourceVector], static_cast<float>(toParent.x),
                  static_cast<float>(toParent.y), static_cast<float>(toParent.z));
      const float phase = static_cast<float>(reflectedPhase(toParent, toSun));
      glUniform1f(u[BodyUniform::ParentReflectedPhaseIntensity], phase);
      glUniform1f(u[BodyUniform::Reflectable], phase);
      return;
    }
    glUniform1f(u[BodyUniform::Reflectable], 0);
  } else {
    glUniform1f(u[BodyUniform::Reflectable], reflectable ? 1 : 0);
  }
  // The program is shared: no planet light left over from the body drawn before.
  glUniform1f(u[BodyUniform::ParentReflectedPhaseIntensity], 0);
}
