// The Earth's Moon. The globe turns by DiurnalRotationMatrix (the diurnal
// angle about the scene's y axis) and ModelviewTransProjectionMatrix places
// and scales it. The sunlight comes as LightPosition, already turned by the
// view rotation (RotationMatrix) and normalised, so normals are turned the
// same way; the earthshine's direction ReflectedLightSourceVector is in the
// scene frame.
attribute vec4 Position;
attribute vec3 Normal;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 DiurnalRotationMatrix;
uniform mat4 RotationMatrix;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vViewNormal;

void main() {
  gl_Position = ModelviewTransProjectionMatrix * (DiurnalRotationMatrix * vec4(Position.xyz, 1.0));
  vec4 normal = DiurnalRotationMatrix * vec4(Normal, 0.0);
  vNormal = normal.xyz;
  vViewNormal = (RotationMatrix * normal).xyz;
  vTextureCoord = TextureCoord;
}
