// The Sun's map as it is, a little brighter, without lighting.
precision mediump float;

uniform sampler2D SurfaceTexture;

varying vec2 vTextureCoord;

void main() {
  gl_FragColor = vec4(min(texture2D(SurfaceTexture, vTextureCoord).rgb * 1.25, vec3(1.0)), 1.0);
}
