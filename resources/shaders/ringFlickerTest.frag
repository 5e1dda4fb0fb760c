// The colour at the middle of the bound texture (the ring's), opaque.
precision mediump float;

uniform sampler2D uTexture;

void main() {
  gl_FragColor = vec4(texture2D(uTexture, vec2(0.5, 0.5)).rgb, 1.0);
}
