// Deep-sky objects as points: Position on the sky sphere (drawing axes),
// Color the class's point colour. Every point has the size the layer gives
// (pixels) and is dimmed by the layer's field-of-view fade.
attribute vec4 Position;
attribute vec4 Color;

uniform mat4 Modelview;
uniform mat4 Projection;
uniform float PointSize;
uniform float Intensity;

varying vec4 vColor;

void main() {
  gl_Position = Projection * (Modelview * vec4(Position.xyz, 1.0));
  gl_PointSize = PointSize;
  vColor = vec4(Color.rgb * Intensity, Color.a * Intensity);
}
