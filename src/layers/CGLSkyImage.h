#pragma once
// A screen-aligned picture anchored on the sky (the telescope-array feed puts
// a crosshair at each beam): drawn at a scale and colour centred on the
// anchor's screen point, which it reports so the caller can put text
// beside it.
//
// The frame it shares with CGLOutlineNew: the caller loads the fixed-function
// adapter's current matrices with the sky's ecliptic model-view and its
// projection; anchors are sky points of right ascension and declination
// (sphericalToXYZ, y the pole) turned by the obliquity into that frame, drawn
// and projected alike. Callers pass true declinations (no sign change).
// Main thread only, inside the frame's drawing.

#include <memory>
#include <string>

class Texture2D;

class CGLSkyImage {
 public:
  static constexpr double kAnchorRadius = 23936;

  // The picture from a file (a bundle name or a full path); nothing is drawn
  // without one.
  explicit CGLSkyImage(const std::string& imagePath);
  ~CGLSkyImage();
  CGLSkyImage(const CGLSkyImage&) = delete;
  CGLSkyImage& operator=(const CGLSkyImage&) = delete;

  void setRADec(double ra, double dec);
  void setRed(double red, double green, double blue, double alpha);
  // Draws the picture, its size times `scale`, when the anchor is in front.
  void executeWithScale(float scale);
  void getScreenLocation(float& screenX, float& screenY) const;
  bool hasPicture() const { return m_Image != nullptr; }

 private:
  std::shared_ptr<Texture2D> m_Image;
  double m_X = 0, m_Y = 0, m_Z = 0;
  double m_Red = 1, m_Green = 1, m_Blue = 1, m_Alpha = 0;
  bool m_UseObliquity = false;
  float m_ScreenLocation[2] = {0, 0};
};
