// Lambert shading by the Sun times fSurfaceBrightness, plus the earthshine
// on the night side (as the rocky bodies' planet light).
precision mediump float;

uniform sampler2D SurfaceTexture;
uniform vec3 LightPosition;
uniform float fSurfaceBrightness;
uniform vec3 ReflectedColor;
uniform vec3 ReflectedLightSourceVector;
uniform float ParentReflectedPhaseIntensity;
uniform float Reflectable;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vViewNormal;

void main() {
  float sun = max(dot(normalize(vViewNormal), LightPosition), 0.0) * fSurfaceBrightness;
  float shine = 0.0;
  if (Reflectable > 0.0)
    shine = max(dot(normalize(vNormal), ReflectedLightSourceVector), 0.0) * ParentReflectedPhaseIntensity * 0.5;
  vec3 light = vec3(sun) + ReflectedColor * shine;
  gl_FragColor = vec4(min(texture2D(SurfaceTexture, vTextureCoord).rgb * light, vec3(1.0)), 1.0);
}
