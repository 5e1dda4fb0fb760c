// The sky light: the daylight of the Earth's air seen by an observer standing
// on the ground. The shell is drawn about the planetarium's eye at the
// Earth's centre, so a vertex gives a direction of view. Modelview turns
// scene directions into the observer's horizon frame (y the zenith); the
// Sun's direction is RotatedLightPosition turned back by RotationMatrix. The
// scattering itself is summed per fragment (skyLightShader.frag).
attribute vec4 Position;

uniform mat4 ModelviewTransProjectionMatrix;
uniform mat4 Modelview;
uniform mat4 RotationMatrix;
uniform vec3 RotatedLightPosition;

varying vec3 vRay;
varying vec3 vLight;

void main() {
  gl_Position = ModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0);
  mat3 toHorizon = mat3(Modelview);
  vRay = toHorizon * Position.xyz;
  vLight = toHorizon * (RotatedLightPosition * mat3(RotationMatrix));
}
