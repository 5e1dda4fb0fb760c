#pragma once
// One piece of text tied to a place on the sky: a star, constellation,
// planet, deep-sky object, meteor radiant, cardinal point or surface-feature
// name. It keeps its text, font, colour, sky position and a screen offset,
// and draws itself at a screen point its owner hands it, growing as the view
// zooms in and fading over bands of the field of view (FOV). Angles are
// radians. Main thread, with the GL context current.

#include <memory>
#include <optional>
#include <string>

class OVFont;
class CGLTexture2D;
class CGLSkyLabels;

class CGLSkyLabel {
 public:
  // Texts longer than this are cut on a UTF-8 character boundary.
  static constexpr size_t kMaxTextBytes = 255;
  // The radius of the sky sphere labels sit on.
  static constexpr double kSkyRadius = 23936;

  // Each constructor starts from the defaults, the font being the theme's
  // "MediumRegular". A given font replaces it; an empty one keeps it.
  CGLSkyLabel(const std::string& text, float sizeHint);
  CGLSkyLabel(const std::string& text, std::shared_ptr<OVFont> font);
  // Not centred unless asked; the colour gets alpha 1.
  CGLSkyLabel(const std::string& text, std::shared_ptr<OVFont> font, bool centred, double x, double y, double z,
              float r, float g, float b, double sizeFactor);

  // Stores the colour and sets it on the label's font, which must exist.
  void setColor(float r, float g, float b, float a);
  // Night vision's colour over the label's own, which untint gives back
  // (a setColor meanwhile becomes the own colour).
  void tint(float r, float g, float b, float a);
  void untint();
  void getColor(float& r, float& g, float& b) const;
  void setFont(std::shared_ptr<OVFont> font) { m_Font = std::move(font); }
  const std::shared_ptr<OVFont>& getFont() const { return m_Font; }
  void setIcon(std::shared_ptr<CGLTexture2D> icon, double r, double g, double b);
  // Offset of the text from the anchor, points.
  void setOffset(double dx, double dy);
  // Vertical placement of a centred text: 0 half a text height below 2, 1
  // centred on the anchor, 2 hanging from the anchor.
  void setAlignment(int alignment) { m_Alignment = alignment; }
  void setRADec(double ra, double dec);
  void getWorldPosition(double& x, double& y, double& z) const;
  void setScreenPosition(float x, float y, float depth);
  void getScreenPosition(float& x, float& y, float& depth) const;
  const std::string& getText() const { return m_Text; }
  // The text measured with the label's font at the font's current scale.
  void getSizeOfText(int& width, int& height) const;

  // The text has the minimum scale at the reference FOV and wider, growing
  // as the FOV narrows up to the maximum. The mode is kept, not used.
  void setScaleRange(int mode, double referenceFOV, double minimum, double maximum);
  // Mode 3 sets limits C and D, mode 2 limits A and B; the fade mode becomes
  // the mode whatever it is.
  void setFadeRange(int mode, double first, double second);
  // Mode 1 sets all four limits; the fade mode becomes the mode.
  void setFadeLimits(int mode, double a, double b, double c, double d);
  void setFollowsListFade(bool follows) { m_FollowsListFade = follows; }
  bool followsListFade() const { return m_FollowsListFade; }
  void setFadeAngle(int, double) {}
  // 0 (gone) to 1 (fully shown) at a FOV: mode 3 fades out zooming in below
  // C, mode 2 zooming out above B, mode 1 outside the band C..B; any other
  // mode does not fade.
  double getFadeFactor(double fov) const;

  // Draws the text with its pen at (x, y), points from the lower left, with
  // the given font or the label's. A scale above 0 replaces the FOV scale;
  // the size factor multiplies either. The opacity is the fade times alpha,
  // or 1 with ignoreFade. A fully faded label leaves the font untouched.
  void drawAtPoint(OVFont* font, bool ignoreFade, unsigned depthHint, double x, double y, float alpha, double scale);
  // Draws at exactly the given scale in the label's full colour, unfaded.
  void drawAtPointWithScale(OVFont* font, unsigned depthHint, double x, double y, double scale);
  // Draws the icon at (x, y), growing as the view zooms in and fading as the text.
  void drawIcon(double x, double y);

 private:
  friend class CGLSkyLabels;

  // The current viewpoint's FOV, narrowed to single precision; nothing
  // without a viewpoint.
  static std::optional<float> viewpointFOV();
  // The FOV the label fades and scales by: the viewpoint's, or without one
  // the label's reference FOV.
  float fovFor(std::optional<float> viewFOV) const { return viewFOV ? *viewFOV : static_cast<float>(m_ReferenceFOV); }
  void drawAtPoint(OVFont* font, bool ignoreFade, unsigned depthHint, double x, double y, float alpha, double scale,
                   float fov);
  // The box (left, bottom, width, height; points from the lower left) the
  // text covers when drawAtPoint draws it at (x, y) with that font (or the
  // label's), the FOV scale and fade; false when it would draw nothing.
  // Leaves the font at the label's scale.
  bool textBox(OVFont* font, double x, double y, float fov, float box[4]) const;
  float fovScale(float fov) const;
  // Moves a centred text's pen by the text's size in the font at its scale.
  void centre(const OVFont& font, double& x, double& y) const;

  float m_Color[4] = {0, 0, 0, 0};
  float m_OwnColor[4] = {0, 0, 0, 0};
  bool m_Tinted = false;
  std::shared_ptr<CGLTexture2D> m_Icon;
  double m_IconColor[3] = {1, 0, 1};
  double m_Offset[2] = {0, 0};
  double m_WorldPosition[3] = {0, 0, 0};
  double m_ScreenPosition[3] = {0, 0, 0};
  bool m_Centred = false;
  std::string m_Text;
  float m_SizeHint = 0;
  double m_SizeFactor = 1.0;
  int m_Alignment = 0;
  bool m_FollowsListFade = true;
  std::shared_ptr<OVFont> m_Font;
  // FOV bands of the fade, A > B > C > D.
  double m_FadeA = 1.5707963267948966, m_FadeB = 1.2217304763960306, m_FadeC = 0.4363323129985824,
         m_FadeD = 0.2617993877991494;
  int m_FadeMode = 3;
  double m_FadeCeiling = 1.0, m_FadeFloor = 0.0;
  double m_ReferenceFOV = 0.8726646259971648;
  double m_MinScale = 0.5, m_MaxScale = 2.0;
};
