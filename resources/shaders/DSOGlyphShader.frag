// The symbol's coverage (its picture's alpha) in the tint, premultiplied.
precision mediump float;

uniform sampler2D uTexture;

varying vec2 vTextureCoord;
varying vec4 vColor;

void main() {
  float a = texture2D(uTexture, vTextureCoord).a * vColor.a;
  gl_FragColor = vec4(vColor.rgb * a, a);
}
