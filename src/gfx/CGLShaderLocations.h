#pragma once
// The location records of a sky layer's program: the uniforms and vertex
// attributes a layer looks up once when it sets up its program. A layer fills
// the slots it uses; -1 marks one the program lacks (or that is not looked up).

#include <cstdint>

struct CGLUniformHandles {
  int32_t Modelview = -1, Projection = -1, NormalMatrix = -1, RotationMatrix = -1, RotatedLightPosition = -1,
          ModelviewTransProjectionMatrix = -1, fCameraHeight = -1, fCameraHeight2 = -1, LightPosition = -1,
          Texture = -1, PointSize = -1, Color = -1, TintColor = -1, TextureSampler1 = -1, ZDepth = -1, Intensity = -1,
          DimmestMagnitudeToShow = -1, CurveCoefficient = -1;
};

struct CGLAttributeHandles {
  int32_t Position = -1, Normal = -1, Tangent = -1, TextureCoord = -1;
};
