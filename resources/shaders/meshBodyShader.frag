// Lambert shading by the Sun, the surface brighter by fSurfaceBrightness and
// the whole dimmed by fOverallIntensity (night vision), plus the faint light
// of the planet on the night side while Reflectable is above 0. The map wraps
// (its coordinates are shifted by half a turn and a whole height).
precision mediump float;

uniform sampler2D SurfaceTexture;
uniform float fSurfaceBrightness;
uniform float fOverallIntensity;
uniform vec3 ReflectedColor;
uniform vec3 ReflectedLightSourceVector;
uniform float ParentReflectedPhaseIntensity;
uniform float Reflectable;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;

void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, vLight), 0.0) * fSurfaceBrightness;
  float shine = 0.0;
  if (Reflectable > 0.0) shine = max(dot(n, ReflectedLightSourceVector), 0.0) * ParentReflectedPhaseIntensity * 0.5;
  vec3 light = (vec3(sun) + ReflectedColor * shine) * fOverallIntensity;
  gl_FragColor = vec4(min(texture2D(SurfaceTexture, vTextureCoord).rgb * light, vec3(1.0)), 1.0);
}
