// The rings into the shadow map, seen from the Sun's side.
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 ShadowModelviewTransProjectionMatrix;

varying vec2 vTextureCoord;

void main() {
  gl_Position = ShadowModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0);
  vTextureCoord = TextureCoord;
}
