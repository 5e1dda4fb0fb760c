// A soft round dot.
precision mediump float;

varying vec4 vColor;

void main() {
  vec2 d = gl_PointCoord - vec2(0.5);
  float r = dot(d, d) * 4.0;
  float fall = clamp(1.0 - r, 0.0, 1.0);
  gl_FragColor = vColor * fall;
}
