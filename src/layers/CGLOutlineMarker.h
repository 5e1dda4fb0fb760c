#pragma once
// The base of the sky's line layers: the line program
// "constellationOutlineShader", one vertex array over one buffer of points
// (three floats each, tightly packed) and the rules that scale a line's width
// and strength with the field of view. The reference lines (equator,
// ecliptic, horizon, meridian), the families of the two grids and the
// constellation borders are drawn through it.
//
// Points are in the layer's own drawing frame (y the frame's pole) on the
// sphere of radius kLineRadius. Lines lighten the sky below them: blending
// one and one-minus-source-colour, no depth test. Main thread only, with the
// GL context current; the GL objects are deleted with the layer.

#include <cstdint>
#include <memory>
#include <vector>

#include "astro/MATRIXD.h"
#include "gfx/CGLShaderLocations.h"

class CGLShader;

class CGLOutlineMarker {
 public:
  static constexpr const char* kShaderKey = "constellationOutlineShader";
  // The mask the line program is asked for with (Position and Color; the
  // registry binds its own set when it builds a program on request).
  static constexpr unsigned kShaderAttributes = 17;
  static constexpr double kLineRadius = 20000;

  CGLOutlineMarker() = default;
  virtual ~CGLOutlineMarker();
  CGLOutlineMarker(const CGLOutlineMarker&) = delete;
  CGLOutlineMarker& operator=(const CGLOutlineMarker&) = delete;

  // Sets up the program and uploads `numPoints` points (3 floats each) into
  // a new buffer; the caller keeps its array. The program is built when no
  // layer has registered it yet.
  void initializeShader(const float* points, int numPoints);

  // The width and strength rules, from the field of view in radians:
  // width 18 x 10 degrees / F within 4..18; strength 1 from 20 degrees,
  // falling linearly to 0 at 5 degrees.
  virtual double getLineWidth(double fov) const;
  static double lineWidthForFOV(double fov);
  static double getLineAlpha(double fov);

  void getVAO(uint32_t& vao, uint32_t& vbo) const {
    vao = m_VertexArrayObject;
    vbo = m_VertexBufferObject;
  }
  const CGLUniformHandles* getUniformHandles() const { return &m_UniformHandles; }
  const CGLAttributeHandles* getAttributeHandles() const { return &m_Attributes; }
  uint32_t getShaderHandle() const { return m_ShaderHandle; }
  int getPointCount() const { return m_PointCount; }

  // The shared steps of a line draw, for the layers built on this one (the
  // caller opens the debug group, which unbinds the vertex array at its end):
  // binds the vertex array and program, loads the two matrices, blends one
  // and one-minus-source-colour and turns the depth test off.
  void bindForLines(const MATRIXD& modelview, const MATRIXD& projection) const;
  void setTint(float r, float g, float b, float a) const;
  // All points as one line strip, with the width kept within the GL's range.
  void drawLineStrip(double width) const;
  // All points as dots of that size in pixels.
  void drawPoints(float pointSize) const;
  // bindForLines, setTint, drawLineStrip in one.
  void drawLines(const MATRIXD& modelview, const MATRIXD& projection, const float tint[4], double width) const;

 private:
  std::shared_ptr<CGLShader> m_Shader;  // keeps the program alive
  uint32_t m_ShaderHandle = 0;
  uint32_t m_VertexArrayObject = 0;
  uint32_t m_VertexBufferObject = 0;
  int m_PointCount = 0;
  CGLUniformHandles m_UniformHandles;
  CGLAttributeHandles m_Attributes;
};

// Points of a layer on the line sphere: (longitude, latitude) in degrees,
// each turned into x, y, z of the drawing frame, appended to `points`.
void appendSpherePoint(std::vector<float>& points, double longitudeDegrees, double latitudeDegrees,
                       double radius = CGLOutlineMarker::kLineRadius);

// Circles of constant latitude every `step` degrees from `first` to `last`,
// each of 73 points at longitude 0, 5, ..., 360 degrees, appended as one strip
// (consecutive circles joined by a short stroke along longitude 0).
void appendLatitudeCircles(std::vector<float>& points, double first, double last, double step);
// Great circles through both poles starting at longitude `first`, `first` +
// `step`, ... up to `last`, each of 37 points at latitude -90, -80, ..., +270
// (each covers the opposite half too; consecutive circles meet at the south pole).
void appendMeridianCircles(std::vector<float>& points, double first, double last, double step);
