// Every fragment of a line or dot takes the layer's tint.
precision mediump float;

uniform vec4 TintColor;

void main() {
  gl_FragColor = TintColor;
}
