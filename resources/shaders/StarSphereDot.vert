// Stars as round points: size and brightness from the magnitude.
attribute vec4 Position;
attribute float Magnitude;
attribute vec4 StarColor;

uniform mat4 ModelviewTransProjectionMatrix;
uniform float PointSize;
uniform float StarScale;
uniform float CurveCoefficient;
uniform float DimmestMagnitudeToShow;
uniform float Boost;
uniform float Intensity;

varying vec4 vColor;

void main() {
  gl_Position = ModelviewTransProjectionMatrix * Position;
  float steps = max(DimmestMagnitudeToShow - Magnitude, 0.0);
  float brightness = clamp(pow(steps / 6.0, max(CurveCoefficient, 0.1)) * (1.0 + Boost), 0.0, 1.0);
  gl_PointSize = max(1.0, PointSize * StarScale * (0.5 + brightness));
  vColor = vec4(StarColor.rgb * brightness * Intensity, 1.0);
}
