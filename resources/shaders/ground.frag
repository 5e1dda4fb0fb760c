// The ground's tint and the night-vision filter: every fragment takes the
// tint, its alpha the strength. Blended as destination times source twice,
// a colour of 0.5 leaves what lies below as it is and less darkens it.
precision mediump float;

uniform vec4 TintColor;

void main() {
  gl_FragColor = vec4(TintColor.rgb * TintColor.a, 1.0);
}
