// Rayleigh and Mie phases of the light scattered toward the camera (g the
// Mie asymmetry), tinted by AtmoRefractedColor and weighted by AtmoIntensity,
// then exposed. Alpha follows the brightness: blended with source factor one
// and one minus source alpha, bright air hides what lies behind it.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform vec3 RotatedLightPosition;
uniform vec3 AtmoRefractedColor;
uniform float AtmoIntensity;
uniform float g;
uniform float g2;

varying vec3 vRayleigh;
varying vec3 vMie;
varying vec3 vToCamera;

const float kExposure = 4.0;

void main() {
  float c = dot(normalize(RotatedLightPosition), normalize(vToCamera));
  float rayleighPhase = 0.75 * (1.0 + c * c);
  float miePhase = 1.5 * ((1.0 - g2) / (2.0 + g2)) * (1.0 + c * c) / pow(max(1.0 + g2 - 2.0 * g * c, 1e-6), 1.5);
  vec3 light = (vRayleigh * rayleighPhase + vMie * min(miePhase, 1000.0)) * AtmoRefractedColor * AtmoIntensity;
  vec3 colour = vec3(1.0) - exp(-kExposure * light);
  gl_FragColor = vec4(colour, max(colour.r, max(colour.g, colour.b)));
}
