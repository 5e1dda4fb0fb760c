// Deep-sky symbols as screen sprites: Position in points from the lower left
// of the view, TextureCoord into the symbol's picture, Color the tint with
// the sprite's opacity in alpha.
attribute vec4 Position;
attribute vec2 TextureCoord;
attribute vec4 Color;

uniform mat4 Projection;

varying vec2 vTextureCoord;
varying vec4 vColor;

void main() {
  vTextureCoord = TextureCoord;
  vColor = Color;
  gl_Position = Projection * vec4(Position.xy, 0.0, 1.0);
}
