// The glyph's coverage tinted by the text colour (premultiplied by alpha).
precision mediump float;

uniform sampler2D uTexture;
uniform vec4 TintColor;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = TintColor * texture2D(uTexture, vTextureCoord).a;
}
