/*
 * Keeps the state of one label and turns it into calls on a font. A draw takes the fade and the
 * scale from the field of view, sets the font's scale, measures and centres the text at that
 * scale, then sets the colour and draws. The font may be shared with other labels and is not
 * restored afterwards, so each draw sets scale and colour anew. textBox goes through the same
 * placing steps without drawing, which lets an owner test the covered area first.
 */
#include "gfx/CGLSkyLabel.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "core/OVThemeManager.h"
#include "core/OVViewpointQueries.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/OVFont.h"
#include "platform/foundation/Log.h"

namespace {

// At most kMaxTextBytes bytes, never ending inside a UTF-8 character.
std::string fittedText(const std::string& text) {
  if (text.size() <= CGLSkyLabel::kMaxTextBytes) return text;
  // text[end] is the first byte dropped. While it is a continuation byte the cut would split a
  // character, so it moves back to the lead byte, which is dropped too. With a two-byte character
  // at 254 and 255, end goes from 255 to 254 and 254 bytes stay.
  size_t end = CGLSkyLabel::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CGLSkyLabel::CGLSkyLabel(const std::string& text, float sizeHint)
    : m_Text(fittedText(text)), m_SizeHint(sizeHint), m_Font(OVThemeManager::getObject().getFont("MediumRegular")) {}

CGLSkyLabel::CGLSkyLabel(const std::string& text, std::shared_ptr<OVFont> font) : CGLSkyLabel(text, 0.0f) {
  if (font) m_Font = std::move(font);
}

CGLSkyLabel::CGLSkyLabel(const std::string& text, std::shared_ptr<OVFont> font, bool centred, double x, double y,
                         double z, float r, float g, float b, double sizeFactor)
    : CGLSkyLabel(text, std::move(font)) {
  m_WorldPosition[0] = x;
  m_WorldPosition[1] = y;
  m_WorldPosition[2] = z;
  // Runs after the delegated constructors have settled m_Font, since setColor asserts the font and
  // colours it.
  setColor(r, g, b, 1.0f);
  m_SizeFactor = sizeFactor;
  m_Centred = centred;
}

void CGLSkyLabel::setColor(float r, float g, float b, float a) {
  OV_ASSERT(m_Font);
  m_Color[0] = r;
  m_Color[1] = g;
  m_Color[2] = b;
  m_Color[3] = a;
  m_Tinted = false;
  m_Font->setColorRed(r, g, b, a);
}

void CGLSkyLabel::tint(float r, float g, float b, float a) {
  // Saved on the first tint only; a second tint in a row would otherwise store the tint as the
  // label's own colour.
  if (!m_Tinted) std::copy(std::begin(m_Color), std::end(m_Color), std::begin(m_OwnColor));
  setColor(r, g, b, a);
  // Set after setColor, which clears the flag.
  m_Tinted = true;
}

void CGLSkyLabel::untint() {
  if (!m_Tinted) return;
  setColor(m_OwnColor[0], m_OwnColor[1], m_OwnColor[2], m_OwnColor[3]);
}

void CGLSkyLabel::getColor(float& r, float& g, float& b) const {
  r = m_Color[0];
  g = m_Color[1];
  b = m_Color[2];
}

void CGLSkyLabel::setIcon(std::shared_ptr<CGLTexture2D> icon, double r, double g, double b) {
  m_Icon = std::move(icon);
  m_IconColor[0] = r;
  m_IconColor[1] = g;
  m_IconColor[2] = b;
}

void CGLSkyLabel::setOffset(double dx, double dy) {
  m_Offset[0] = dx;
  m_Offset[1] = dy;
}

void CGLSkyLabel::setRADec(double ra, double dec) {  // offered
  sphericalToXYZ(m_WorldPosition[0], m_WorldPosition[1], m_WorldPosition[2], ra, dec, kSkyRadius);
}

void CGLSkyLabel::getWorldPosition(double& x, double& y, double& z) const {
  x = m_WorldPosition[0];
  y = m_WorldPosition[1];
  z = m_WorldPosition[2];
}

void CGLSkyLabel::setScreenPosition(float x, float y, float depth) {
  m_ScreenPosition[0] = x;
  m_ScreenPosition[1] = y;
  m_ScreenPosition[2] = depth;
}

void CGLSkyLabel::getScreenPosition(float& x, float& y, float& depth) const {
  x = static_cast<float>(m_ScreenPosition[0]);
  y = static_cast<float>(m_ScreenPosition[1]);
  depth = static_cast<float>(m_ScreenPosition[2]);
}

void CGLSkyLabel::getSizeOfText(int& width, int& height) const {  // offered
  width = height = 0;
  if (m_Font) m_Font->getSizeOfString(m_Text, width, height);
}

void CGLSkyLabel::setScaleRange(int, double referenceFOV, double minimum, double maximum) {
  m_ReferenceFOV = referenceFOV;
  m_MinScale = minimum;
  m_MaxScale = maximum;
}

void CGLSkyLabel::setFadeRange(int mode, double first, double second) {
  // The other pair of limits keeps its values: getFadeFactor reads only C and D in mode 3, only A
  // and B in mode 2.
  if (mode == 3) {
    m_FadeC = first;
    m_FadeD = second;
  } else if (mode == 2) {
    m_FadeA = first;
    m_FadeB = second;
  }
  m_FadeMode = mode;
}

void CGLSkyLabel::setFadeLimits(int mode, double a, double b, double c, double d) {
  if (mode == 1) {
    m_FadeA = a;
    m_FadeB = b;
    m_FadeC = c;
    m_FadeD = d;
  }
  m_FadeMode = mode;
}

double CGLSkyLabel::getFadeFactor(double f) const {
  constexpr double kQuarterTurn = 1.5707963267948966;
  const double A = m_FadeA, B = m_FadeB, C = m_FadeC, D = m_FadeD;
  double k = 1;
  switch (m_FadeMode) {
    case 3:  // fades out zooming in
      // With the default limits, C at 25 degrees and D at 15, a FOV of 20 degrees gives 0.5. When
      // C equals D the two tests before the division already cover both sides, so it does not
      // divide by zero.
      k = f <= D ? 0 : f >= C ? 1 : (f - D) / (C - D);
      break;
    case 2:  // fades out zooming out
      // With A at 90 degrees and B at 70, a FOV of 80 degrees gives 0.5.
      k = f >= A ? 0 : f <= B ? 1 : (A - f) / (A - B);
      break;
    case 1:  // shown in a middle band
      // The edges follow a quarter sine instead of a line: with the default limits 20 and 80
      // degrees both give about 0.71, and 25 to 70 degrees gives 1. The comparisons of the limits
      // guard the divisions against an empty ramp.
      if (f > A || f < D)
        k = 0;
      else if (f <= C)
        k = C > D ? std::sin((f - D) / (C - D) * kQuarterTurn) : 1;
      else if (f >= B)
        k = A > B ? std::sin((A - f) / (A - B) * kQuarterTurn) : 1;
      break;
    default: break;
  }
  return std::clamp(k, m_FadeFloor, m_FadeCeiling);
}

std::optional<float> CGLSkyLabel::viewpointFOV() {
  double az = 0, el = 0, fov = 0;
  if (!OVViewpointQueries::get().currentLookAngle(az, el, fov)) return std::nullopt;
  return static_cast<float>(fov);
}

float CGLSkyLabel::fovScale(float fov) const {
  const float minimum = static_cast<float>(m_MinScale), maximum = static_cast<float>(m_MaxScale);
  // With the defaults, minimum 0.5 at 50 degrees and maximum 2, a FOV of 25 degrees gives 1, 10
  // degrees gives 2.5 cut to 2, and 100 degrees gives 0.25 raised to 0.5.
  const float g = minimum * static_cast<float>(m_ReferenceFOV) / fov;
  return std::min(std::max(g, minimum), maximum);
}

void CGLSkyLabel::centre(const OVFont& font, double& x, double& y) const {
  int width = 0, height = 0;
  font.getSizeOfString(m_Text, width, height);
  // Whole-number division, so a width of 15 moves the pen by 7; the vertical shift keeps its half.
  // The glyphs hang below the pen: at height 20, alignment 0 covers y-30 to y-10, 1 covers y-10 to
  // y+10 and 2 covers y-20 to y.
  x -= width / 2;
  if (m_Alignment == 0)
    y -= height / 2.0;
  else if (m_Alignment == 1)
    y += height / 2.0;
}

void CGLSkyLabel::drawAtPoint(OVFont* font, bool ignoreFade, unsigned depthHint, double x, double y, float alpha,
                              double scale) {
  drawAtPoint(font, ignoreFade, depthHint, x, y, alpha, scale, fovFor(viewpointFOV()));
}

void CGLSkyLabel::drawAtPoint(OVFont* font, bool ignoreFade, unsigned depthHint, double x, double y, float alpha,
                              double scale, float fov) {
  if (!font) font = m_Font.get();
  if (!font) return;
  const double fade = ignoreFade ? 1.0 : getFadeFactor(fov);
  // Written as a negation so that a fade that is not a number also returns.
  if (!(fade > 0)) return;
  const double s = scale > 0 ? scale : fovScale(fov);
  // Must come before centre, which measures the text at the font's current scale.
  font->setScale(m_SizeFactor * s);
  if (m_Centred) centre(*font, x, y);
  font->setColorRed(m_Color[0], m_Color[1], m_Color[2], 1.0f);
  // The opacity goes in here, after the colour was set with alpha 1: fade 0.5 and alpha 0.8 give
  // 0.4.
  font->setAlpha(static_cast<float>(fade * (ignoreFade ? 1.0f : alpha)));
  // The offset grows with the FOV scale but not with the size factor: 10 points at scale 2 become
  // 20.
  font->drawStringAt(CGLPoint{x + m_Offset[0] * s, y + m_Offset[1] * s}, m_Text, depthHint);
}

bool CGLSkyLabel::textBox(OVFont* font, double x, double y, float fov, float box[4]) const {
  if (!font) font = m_Font.get();
  if (!font || !(getFadeFactor(fov) > 0)) return false;
  // Scale, centring and offset must stay in step with drawAtPoint, or the box no longer covers the
  // text that is drawn.
  const double s = fovScale(fov);
  font->setScale(m_SizeFactor * s);
  if (m_Centred) centre(*font, x, y);
  int width = 0, height = 0;
  font->getSizeOfString(m_Text, width, height);
  // The pen sits on the text's top line; the glyphs hang below it.
  const double left = x + m_Offset[0] * s, top = y + m_Offset[1] * s;
  box[0] = static_cast<float>(left);
  box[1] = static_cast<float>(top - height);
  box[2] = static_cast<float>(width);
  box[3] = static_cast<float>(height);
  return width > 0 && height > 0;
}

void CGLSkyLabel::drawAtPointWithScale(OVFont* font, unsigned depthHint, double x, double y, double scale) {
  if (!font) font = m_Font.get();
  if (!font) return;
  // The size factor is left out here, and the offset below is not scaled.
  font->setScale(scale);
  if (m_Centred) centre(*font, x, y);
  font->setColorRed(m_Color[0], m_Color[1], m_Color[2], m_Color[3]);
  font->drawStringAt(CGLPoint{x + m_Offset[0], y + m_Offset[1]}, m_Text, depthHint);
}

void CGLSkyLabel::drawIcon(double x, double y) {
  if (!m_Icon) return;
  const float fov = fovFor(viewpointFOV());
  // With the defaults a FOV of 25 degrees gives 1.5. The minimum scale is the floor; the maximum
  // that limits the text does not apply to the icon.
  const double scale = std::max(1.5 * m_MinScale * m_ReferenceFOV / fov, m_MinScale);
  m_Icon->draw(CGLPoint{x, y}, static_cast<float>(scale), static_cast<float>(m_IconColor[0]),
               static_cast<float>(m_IconColor[1]), static_cast<float>(m_IconColor[2]),
               static_cast<float>(getFadeFactor(fov)), 0);
}
