// The airglow sphere around the viewer: positions placed by the model-view
// and projection, texture coordinates handed on.
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 Modelview;
uniform mat4 Projection;

varying vec2 vTextureCoord;

void main() {
  vTextureCoord = TextureCoord;
  gl_Position = Projection * (Modelview * Position);
}
