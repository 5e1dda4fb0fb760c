// offered file: nothing in the program calls into this file yet.
#include "info/OVVisibilityStrip.h"

using ov::kit::Bitmap;
using ov::kit::Rect;

OVVisibilityStrip::OVVisibilityStrip(Rect frame, int size) : View(frame) {
  if (size != 16 && size != 32) return;
  const float ys16[3] = {0, 20, 40}, ys32[3] = {0, 36, 64};
  const char* names[3] = {"eyeball", "binoculars", "telescope"};
  for (int i = 0; i < 3; ++i) {
    const std::string file = std::string(names[i]) + (size == 16 ? ".16x16.png" : ".32x32.png");
    auto bitmap = Bitmap::named(file);
    const float s = static_cast<float>(size);
    m_Icons[i] = ov::kit::View::make<ov::kit::ImageView>(bitmap, Rect{0, size == 16 ? ys16[i] : ys32[i], s, s});
    addSubview(m_Icons[i]);
  }
}

// Each icon tests its own bit: 5 lights the eye and the telescope and leaves the binoculars dim.
void OVVisibilityStrip::setIcons(int bits) {
  for (int i = 0; i < 3; ++i)
    if (m_Icons[i]) m_Icons[i]->setAlpha(bits & (1 << i) ? 0.55f : 0.2f);
}

void OVVisibilityStrip::setIcons(const std::string* code, float magnitude) {
  std::string c;
  // A given code wins over the magnitude, and an empty one dims all three icons. Without a code
  // the limits are exclusive: 4.9 gives "ebt", 5 gives "bt" and 8 gives "t".
  if (code) {
    c = *code;
  } else if (magnitude < 5 || magnitude == -10) {
    c = "ebt";
  } else if (magnitude < 8) {
    c = "bt";
  } else {
    c = "t";
  }
  // Letters are looked up one by one, so their order in the code does not matter and other letters
  // are ignored.
  const char letters[3] = {'e', 'b', 't'};
  for (int i = 0; i < 3; ++i)
    if (m_Icons[i]) m_Icons[i]->setAlpha(c.find(letters[i]) != std::string::npos ? 0.55f : 0.2f);
}
