// A round dot with a soft rim; the colour lightens the sky below it.
precision mediump float;

varying vec4 vColor;

void main() {
  float r = length(gl_PointCoord - vec2(0.5)) * 2.0;
  float cover = 1.0 - smoothstep(0.7, 1.0, r);
  gl_FragColor = vColor * cover;
}
