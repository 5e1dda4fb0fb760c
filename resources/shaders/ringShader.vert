// Saturn's ring strip: ModelviewTransProjectionMatrix places the planet,
// AxialTiltAndDiurnalMatrix turns the ring plane (the planet's equator, y the
// pole) into the scene frame. ShadowModelviewTransProjectionMatrix is the
// matrix the planet drew itself into the shadow map with (turn included).
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 AxialTiltAndDiurnalMatrix;
uniform mat4 ShadowModelviewTransProjectionMatrix;

varying vec2 vTextureCoord;
varying vec4 vShadow;

// The same logarithmic depth as the globes, so the globe hides the ring
// behind it and the ring in front covers the globe.
const float kFarDepth = 25000.0;
vec4 logDepth(vec4 clip) {
  clip.z = (log2(max(1e-6, 1.0 + clip.w)) * (2.0 / log2(kFarDepth + 1.0)) - 1.0) * clip.w;
  return clip;
}

void main() {
  vec4 p = vec4(Position.xyz, 1.0);
  gl_Position = logDepth(ModelviewTransProjectionMatrix * (AxialTiltAndDiurnalMatrix * p));
  vShadow = ShadowModelviewTransProjectionMatrix * p;
  vTextureCoord = TextureCoord;
}
