// The atmosphere shell around a planet: single scattering after O'Neil's
// real-time model (GPU Gems 2, chapter 16). The shell is drawn with its
// front faces culled, so each vertex is where a ray from the camera leaves
// the air; the light scattered toward the camera is summed along the ray from
// where it enters (or from the camera inside the air). All vectors are about
// the planet's centre in the scene frame turned by RotationMatrix; in hover
// mode (iMode 3) the camera stands on z at v3CameraPos.z less one and a half
// radii. From more than a hundred radii away (fCameraHeight, the camera's
// distance and one and a half radii) nothing is added.
attribute vec4 Position;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 RotationMatrix;
uniform vec3 RotatedLightPosition;
uniform vec3 RotatedCameraPosition;
uniform vec3 v3CameraPos;
uniform vec3 v3InvWavelength;
uniform float fCameraHeight;
uniform float fInnerRadius;
uniform float fOuterRadius;
uniform float fKrESun;
uniform float fKmESun;
uniform float fKr4PI;
uniform float fKm4PI;
uniform float fScale;
uniform float fScaleDepth;
uniform float fScaleOverScaleDepth;
uniform int iMode;

varying vec3 vRayleigh;
varying vec3 vMie;
varying vec3 vToCamera;

const int kSamples = 4;
const float kFarDepth = 25000.0;

vec4 logDepth(vec4 clip) {
  clip.z = (log2(max(1e-6, 1.0 + clip.w)) * (2.0 / log2(kFarDepth + 1.0)) - 1.0) * clip.w;
  return clip;
}

float scaleFor(float c) {
  float x = 1.0 - c;
  return fScaleDepth * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

void main() {
  gl_Position = logDepth(ModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0));
  vec3 pos = (RotationMatrix * vec4(Position.xyz, 0.0)).xyz;
  vec3 cam = iMode == 3 ? vec3(0.0, 0.0, v3CameraPos.z - 1.5 * fInnerRadius) : RotatedCameraPosition;
  vToCamera = cam - pos;
  vRayleigh = vec3(0.0);
  vMie = vec3(0.0);
  float camHeight = length(cam);
  // fCameraHeight is one and a half radii more than the camera's distance.
  if (fScale <= 0.0 || fCameraHeight > 101.5 * fInnerRadius) return;

  vec3 light = normalize(RotatedLightPosition);
  vec3 ray = pos - cam;
  float far = length(ray);
  ray /= far;
  vec3 closest = cross(cam, pos) / far;
  float b2 = dot(closest, closest);
  float pathLength = camHeight < fOuterRadius ? far : 2.0 * sqrt(max(fOuterRadius * fOuterRadius - b2, 0.0));
  vec3 start = pos - ray * pathLength;
  float startHeight = length(start);
  float startOffset =
      exp(fScaleOverScaleDepth * (fInnerRadius - startHeight)) * scaleFor(dot(ray, start) / startHeight);

  float sampleLength = pathLength / float(kSamples);
  float scaledLength = sampleLength * fScale;
  vec3 point = start + ray * (sampleLength * 0.5);
  vec3 front = vec3(0.0);
  for (int i = 0; i < kSamples; ++i) {
    float height = length(point);
    float depth = exp(fScaleOverScaleDepth * (fInnerRadius - height));
    float scatter = startOffset + depth * (scaleFor(dot(light, point) / height) - scaleFor(dot(ray, point) / height));
    vec3 attenuate = exp(-clamp(scatter, 0.0, 50.0) * (v3InvWavelength * fKr4PI + fKm4PI));
    front += attenuate * (depth * scaledLength);
    point += ray * sampleLength;
  }
  vRayleigh = front * (v3InvWavelength * fKrESun);
  vMie = front * fKmESun;
}
