#pragma once
// The shadow manager's small second target (16 x 16 pixels): an off-screen
// colour target shown through the "ringFlicker" quad program, with the
// "ringFlickerTest" program ready to draw ring geometry into it (a position
// placed by "ModelviewTransProjectionMatrix", coloured from "uTexture").
// Main thread, GL context current.

#include <cstdint>

#include "gfx/CGLFrameBufferObject.h"
#include "solar3d/CGLPlanetVR.h"

class CGLRingFlicker : public CGLFrameBufferObject {
 public:
  static constexpr int kSize = 16;

  // The quad and the target at width x height pixels; false when the quad
  // program or the framebuffer cannot be made.
  bool init(float width, float height);

  uint32_t getTestProgram() const { return m_FlickerTestShaderID; }
  const _UniformHandles& uniforms() const { return m_Uniforms; }
  const _AttributeHandles& attributes() const { return m_Attributes; }
  // The test program's "uTexture" sampler location (-1 without the program).
  int32_t textureUniform() const { return m_TextureUniform; }

 private:
  uint32_t m_FlickerTestShaderID = 0;
  _UniformHandles m_Uniforms;
  _AttributeHandles m_Attributes;
  int32_t m_TextureUniform = -1;
};
