#pragma once
// One element of the lens flare: a sprite laid on the line from the Sun's
// place on the screen through the screen centre (position 1 at the Sun, 0
// at the centre, -1 mirrored), scaled, faded and turned by its kind:
//
//   CGLFlare (types 1, 7)  at its place, plus an offset in screen fractions
//   CGLCaustic (2)         grows and fades with the distance from the centre
//   CGLChromaRing (3)      the same, more slowly
//   CGLRotationFlare (4)   fades with the distance, turned along the line
//   CGLEdgeFlare (5)       glows only near a screen edge
//   CGLCenterFlare (6)     glows only near the screen centre
//   CGLDashFlare (8)       keeps to the Sun's height, spread along it
//
// Points are screen points from the centre, y up; W x H is the viewport in
// points (halved in width in the split view). Main thread only.

#include <memory>
#include <string>

#include "gfx/CGLGeometry.h"

class CGLTexture2D;

// What an element draws in the end: one sprite.
struct CGLFlareSprite {
  const class CGLFlare* flare = nullptr;
  CGLPoint point;                                                         // from the screen centre, y up
  float size = 0, red = 0, green = 0, blue = 0, alpha = 0, rotation = 0;  // rotation in degrees
};

class CGLFlare {
 public:
  // texture, size, position, red, green, blue, brightness: the colour is
  // kept multiplied by the brightness.
  CGLFlare(std::shared_ptr<CGLTexture2D> texture, float size, float vectorPosition, float red, float green, float blue,
           float alpha);
  virtual ~CGLFlare() = default;

  // Makes the element of a type (1 to 8); nullptr for any other type.
  static std::unique_ptr<CGLFlare> make(int type, std::shared_ptr<CGLTexture2D> texture, float size,
                                        float vectorPosition, float red, float green, float blue, float alpha);

  float getVectorPosition() const { return m_VectorPosition; }
  void setOffset(float x, float y) {
    m_OffsetX = x;
    m_OffsetY = y;
  }
  void setScale(float x, float y) {
    m_ScaleX = x;
    m_ScaleY = y;
  }
  void setNameString(const std::string& name) { m_NameString = name; }
  const std::string& getNameString() const { return m_NameString; }
  float getSize() const { return m_Size; }
  float getBrightness() const { return m_Alpha; }

  // The sprite of the element at point P for the Sun at S (points from the
  // top left), flare scale k and strength a.
  virtual CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const;
  // Places the element and draws its sprite (through the lens flare's sprite
  // sink when one is set).
  void drawFlareAt(CGLPoint point, CGLPoint source, float scale, float alpha) const;

  // The edge fade of an element at P in a W x H view, and the centre fade.
  static float edgeFade(CGLPoint point, float width, float height);
  static float centreFade(CGLPoint point);

 protected:
  // The sprite at P plus the raw offset, size m_Size x factor, own colour.
  CGLFlareSprite sprite(CGLPoint point, float sizeFactor, float alpha, float rotation) const;
  // Distance d of P from the centre (x taken as 0.001 when it is 0), the
  // half diagonal D of the view and the angle t of P in degrees.
  struct Geometry {
    double d, D, t;
  };
  static Geometry geometry(CGLPoint point);

  float m_Size;
  float m_Red, m_Green, m_Blue;
  float m_Alpha;
  float m_VectorPosition;
  float m_OffsetX = 0, m_OffsetY = 0;
  int m_Name = 0;
  std::shared_ptr<CGLTexture2D> m_Texture;
  float m_Fade = 1;
  float m_ScaleX = 1, m_ScaleY = 1;
  float m_Rotation = 0;
  std::string m_NameString;
};
