#include "layers/CGLOutlineMarker.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "gfx/CGLLineWidth.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"

CGLOutlineMarker::~CGLOutlineMarker() {
  if (m_VertexBufferObject) glDeleteBuffers(1, &m_VertexBufferObject);
  if (m_VertexArrayObject) glDeleteVertexArrays(1, &m_VertexArrayObject);
}

void CGLOutlineMarker::initializeShader(const float* points, int numPoints) {
  // The program is made here when the constellation layer has not made it
  // yet (a manager built first, as in tests and headless runs), so no line
  // is lost for want of it.
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  registry->getShaderHandle(kShaderKey, true, kShaderAttributes);
  m_Shader = registry->getShader(kShaderKey, false);
  m_ShaderHandle = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (m_ShaderHandle) {
    glUseProgram(m_ShaderHandle);
    m_Attributes.Position = glGetAttribLocation(m_ShaderHandle, "Position");
    m_UniformHandles.Modelview = glGetUniformLocation(m_ShaderHandle, "Modelview");
    m_UniformHandles.Projection = glGetUniformLocation(m_ShaderHandle, "Projection");
    m_UniformHandles.TintColor = glGetUniformLocation(m_ShaderHandle, "TintColor");
    m_UniformHandles.ModelviewTransProjectionMatrix =
        glGetUniformLocation(m_ShaderHandle, "modelviewTransProjectionMatrix");
    m_UniformHandles.PointSize = glGetUniformLocation(m_ShaderHandle, "PointSize");
  }

  m_PointCount = std::max(numPoints, 0);
  if (!m_VertexArrayObject) glGenVertexArrays(1, &m_VertexArrayObject);
  glBindVertexArray(m_VertexArrayObject);
  glEnableVertexAttribArray(0);
  if (!m_VertexBufferObject) glGenBuffers(1, &m_VertexBufferObject);
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_PointCount) * 12, points, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

double CGLOutlineMarker::lineWidthForFOV(double fov) {
  if (!(fov > 0)) return 18;
  return std::clamp(18 * (10 * kRadiansPerDegree) / fov, 4.0, 18.0);
}

double CGLOutlineMarker::getLineWidth(double fov) const { return lineWidthForFOV(fov); }

double CGLOutlineMarker::getLineAlpha(double fov) {
  if (fov >= 20 * kRadiansPerDegree) return 1;
  const double a = (fov - 5 * kRadiansPerDegree) / (15 * kRadiansPerDegree);
  return a > 0 ? a : 0;
}

void CGLOutlineMarker::bindForLines(const MATRIXD& modelview, const MATRIXD& projection) const {
  glBindVertexArray(m_VertexArrayObject);
  glUseProgram(m_ShaderHandle);
  MATRIX mv, p;
  matrixFromD(mv, modelview);
  matrixFromD(p, projection);
  glUniformMatrix4fv(m_UniformHandles.Modelview, 1, GL_FALSE, mv.f);
  glUniformMatrix4fv(m_UniformHandles.Projection, 1, GL_FALSE, p.f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glDisable(GL_DEPTH_TEST);
}

void CGLOutlineMarker::setTint(float r, float g, float b, float a) const {
  glUniform4f(m_UniformHandles.TintColor, r, g, b, a);
}

void CGLOutlineMarker::drawLineStrip(double width) const {
  if (!m_ShaderHandle || m_PointCount < 2) return;
  setLineWidthClamped(width);
  glDrawArrays(GL_LINE_STRIP, 0, m_PointCount);
}

void CGLOutlineMarker::drawPoints(float pointSize) const {
  if (!m_ShaderHandle || m_PointCount < 1) return;
  glUniform1f(m_UniformHandles.PointSize, pointSize);
  glDrawArrays(GL_POINTS, 0, m_PointCount);
}

void CGLOutlineMarker::drawLines(const MATRIXD& modelview, const MATRIXD& projection, const float tint[4],
                                 double width) const {
  bindForLines(modelview, projection);
  setTint(tint[0], tint[1], tint[2], tint[3]);
  drawLineStrip(width);
}

void appendSpherePoint(std::vector<float>& points, double longitudeDegrees, double latitudeDegrees, double radius) {
  double x, y, z;
  sphericalToXYZ(x, y, z, longitudeDegrees * kRadiansPerDegree, latitudeDegrees * kRadiansPerDegree, radius);
  points.push_back(static_cast<float>(x));
  points.push_back(static_cast<float>(y));
  points.push_back(static_cast<float>(z));
}

void appendLatitudeCircles(std::vector<float>& points, double first, double last, double step) {
  for (double latitude = first; latitude <= last + 1e-9; latitude += step)
    for (int k = 0; k <= 72; ++k) appendSpherePoint(points, 5.0 * k, latitude);
}

void appendMeridianCircles(std::vector<float>& points, double first, double last, double step) {
  for (double longitude = first; longitude <= last + 1e-9; longitude += step)
    for (int k = 0; k <= 36; ++k) appendSpherePoint(points, longitude, -90 + 10.0 * k);
}
