// The glow picture on texture unit 6, added to the sky.
precision mediump float;

uniform sampler2D uTextureX;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = texture2D(uTextureX, vTextureCoord);
}
