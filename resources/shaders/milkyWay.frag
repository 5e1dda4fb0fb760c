// The all-sky picture, scaled by the layer's intensity.
precision mediump float;

uniform sampler2D uTextureX;
uniform float Intensity;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = vec4(texture2D(uTextureX, vTextureCoord).rgb * Intensity, 1.0);
}
