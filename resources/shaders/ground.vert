// A bowl or globe around the viewer, placed by the model-view and projection.
attribute vec4 Position;
attribute vec2 TextureCoord;

uniform mat4 Modelview;
uniform mat4 Projection;

void main() {
  gl_Position = Projection * (Modelview * Position);
}
