// The Earth: the day map (EarthDay) under the clouds (red of EarthCloud; a
// missing cloud map reads black, no clouds), lit by the Sun through the air
// and scaled by DayIntensity and PlanetIntensity; the air's own light
// (AtmosphereIntensity of it); and the night lights (EarthNight) where the
// Sun is below the horizon, fading in across the terminator and hidden by
// clouds.
precision mediump float;

uniform sampler2D EarthDay;
uniform sampler2D EarthNight;
uniform sampler2D EarthCloud;
uniform float AtmosphereIntensity;
uniform float DayIntensity;
uniform float PlanetIntensity;

varying vec2 vTextureCoord;
varying vec3 vNormal;
varying vec3 vLight;
varying vec3 vInScatter;
varying vec3 vAttenuation;

void main() {
  float sun = dot(normalize(vNormal), normalize(vLight));
  float cloud = texture2D(EarthCloud, vTextureCoord).r;
  vec3 day = mix(texture2D(EarthDay, vTextureCoord).rgb, vec3(1.0), cloud);
  vec3 lit = day * vAttenuation * (max(sun, 0.0) * DayIntensity * PlanetIntensity);
  float night = 1.0 - smoothstep(-0.12, 0.02, sun);
  vec3 lights = texture2D(EarthNight, vTextureCoord).rgb * (night * (1.0 - cloud));
  gl_FragColor = vec4(min(lit + vInScatter * AtmosphereIntensity + lights, vec3(1.0)), 1.0);
}
