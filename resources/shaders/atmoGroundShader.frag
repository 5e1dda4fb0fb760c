// The surface map lit by the Sun and dimmed by the air between it and the
// camera, plus the light the air scatters toward the camera
// (GroundAtmoIntensity of it), plus the light a reflector planet sends.
// Where Saturn's shadow map (ShadowFBOTexture) holds ring material (green)
// at the fragment's place, the ring stands between it and the Sun: the
// sunlight and the air's light there are dimmed by the ring's opacity. A
// positive OverallIntensity scales everything (night vision).
precision mediump float;

uniform sampler2D EarthDay;
uniform sampler2D ShadowFBOTexture;
uniform vec3 ReflectedColor;
uniform float GroundAtmoIntensity;
uniform float OverallIntensity;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;
varying vec3 vInScatter;
varying vec3 vAttenuation;
varying float vShine;
varying vec4 vShadow;

void main() {
  vec3 n = normalize(vNormal);
  float shade = 1.0;
  if (vShadow.w > 0.0) {
    vec2 uv = vShadow.xy / vShadow.w * 0.5 + 0.5;
    if (uv.x > 0.0 && uv.x < 1.0 && uv.y > 0.0 && uv.y < 1.0) shade = 1.0 - 0.85 * texture2D(ShadowFBOTexture, uv).g;
  }
  float sun = max(dot(n, normalize(vLight)), 0.0);
  vec3 surface = texture2D(EarthDay, vTextureCoord).rgb;
  vec3 colour = (surface * vAttenuation * sun + vInScatter * GroundAtmoIntensity) * shade + surface * ReflectedColor * vShine;
  if (OverallIntensity >= 0.0) colour *= OverallIntensity;
  gl_FragColor = vec4(min(colour, vec3(1.0)), 1.0);
}
