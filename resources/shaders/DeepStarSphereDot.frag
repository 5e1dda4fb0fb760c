// A deep star point: the sprite's light in the stars' colour. Points of a
// few pixels are drawn whole, as the sprite would fade them to its mean.
precision mediump float;

uniform sampler2D uTexture;

varying vec4 vColor;
varying float vSize;

void main() {
  float sprite = texture2D(uTexture, gl_PointCoord).a;
  float light = mix(1.0, sprite, smoothstep(2.0, 6.0, vSize));
  gl_FragColor = vec4(vColor.rgb, vColor.a * light);
}
