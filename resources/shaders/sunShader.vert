// The Sun: a self-lit textured sphere at the scene origin.
// Position: a vertex of the globe mesh (scene units); TextureCoord: its map
// coordinate. ModelviewTransProjectionMatrix: projection x view (x the
// "large Sun and Moon" scale).
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;

varying vec2 vTextureCoord;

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
  gl_Position = logDepth(ModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0));
  vTextureCoord = TextureCoord;
}
