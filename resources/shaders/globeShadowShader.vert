// A shadow-casting globe into the shadow map.
attribute vec4 Position;

uniform mat4 ShadowModelviewTransProjectionMatrix;

void main() { gl_Position = ShadowModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0); }
