// Bitmap-font glyphs: corners in screen points, placed by the projection
// alone, at the depth the font asks for (0 near, 1 far).
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 Projection;
uniform float ZDepth;

varying vec2 vTextureCoord;

void main() {
  vTextureCoord = TextureCoord;
  vec4 p = Projection * vec4(Position.xy, 0.0, 1.0);
  p.z = (2.0 * ZDepth - 1.0) * p.w;
  gl_Position = p;
}
