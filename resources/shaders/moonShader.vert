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

// Depth by the logarithm of the distance along the view axis (w), out to
// 25000 scene units: the projection's own depth spends nearly all its
// precision on the first scene unit, so that from the Earth a moon behind
// Saturn could come out nearer than the planet.
const float kFarDepth = 25000.0;
vec4 logDepth(vec4 clip) {
  clip.z = (log2(max(1e-6, 1.0 + clip.w)) * (2.0 / log2(kFarDepth + 1.0)) - 1.0) * clip.w;
  return clip;
}

void main() {
  gl_Position = logDepth(ModelviewTransProjectionMatrix * (DiurnalRotationMatrix * vec4(Position.xyz, 1.0)));
  vec4 normal = DiurnalRotationMatrix * vec4(Normal, 0.0);
  vNormal = normal.xyz;
  vViewNormal = (RotationMatrix * normal).xyz;
  vTextureCoord = TextureCoord;
}
