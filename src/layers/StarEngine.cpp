#include "layers/StarEngine.h"

#include <GLES3/gl3.h>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Paths.h"
#include "skyview/Visual.h"

namespace {

constexpr float kAutomaticLimit = 100;
// 12 and 17 degrees in single precision, as radians.
constexpr double kDeepStarsDrawn = 0.20943951606750488, kDeepStarsReleased = 0.296705961227417;

void uploadMatrix(int32_t location, const MATRIXD& m) {
  if (location < 0) return;
  MATRIX f;
  matrixFromD(f, m);
  glUniformMatrix4fv(location, 1, GL_FALSE, f.f);
}

void labelState() {
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

StarEngine::StarEngine() { init(); }

StarEngine::~StarEngine() = default;

void StarEngine::setPass(Pass pass, PassDraw draw) { m_Passes[static_cast<size_t>(pass)] = std::move(draw); }

void StarEngine::init() {
  m_CreateMilkyWay = true;
  initStarShader();
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void StarEngine::initStarShader() {
  m_Program = CGLShaderManager::getObject(true)->getShaderHandle("StarSphereDot", true);
  glUseProgram(m_Program);
  m_Attributes.Position = glGetAttribLocation(m_Program, "Position");
  m_Attributes.StarColor = glGetAttribLocation(m_Program, "StarColor");
  m_Attributes.Magnitude = glGetAttribLocation(m_Program, "Magnitude");
  CGLStarGlobeTerravue::UniformLocations& u = m_Uniforms;
  u.Boost = glGetUniformLocation(m_Program, "Boost");
  u.Projection = glGetUniformLocation(m_Program, "Projection");
  u.Modelview = glGetUniformLocation(m_Program, "Modelview");
  u.RotationMatrix = glGetUniformLocation(m_Program, "RotationMatrix");
  u.fCameraHeight = glGetUniformLocation(m_Program, "fCameraHeight");
  u.uTexture = glGetUniformLocation(m_Program, "uTexture");
  u.CurveCoefficient = glGetUniformLocation(m_Program, "CurveCoefficient");
  u.StarScale = glGetUniformLocation(m_Program, "StarScale");
  u.Color = glGetUniformLocation(m_Program, "Color");
  u.DimmestMagnitudeToShow = glGetUniformLocation(m_Program, "DimmestMagnitudeToShow");
  u.StarModel = glGetUniformLocation(m_Program, "StarModel");
  if (u.uTexture >= 0) glUniform1i(u.uTexture, CGLStarGlobeTerravue::kSpriteUnit);
  m_StarGlobe = CGLStarGlobeTerravue::createStarGlobe(m_Attributes);

  // Star names: shown above 14 degrees, gone below 10.
  m_StarNames = std::make_unique<CGLSkyLabels>(ov::Paths::resourcePath("starnames.dat"));
  OVThemeManager& theme = OVThemeManager::getObject();
  if (auto font = theme.getFont("MediumSmallRegular")) m_StarNames->setFont(font);
  m_StarNames->setFadeMode(3, false, 14 / kDegreesPerRadian, 10 / kDegreesPerRadian);
  OVColor colour;
  theme.getColor(3, colour);
  m_StarNames->setColor(colour.red, colour.green, colour.blue, colour.alpha);
  m_StarNames->setAlpha(1);
}

void StarEngine::runPass(Pass pass, const Visual& visual, bool withLabelState) {
  const PassDraw& draw = m_Passes[static_cast<size_t>(pass)];
  if (!draw) return;
  if (withLabelState) labelState();
  draw(visual);
}

void StarEngine::drawStars(const Visual& visual) {
  glUseProgram(m_Program);
  uploadMatrix(m_Uniforms.Modelview, visual.catalogueModelview);
  uploadMatrix(m_Uniforms.Projection, visual.projection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  m_StarGlobe->draw(visual, m_Uniforms);
}

void StarEngine::drawDeepStars(const Visual& visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  if (!prefs.isOn(OVPrefFlag::DeepStars) || prefs.getStarLimitingMagnitude() != kAutomaticLimit) return;
  if (!m_DeepStars) {
    m_DeepStars = &CGLHubbleGSC::getHubbleGSC();
    m_DeepStars->initialize();
  }
  double fov = 0;
  if (!currentFieldOfView(fov)) return;
  if (fov <= kDeepStarsDrawn) {
    m_DeepStars->draw(visual.catalogueModelview, visual.projection);
  } else if (fov > kDeepStarsReleased) {
    int released = 0;
    m_DeepStars->releaseSegments(released);
  }
}

void StarEngine::draw(const Visual& visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  runPass(Pass::MilkyWay, visual, false);
  runPass(Pass::Constellations, visual, true);
  drawStars(visual);
  drawDeepStars(visual);
  if (prefs.isOn(OVPrefFlag::Asterisms)) runPass(Pass::Asterisms, visual, true);
  if (prefs.isOn(OVPrefFlag::StarNames)) {
    labelState();
    m_StarNames->setAlpha(prefs.isOn(OVPrefFlag::Clear) ? 0.25f : 0.75f);
    m_StarNames->draw(visual.catalogueModelview, visual.projection);
  }
  runPass(Pass::SkyImages, visual, true);
  if (prefs.isOn(OVPrefFlag::EnhancedDeepSkyImages)) runPass(Pass::SkyImages, visual, true);
  glBindVertexArray(0);
}
