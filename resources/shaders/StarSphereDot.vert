// The stars of the main catalogue as point sprites.
// Position: the star on the sky sphere (drawing axes); StarColor: the colour
// of its B-V class (rgb) and its entry of the size table (a: 1.0 for the
// brightest code down to 0.1 from magnitude 8.8); Magnitude: visual.
// A brighter star is never smaller nor dimmer than a fainter one; a star
// fades to nothing at DimmestMagnitudeToShow.
attribute vec4 Position;
attribute vec4 StarColor;
attribute float Magnitude;

uniform mat4 Modelview;
uniform mat4 Projection;
uniform vec4 Color;
uniform float StarScale;               // grows as the view narrows
uniform float Boost;                   // the stellar-luminosity setting
uniform float CurveCoefficient;        // magnitudes over which a star comes up to full light
uniform float DimmestMagnitudeToShow;

varying vec4 vColor;
varying float vSize;

// Point size in pixels = StarScale x kSizeFactor x size^kSizePower, at
// least kSmallest: at a field of view of 60 degrees on a tablet Sirius
// shows about 20 px across (its point about 33 px, most of it the sprite's
// core) and a star of magnitude 6 about 2 px. Stars fainter than about
// magnitude 6.5 share the smallest point and differ by light only.
const float kSizeFactor = 0.0316;
const float kSizePower = 2.55;
const float kSmallest = 1.5;
const float kLargest = 64.0;

void main() {
  float light = clamp((DimmestMagnitudeToShow - Magnitude) * Boost / CurveCoefficient, 0.0, 1.0);
  if (light <= 0.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // outside the view: not drawn at all
    gl_PointSize = 1.0;
    vColor = vec4(0.0);
    vSize = 1.0;
    return;
  }
  gl_Position = Projection * (Modelview * vec4(Position.xyz, 1.0));
  gl_PointSize = clamp(StarScale * kSizeFactor * pow(StarColor.a, kSizePower), kSmallest, kLargest);
  vSize = gl_PointSize;
  vColor = vec4(Color.rgb * StarColor.rgb, Color.a * light);
}
