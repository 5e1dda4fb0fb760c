// The texture tinted by the drawing colour. A luminance texture (text, white
// on black) covers by its brightness, so the text blends over what is there.
precision mediump float;

uniform sampler2D uTexture;
uniform vec4 TintColor;
uniform float LuminanceAlpha;

varying vec2 vTextureCoord;

void main() {
  vec4 t = texture2D(uTexture, vTextureCoord);
  t = mix(t, vec4(t.r), LuminanceAlpha);
  gl_FragColor = t * TintColor;
}
