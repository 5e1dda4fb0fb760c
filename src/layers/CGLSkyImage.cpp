/*
 * Draws one picture centred on a sky anchor, sized by its pixels and the caller's scale. The
 * anchor is set with setRADec and projected anew by each executeWithScale, which also stores the
 * screen place that getScreenLocation returns.
 */
#include "layers/CGLSkyImage.h"

#include "astro/OVAstroLib.h"
#include "gfx/Texture2D.h"
#include "layers/CGLOutlineNew.h"
#include "platform/foundation/Paths.h"

CGLSkyImage::CGLSkyImage(const std::string& imagePath) {
  const std::string path = ov::Paths::fileOrResourcePath(imagePath);
  if (!path.empty()) m_Image = Texture2D::initWithImagePath(path);
}

CGLSkyImage::~CGLSkyImage() = default;

// The angles are passed on unconverted, so they must be in radians.
void CGLSkyImage::setRADec(double ra, double dec) {
  sphericalToXYZ(m_X, m_Y, m_Z, ra, dec, kAnchorRadius);
  m_UseObliquity = true;
}

void CGLSkyImage::setRed(double red, double green, double blue, double alpha) {
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
  m_Alpha = alpha;
}

void CGLSkyImage::executeWithScale(float scale) {
  // Anchors are only ever set as right ascension and declination, so the
  // obliquity is always turned in (CGLOverlayFrame).
  float x = 0, y = 0, w = 0;
  CGLOverlayFrame::project(m_X, m_Y, m_Z, x, y, w);
  // Stored before the test below, so the location is updated even when nothing is drawn.
  m_ScreenLocation[0] = x;
  m_ScreenLocation[1] = y;
  if (!(w > 0) || !m_Image) return;
  const double width = static_cast<double>(m_Image->pixelsWide()) * scale;
  const double height = static_cast<double>(m_Image->pixelsHigh()) * scale;
  Texture2D::preamble();
  m_Image->setColor(static_cast<float>(m_Red), static_cast<float>(m_Green), static_cast<float>(m_Blue),
                    static_cast<float>(m_Alpha));
  // An image 200 pixels wide at scale 0.5 is drawn 100 wide, starting 50 left of the anchor.
  m_Image->drawInRect(CGLRect{x - width / 2, y - height / 2, width, height});
  Texture2D::postamble();
}

void CGLSkyImage::getScreenLocation(float& screenX, float& screenY) const {
  screenX = m_ScreenLocation[0];
  screenY = m_ScreenLocation[1];
}
