// Ring material writes its opacity in green; the gaps write nothing, so the
// globe behind them stays in the map.
precision mediump float;

uniform sampler2D RingTexture;

varying vec2 vTextureCoord;

void main() {
  float opacity = texture2D(RingTexture, vTextureCoord).a;
  if (opacity < 0.02) discard;
  gl_FragColor = vec4(0.0, opacity, 0.0, 1.0);
}
