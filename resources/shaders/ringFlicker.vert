// The ring-flicker target shown as a textured quad.
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 Modelview;
uniform mat4 Projection;

varying vec2 vTextureCoord;

void main() {
  vTextureCoord = TextureCoord;
  gl_Position = Projection * (Modelview * Position);
}
