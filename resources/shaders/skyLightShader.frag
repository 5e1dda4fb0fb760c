// The sky light's colour: single scattering after O'Neil's real-time model
// (GPU Gems 2, chapter 16) for an observer on the inner sphere at the zenith
// looking out to the top of the air (below the horizon the view runs along
// it: the ground hides that part); Rayleigh and Mie phases (g the Mie
// asymmetry), weighted by AtmoIntensity and exposed, faded through twilight,
// with the glare of the Sun itself while it is up. Alpha follows the brightness, so the day sky
// hides the stars behind it and the night sky (no light) none.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform vec3 v3InvWavelength;
uniform float fInnerRadius;
uniform float fOuterRadius;
uniform float fKrESun;
uniform float fKmESun;
uniform float fKr4PI;
uniform float fKm4PI;
uniform float fScale;
uniform float fScaleDepth;
uniform float fScaleOverScaleDepth;
uniform float AtmoIntensity;
uniform float g;
uniform float g2;

varying vec3 vRay;
varying vec3 vLight;

const int kSamples = 5;
const float kExposure = 110.0;

float scaleFor(float c) {
  float x = 1.0 - c;
  return fScaleDepth * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

void main() {
  vec3 light = normalize(vLight);
  vec3 view = normalize(vRay);
  vec3 ray = normalize(vec3(view.x, max(view.y, 0.0), view.z));
  vec3 cam = vec3(0.0, fInnerRadius, 0.0);
  float b = dot(cam, ray);
  float pathLength = -b + sqrt(max(b * b - (fInnerRadius * fInnerRadius - fOuterRadius * fOuterRadius), 0.0));
  float startOffset = scaleFor(ray.y);
  float sampleLength = pathLength / float(kSamples);
  float scaledLength = sampleLength * fScale;
  vec3 point = cam + ray * (sampleLength * 0.5);
  vec3 front = vec3(0.0);
  for (int i = 0; i < kSamples; ++i) {
    float height = length(point);
    float depth = exp(fScaleOverScaleDepth * (fInnerRadius - height));
    float scatter = startOffset + depth * (scaleFor(dot(light, point) / height) - scaleFor(dot(ray, point) / height));
    vec3 attenuate = exp(-clamp(scatter, 0.0, 50.0) * (v3InvWavelength * fKr4PI + fKm4PI));
    front += attenuate * (depth * scaledLength);
    point += ray * sampleLength;
  }
  float c = dot(light, -view);
  float rayleighPhase = 0.75 * (1.0 + c * c);
  float miePhase = 1.5 * ((1.0 - g2) / (2.0 + g2)) * (1.0 + c * c) / pow(max(1.0 + g2 - 2.0 * g * c, 1e-6), 1.5);
  vec3 scattered = front * (v3InvWavelength * fKrESun * rayleighPhase + fKmESun * min(miePhase, 1000.0));
  // The model leaves too much light in the sky once the Sun is down: it fades
  // out through twilight, gone with the Sun twelve degrees under the horizon.
  float twilight = smoothstep(-0.21, 0.02, light.y);
  vec3 colour = vec3(1.0) - exp(-kExposure * AtmoIntensity * twilight * scattered);
  // The Sun's glare: a degree-wide core and a wider aureole, while it is up.
  float toSun = max(dot(light, view), 0.0);
  float up = smoothstep(-0.02, 0.02, light.y);
  colour = min(colour + up * (vec3(1.0, 0.97, 0.9) * pow(toSun, 20000.0) + 0.25 * pow(toSun, 300.0)), vec3(1.0));
  gl_FragColor = vec4(colour, min(1.0, 2.0 * max(colour.r, max(colour.g, colour.b))));
}
