// An airless body lit by the Sun (and by the light its planet reflects).
// The globe turns by DiurnalRotationMatrix (ecliptic tilt x pole x diurnal
// angle) into the scene frame; ModelviewTransProjectionMatrix places it.
// LightPosition is the Sun seen from the body in the scene frame (scene
// units, not normalised); ReflectedLightSourceVector the unit vector to the
// planet, also in the scene frame.
attribute vec4 Position;
attribute vec3 Normal;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 DiurnalRotationMatrix;
uniform vec3 LightPosition;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;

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
  vNormal = (DiurnalRotationMatrix * vec4(Normal, 0.0)).xyz;
  vLight = normalize(LightPosition);
  vTextureCoord = TextureCoord;
}
