// The deep guide stars as point sprites, in one colour. Position: the star
// on the sky sphere (drawing axes); Magnitude: V x 100 as the zone files
// store it. A star's size and light fall with its magnitude, to nothing at
// DimmestMagnitudeToShow.
attribute vec4 Position;
attribute float Magnitude;

uniform mat4 Modelview;
uniform mat4 Projection;
uniform vec4 Color;
uniform float PointSize;               // the size of a star CurveCoefficient magnitudes above the dimmest
uniform float CurveCoefficient;
uniform float DimmestMagnitudeToShow;

varying vec4 vColor;
varying float vSize;

const float kSmallest = 1.5;
const float kLargest = 32.0;

void main() {
  float light = clamp((DimmestMagnitudeToShow - Magnitude / 100.0) / CurveCoefficient, 0.0, 1.0);
  gl_Position = Projection * (Modelview * vec4(Position.xyz, 1.0));
  float size = PointSize * light;
  float shrink = clamp(size / kSmallest, 0.0, 1.0);
  gl_PointSize = clamp(size, kSmallest, kLargest);
  vSize = gl_PointSize;
  vColor = vec4(Color.rgb, Color.a * light * shrink * shrink);
}
