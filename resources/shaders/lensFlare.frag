// The sprite's texture tinted by its colour (already multiplied by alpha).
precision mediump float;

uniform sampler2D uTexture;
uniform vec4 TintColor;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = texture2D(uTexture, vTextureCoord) * TintColor;
}
