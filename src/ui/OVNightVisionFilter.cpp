#include "ui/OVNightVisionFilter.h"

#include "core/OVPrefs.h"
#include "platform/foundation/Singleton.h"

namespace {

// Red keeps its strength; green and blue count by their share of the
// brightness, so a blue bar or a white title shows as red of its brightness.
const char* kFragment = R"(#version 100
precision mediump float;
varying vec2 vTex;
uniform sampler2D uPicture;
void main() {
  vec3 c = texture2D(uPicture, vTex).rgb;
  float red = max(c.r, dot(c, vec3(0.299, 0.587, 0.114)));
  gl_FragColor = vec4(red, 0.0, 0.0, 1.0);
}
)";

}  // namespace

OVNightVisionFilter& OVNightVisionFilter::getObject() { return ov::Singleton<OVNightVisionFilter>::get(); }

void OVNightVisionFilter::resetForTesting() { ov::Singleton<OVNightVisionFilter>::reset(); }

OVNightVisionFilter::OVNightVisionFilter() : m_Filter("night vision", kFragment) {}  // offered

bool OVNightVisionFilter::wanted() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

bool OVNightVisionFilter::apply(unsigned framebuffer, int w, int h) {
  return wanted() && m_Filter.apply(framebuffer, w, h);
}

bool OVNightVisionFilter::apply(unsigned framebuffer, int w, int h, const CGLScreenFilter::Part* parts, int count) {
  return wanted() && m_Filter.apply(framebuffer, w, h, parts, count);
}
