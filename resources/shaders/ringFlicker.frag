// The target's colour, tinted by the quad's colour.
precision mediump float;

uniform sampler2D uTexture;
uniform vec4 TintColor;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = texture2D(uTexture, vTextureCoord) * TintColor;
}
