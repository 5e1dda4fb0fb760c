// The Sun: a self-lit textured sphere at the scene origin.
// Position: a vertex of the globe mesh (scene units); TextureCoord: its map
// coordinate. ModelviewTransProjectionMatrix: projection x view (x the
// "large Sun and Moon" scale).
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;

varying vec2 vTextureCoord;

void main() {
  gl_Position = ModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0);
  vTextureCoord = TextureCoord;
}
