// A body drawn from a mesh (Phobos, Deimos, Hyperion). The mesh turns by
// AxialTiltAndDiurnalMatrix (ecliptic tilt x pole x a fixed half turn) into
// the scene frame; ModelviewTransProjectionMatrix places it. LightPosition is
// the Sun seen from the body in the scene frame (scene units).
attribute vec4 Position;
attribute vec3 Normal;
attribute vec3 Tangent;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 AxialTiltAndDiurnalMatrix;
uniform vec3 LightPosition;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;

// Depth by the logarithm of the distance along the view axis, as the globes.
const float kFarDepth = 25000.0;
vec4 logDepth(vec4 clip) {
  clip.z = (log2(max(1e-6, 1.0 + clip.w)) * (2.0 / log2(kFarDepth + 1.0)) - 1.0) * clip.w;
  return clip;
}

void main() {
  gl_Position = logDepth(ModelviewTransProjectionMatrix * (AxialTiltAndDiurnalMatrix * vec4(Position.xyz, 1.0)));
  vNormal = (AxialTiltAndDiurnalMatrix * vec4(Normal, 0.0)).xyz;
  vLight = normalize(LightPosition);
  vTextureCoord = TextureCoord;
}
