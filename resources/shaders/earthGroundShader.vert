// The Earth's surface seen through its atmosphere: the scattering of
// atmoGroundShader (single scattering after O'Neil's real-time model, GPU
// Gems 2, chapter 16), reckoned about the Earth's centre in the scene frame
// turned by RotationMatrix; in hover mode (iMode 3) the camera stands on z at
// the height fCameraHeight above the surface. From more than a hundred radii
// away the surface is lit plainly.
attribute vec4 Position;
attribute vec3 Normal;
attribute vec2 TextureCoord;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 DiurnalRotationMatrix;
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

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;
varying vec3 vInScatter;
varying vec3 vAttenuation;

const int kSamples = 4;
const float kFarDepth = 25000.0;

vec4 logDepth(vec4 clip) {
  clip.z = (log2(max(1e-6, 1.0 + clip.w)) * (2.0 / log2(kFarDepth + 1.0)) - 1.0) * clip.w;
  return clip;
}

// The optical depth toward the top of the atmosphere along a ray at angle
// acos(c) from the vertical, relative to the vertical.
float scaleFor(float c) {
  float x = 1.0 - c;
  return fScaleDepth * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

void main() {
  vec4 turned = DiurnalRotationMatrix * vec4(Position.xyz, 1.0);
  gl_Position = logDepth(ModelviewTransProjectionMatrix * turned);
  vTextureCoord = TextureCoord;
  vec3 sceneNormal = (DiurnalRotationMatrix * vec4(Normal, 0.0)).xyz;
  vec3 pos = (RotationMatrix * vec4(turned.xyz, 0.0)).xyz;
  vNormal = (RotationMatrix * vec4(sceneNormal, 0.0)).xyz;
  vLight = normalize(RotatedLightPosition);
  vInScatter = vec3(0.0);
  vAttenuation = vec3(1.0);
  vec3 cam = iMode == 3 ? vec3(0.0, 0.0, fInnerRadius + fCameraHeight) : RotatedCameraPosition;
  if (fScale <= 0.0 || length(cam) > 100.0 * fInnerRadius) return;
  vec3 light = normalize(RotatedLightPosition);
  vec3 ray = pos - cam;
  float far = length(ray);
  ray /= far;
  vec3 closest = cross(cam, pos) / far;
  float b2 = dot(closest, closest);
  float inAir = sqrt(max(fOuterRadius * fOuterRadius - b2, 0.0)) - sqrt(max(fInnerRadius * fInnerRadius - b2, 0.0));
  float camHeight = length(cam);
  float pathLength = camHeight < fOuterRadius ? far : inAir;
  vec3 start = pos - ray * pathLength;

  float height = length(pos);
  float cameraScale = scaleFor(dot(-ray, pos) / height);
  float lightScale = scaleFor(dot(light, pos) / height);
  float cameraOffset = exp(fScaleOverScaleDepth * (fInnerRadius - length(start))) * cameraScale;
  float both = lightScale + cameraScale;
  float sampleLength = pathLength / float(kSamples);
  float scaledLength = sampleLength * fScale;
  vec3 point = start + ray * (sampleLength * 0.5);
  vec3 front = vec3(0.0);
  vec3 attenuate = vec3(1.0);
  for (int i = 0; i < kSamples; ++i) {
    float depth = exp(fScaleOverScaleDepth * (fInnerRadius - length(point)));
    float scatter = depth * both - cameraOffset;
    attenuate = exp(-clamp(scatter, 0.0, 50.0) * (v3InvWavelength * fKr4PI + fKm4PI));
    front += attenuate * (depth * scaledLength);
    point += ray * sampleLength;
  }
  vInScatter = front * (v3InvWavelength * fKrESun + fKmESun);
  vAttenuation = attenuate;
}
