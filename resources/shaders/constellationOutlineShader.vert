// Lines and dots of the sky's reference layers and constellation figures:
// points on the sky sphere placed by the model-view and projection matrices.
attribute vec4 Position;

uniform mat4 Modelview;
uniform mat4 Projection;
uniform float PointSize;

void main() {
  gl_PointSize = PointSize;
  gl_Position = Projection * (Modelview * Position);
}
