#pragma once
// The lens flare of the Sun: the elements of one of seven styles, laid on
// the line from the Sun's place on the screen through the screen centre. The
// solar-system controller sets the frame, the Sun's place, the scale and the
// strength every frame and draws it; the lens-flare chooser posts
// "lensFlareChanged" with {"id": style}, which rebuilds the elements and is
// kept in the user default "lensFlareStyle" (0 or missing: style 3).
//
// Textures are loaded once per image name and shared by every element and
// style. The runs of a style (polygon and dash spreads) take fresh random
// steps each time it is built, from a random source tests may replace.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/CGLGeometry.h"
#include "layers/CGLFlare.h"
#include "platform/foundation/NotificationCenter.h"

class CGLTexture2D;

class CGLLensFlare {
 public:
  static constexpr int kDefaultStyle = 3;
  static constexpr const char* kStyleDefault = "lensFlareStyle";

  // One row of a style table: an element, or a run of them.
  struct Row {
    enum Kind { kElement, kPolygonSpread, kDashSpread };
    const char* image;
    int type;
    float position;  // along the vector; the first of a run
    float size;      // a run's scale
    float red, green, blue;
    float brightness;
    Kind kind = kElement;
    float offsetX = 0, offsetY = 0;  // set on the element right after it is made
    int count = 0;                   // a run's count and spread
    float spread = 0;
  };
  // The rows of a style 1 to 7; empty for any other.
  static const std::vector<Row>& styleRows(int style);

  static CGLLensFlare& getObject();
  static void resetForTesting();

  CGLLensFlare();

  int getCurrentLensFlareStyle() const { return m_CurrentStyle; }
  // Empties the elements and builds the style's (none for an unknown style).
  void createFlares(int style);

  // An element of an image (cached), appended; nullptr and nothing added
  // when the image cannot be loaded. The second form logs that.
  CGLFlare* createWithFile(const std::string& image, float depth, float brightness, float scale, int type, float red,
                           float green, float blue);
  CGLFlare* createFlare_filename(const std::string& image, int type, float size, float vectorPosition, float red,
                                 float green, float blue, float alpha);
  // Runs: `count` white elements of a type from position `offset` on, each
  // next one a little smaller (polygon) and a random step further along.
  void createPolySpread2(const std::string& image, float brightness, float scale, float wide, int count, float spread,
                         float offset, int type);
  void createDashSpread(const std::string& image, float brightness, float scale, int count, float spread, float offset,
                        float offsetY);

  // The screen frame in points (its size is used), the Sun's place in points
  // from the top left, and the size scale of the whole flare.
  void setFrame(const CGLRect& frame, CGLPoint sourceLocation, float scale);
  // The strength; 0 hides the flare.
  void setAlpha(float alpha) { m_Alpha = alpha; }
  void draw();
  void draw(const CGLRect& frame, CGLPoint source, float scale, float alpha);
  void hide();

  const std::vector<std::unique_ptr<CGLFlare>>& flares() const { return m_Flares; }
  size_t cachedTextureCount() const { return m_TextureCache.size(); }

  // Tests: random numbers for the runs, and a receiver of every sprite in
  // place of drawing it (an empty function restores the default / drawing).
  static void setRandomSource(std::function<uint32_t()> source);
  using SpriteSink = std::function<void(const CGLFlareSprite&)>;
  static void setSpriteSink(SpriteSink sink);
  static const SpriteSink& spriteSink();

 private:
  void handleNotifications(const ov::Notification& notification);
  std::shared_ptr<CGLTexture2D> texture(const std::string& image);
  CGLFlare* append(const std::string& image, int type, float size, float position, float red, float green, float blue,
                   float alpha, bool logFailure);
  void build(const std::vector<Row>& rows, bool logFailures);
  static double random01();

  std::vector<std::unique_ptr<CGLFlare>> m_Flares;
  CGLRect m_Frame;
  CGLPoint m_SourceLocation{750, 1000};
  float m_Scale = 1;
  float m_Alpha = 1;
  int m_CurrentStyle = kDefaultStyle;
  std::map<std::string, std::shared_ptr<CGLTexture2D>> m_TextureCache;
  ov::ObserverToken m_Observer;
};
