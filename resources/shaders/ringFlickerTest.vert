// Ring geometry drawn into the ring-flicker target: positions only.
attribute vec4 Position;

uniform mat4 ModelviewTransProjectionMatrix;

void main() {
  gl_Position = ModelviewTransProjectionMatrix * vec4(Position.xyz, 1.0);
}
