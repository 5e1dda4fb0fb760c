#include "layers/CGLLensFlare.h"

#include <GLES3/gl3.h>

#include <random>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLTexture2D.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using Row = CGLLensFlare::Row;

Row poly(const char* image, float from, float scale, float brightness, int count, float spread) {
  Row r{image, 1, from, scale, 1, 1, 1, brightness};
  r.kind = Row::kPolygonSpread;
  r.count = count;
  r.spread = spread;
  return r;
}

Row dash(const char* image, float from, float size, float brightness, int count, float spread, float offsetY) {
  Row r{image, 8, from, size, 1, 1, 1, brightness};
  r.kind = Row::kDashSpread;
  r.count = count;
  r.spread = spread;
  r.offsetY = offsetY;
  return r;
}

Row offset(Row r, float x, float y) {
  r.offsetX = x;
  r.offsetY = y;
  return r;
}

// clang-format off
const std::vector<Row> kStandard = {
    {"edgeRainbowX.png", 5, 1, 7, 1, 1, 1, 0.5f},
    {"pinkGlow.png", 5, 1, 3, 1, 1, 1, 0.5f},
    {"glowBlueBig.png", 5, 1, 7, 1, 1, 1, 0.5f},
    {"glowBallPoint.png", 6, 1, 3, 1, 0.6f, 0.5f, 0.5f},
    {"haloChroma.png", 3, 1, 1.2f, 1, 1, 1, 0.2f},
    {"ffGlowSoft.png", 1, 1, 1.5f, 1, 1, 1, 0.2f},
    {"hexagon_blur.png", 1, 0.9f, 1.25f, 1, 0.73f, 0.3f, 0.8f},
    {"glow.png", 1, 0.75f, 1.35f, 1, 0.73f, 0.5f, 0.4f},
    {"hexagon_blur.png", 1, 0.65f, 0.9f, 0.75f, 1, 0.4f, 0.2f},
    {"halo1.png", 1, 0.6f, 1, 1, 0.73f, 0.2f, 0.4f},
    {"halo1.png", 1, 0.51f, 1.3f, 1, 0.85f, 0.4f, 0.4f},
    {"hexagon.png", 1, 0.46f, 0.3f, 0.5f, 0.95f, 0.56f, 0.3f},
    {"hexagon_blur.png", 1, 0.4f, 0.4f, 1, 0.85f, 0.56f, 0.4f},
    {"hexagon_blur.png", 1, 0.35f, 0.3f, 1, 0.85f, 0.4f, 0.4f},
    {"hexagon.png", 1, 0.3f, 1.5f, 0.8f, 0.95f, 0.56f, 0.5f},
    {"hexagon_blur.png", 1, 0.26f, 0.5f, 1, 0.85f, 0.56f, 0.2f},
    {"halo1.png", 1, 0.14f, 1.5f, 1, 0.85f, 0.4f, 0.4f},
    {"glow.png", 1, 0.2f, 0.5f, 1, 0.85f, 0.5f, 0.5f},
    {"flare_fuzzy.png", 1, -0.01f, 0.5f, 1, 0.85f, 0.4f, 0.5f},
    {"glow.png", 1, -0.25f, 0.3f, 1, 0.85f, 0.5f, 0.4f},
    {"hexagon_blur.png", 1, -0.26f, 0.2f, 1, 0.85f, 0.4f, 0.3f},
    {"glow.png", 1, -0.27f, 1.5f, 1, 0.85f, 0.4f, 0.4f},
    {"hexagon.png", 1, -0.37f, 0.6f, 1, 0.85f, 0.5f, 0.3f},
    {"hexagon.png", 1, -0.44f, 1.6f, 0.5f, 0.85f, 0.5f, 0.7f},
    {"hexagon_blur.png", 1, -0.6f, 1, 1, 0.85f, 0.5f, 0.3f},
    {"hexagon_blur.png", 1, -0.62f, 0.3f, 1, 0.7f, 0.5f, 0.3f},
    {"glow.png", 1, -0.81f, 1.5f, 1, 0.7f, 0.6f, 0.5f},
    {"hexagon_blur.png", 1, -0.91f, 1, 1, 0.6f, 0.3f, 0.5f},
    {"hexagon_blur.png", 1, -1, 2, 0.4f, 0.25f, 0.5f, 0.8f},
};

const std::vector<Row> kFinalFrontier = {
    {"glowBlueBig.png", 5, 1, 20, 1, 1, 1, 2},
    {"glowBallRed2.png", 5, -1, 10, 1, 1, 1, 0.2f},
    {"haloChroma.png", 6, 1, 1.2f, 1, 1, 1, 1},
    {"anaWhiteSpike.png", 6, 1, 1.5f, 1, 1, 1, 0.5f},
    {"ffGlowSoft.png", 1, 1, 1, 1, 1, 1, 1},
    {"glowBallSoft.png", 7, 1, 3, 1, 1, 1, 0},
    {"glowPurple.png", 1, 1, 2, 1, 1, 1, 1},
    offset({"streakWhite.png", 1, 1, 1, 1, 1, 0.8f, 1}, 0, 0.006f),
    offset({"streakWhite.png", 1, 1, 1, 1, 1, 0.8f, 1}, 0, -0.006f),
    {"halo.png", 1, 1, 1.7f, 1, 1, 1, 0.2f},
    {"specPurple.png", 2, 0.7f, 0.6f, 1, 1, 1, 0.4f},
    dash("rectWhite.png", 1, 1, 1, 6, 3, 0.1f),
    dash("rectWhite.png", 1, 1, 1, 7, 3, -0.1f),
    poly("iris10blur.png", 0.3f, 1.2f, 0.1f, 8, 1.3f),
    {"chromaRing2.png", 3, 0.2f, 1, 1, 1, 1, 0.4f},
    {"polygon6Red.png", 1, 0.7f, 1.2f, 1, 1, 1, 0.3f},
    {"polygon6Red.png", 1, 1.25f, 0.9f, 1, 1, 1, 0.3f},
    {"polygon6Blue2.png", 1, -1.2f, 1.2f, 1, 1, 1, 0.5f},
    offset({"polygon6Blue.png", 8, -0.6f, 1.6f, 1, 1, 1, 1.1f}, 0, -60),
    {"polygon6Blue.png", 1, -0.4f, 1.8f, 1, 1, 1, 0.3f},
    offset({"polygon6Blue.png", 8, -0.6f, 2.3f, 1, 1, 1, 1.1f}, 0, -200),
    {"discWhite.png", 1, -0.8f, 1.2f, 1, 1, 1, 0.31f},
    offset({"digitalDashDots.png", 8, 0.8f, 1, 1, 1, 1, 1.5f}, 0, 8),
    offset({"digitalDashDots.png", 8, 0.8f, 1, 1, 1, 1, 1.5f}, 0, -11),
};

const std::vector<Row> kSolarFlare = {
    {"sunCenter.png", 1, 1, 22.5f, 1, 1, 1, 1},
    {"sunGlow.png", 7, 1, 7.5f, 1, 1, 1, 0},
    {"sunGlow.png", 5, 1, 7.5f, 1, 1, 1, 0.7f},
    {"pinkGlow.png", 5, -1, 12.5f, 1, 1, 1, 0.4f},
    {"sunGlow.png", 6, 1, 10, 1, 1, 1, 0.7f},
    poly("whiteDisc3.png", 0.7f, 1, 0.5f, 23, 1.8f),
    {"chromaRing2.png", 6, 0.2f, 2.5f, 1, 1, 1, 0.6f},
    {"sunCaustic1.png", 4, -1, 2.75f, 1, 1, 1, 0.6f},
    {"sunCaustic2.png", 4, -1, 2.5f, 1, 1, 1, 0.55f},
    {"sunCaustic3.png", 4, -0.1f, 2.5f, 1, 1, 1, 0.85f},
    {"sunChroma.png", 4, -0.5f, 2.5f, 1, 1, 1, 1},
    {"whiteDisc3.png", 6, -1, 2.5f, 1, 1, 1, 0.5f},
    {"sunDisc1.png", 6, -1, 3.25f, 1, 1, 1, 0.54f},
};

const std::vector<Row> kExitStageLeft = {
    {"whiteCenter.png", 1, 1, 3.5f, 1, 1, 1, 0.05f},
    {"chromaStreak.png", 1, 1, 0.875f, 1, 1, 1, 0.4f},
    {"glowBallPoint.png", 6, 1, 1.75f, 1, 1, 1, 0.7f},
    {"edgeRainbowX.png", 5, 1, 17.5f, 1, 1, 1, 1},
    {"glowBlueBig.png", 5, 1, 26.25f, 1, 1, 1, 1},
    {"glowPurple.png", 5, 1, 26.25f, 1, 1, 1, 1},
    {"primeCenter.png", 1, 1, 17.5f, 1, 1, 1, 1},
    {"lightInteriorCaustic.png", 2, 0.7f, 10.5f, 1, 1, 1, 0.3f},
    {"glowBallSoft.png", 7, -0.1f, 1.4f, 1, 1, 1, 1},
    {"ellipticalCaustic3.png", 2, -0.2f, 8.75f, 1, 1, 1, 1},
    {"whiteDisc2.png", 1, -0.6f, 1.4f, 1, 1, 1, 1},
    {"ellipticalCaustic3.png", 2, -1, 3.5f, 0, 1, 0.7f, 1},
};

const std::vector<Row> kPhotonHalo = {
    {"primeCenter.png", 1, 1, 22.5f, 1, 1, 1, 0.3f},
    {"haloCenter2.png", 1, 1, 9, 1, 1, 1, 1},
    {"haloVertical.png", 1, 1, 11.25f, 1, 1, 1, 0.4f},
    {"haloHaloGold.png", 1, 1, 8.25f, 1, 1, 0.7f, 0.6f},
    {"glowBallSoft.png", 7, 1, 7.5f, 1, 1, 1, 0.1f},
    {"haloChroma.png", 1, 1, 12, 1, 1, 1, 1},
    {"pinkGlow.png", 5, 1, 45, 1, 1, 1, 0.5f},
    {"glowBallRed2.png", 5, -1, 15, 1, 1, 1, 0.3f},
    {"haloChromaHoriz.png", 3, -1, 18, 1, 1, 1, 1},
    poly("iris10blur.png", 0.7f, 3, 0.05f, 10, 1.5f),
    {"haloVertical.png", 1, -0.3f, 21, 1, 1, 1, 0.3f},
    {"haloVertical.png", 1, -1, 15, 1, 1, 1, 0.2f},
    {"streakBlue.png", 1, -1, 0.75f, 1, 1, 1, 0.2f},
};

const std::vector<Row> kNuclearBlast = {
    {"blastCenter.png", 1, 1, 7.5f, 1, 1, 1, 1},
    {"blastDash.png", 1, 1, 1.5f, 1, 1, 1, 1},
    {"glowBallSoft.png", 7, 1, 4.5f, 1, 1, 1, 0.15f},
    {"blastStripe1.png", 1, 0.75f, 1.5f, 1, 1, 1, 1},
    {"blastStripe2.png", 1, 0.2f, 1.5f, 1, 1, 1, 1},
    {"glowBlueBig.png", 5, 1, 9, 1, 1, 1, 0.8f},
    {"primeChromaRing.png", 5, 1, 13.5f, 1, 1, 1, 1.5f},
    {"pinkGlow.png", 5, -1, 7.5f, 1, 1, 1, 0.6f},
    {"glowBlueBig.png", 6, 1, 6, 1, 1, 1, 0.8f},
    poly("blastDisc2.png", 0.2f, 1.2f, 0.6f, 8, 1.2f),
    poly("blastDisc3.png", 0.6f, 0.9f, 0.4f, 10, 1.5f),
    poly("blastDisc4.png", 0.6f, 0.6f, 1, 10, 1.5f),
    {"blastDisc1.png", 1, -1, 3.75f, 1, 1, 1, 1},
    {"blastDisc1.png", 1, -0.7f, 1.5f, 1, 1, 1, 1},
    {"blastSpike.png", 1, -1, 3.75f, 1, 1, 1, 1},
    {"chromaRing2.png", 3, 0.2f, 1.5f, 1, 1, 1, 0.6f},
    {"chromaRing2.png", 3, -0.8f, 1.5f, 1, 1, 1, 0.4f},
    dash("sektorDash1.png", 0, 2, 1, 10, 5, 0),
    dash("sektorDash1.png", 0, 2, 1, 10, 5, -8),
};

const std::vector<Row> kWhiteLight = {
    {"whiteCenter.png", 1, 1, 0.9f, 1, 1, 1, 1},
    {"glowBallSoft.png", 7, 1, 3, 1, 1, 1, 0},
    {"edgeRainbowX.png", 5, 1, 1.1f, 1, 1, 1, 0.6f},
    {"glowBlueBig.png", 5, 1, 3, 1, 1, 1, 0.7f},
    {"pinkGlow.png", 5, -1, 5, 1, 1, 1, 0.6f},
    poly("whiteDisc1.png", 0.6f, 1, 1, 10, 1.5f),
    poly("whiteDisc2.png", 0.7f, 1, 1, 10, 1.5f),
    poly("whiteDisc3.png", 0.7f, 1, 1, 15, 1.5f),
    {"sunChroma.png", 3, 1, 2, 1, 1, 1, 0.5f},
    {"whiteHoop.png", 2, -0.5f, 2, 1, 1, 1, 2.2f},
    {"whiteChroma1.png", 4, 0.5f, 1, 1, 1, 1, 0.8f},
    {"whiteChroma2.png", 2, -0.4f, 1.5f, 1, 1, 1, 1.7f},
};
// clang-format on

const std::vector<Row> kNoRows;

std::function<uint32_t()>& randomSource() {
  static std::function<uint32_t()> source;
  return source;
}

CGLLensFlare::SpriteSink& sink() {
  static CGLLensFlare::SpriteSink s;
  return s;
}

}  // namespace

const std::vector<Row>& CGLLensFlare::styleRows(int style) {
  switch (style) {
    case 1: return kStandard;
    case 2: return kFinalFrontier;
    case 3: return kSolarFlare;
    case 4: return kExitStageLeft;
    case 5: return kPhotonHalo;
    case 6: return kNuclearBlast;
    case 7: return kWhiteLight;
    default: return kNoRows;
  }
}

CGLLensFlare& CGLLensFlare::getObject() { return ov::Singleton<CGLLensFlare>::get(); }

void CGLLensFlare::resetForTesting() { ov::Singleton<CGLLensFlare>::reset(); }

void CGLLensFlare::setRandomSource(std::function<uint32_t()> source) { randomSource() = std::move(source); }  // offered
void CGLLensFlare::setSpriteSink(SpriteSink s) { sink() = std::move(s); }                                     // offered
const CGLLensFlare::SpriteSink& CGLLensFlare::spriteSink() { return sink(); }

double CGLLensFlare::random01() {
  uint32_t value;
  if (randomSource()) {
    value = randomSource()();
  } else {
    static std::mt19937 engine{std::random_device{}()};
    value = static_cast<uint32_t>(engine());
  }
  return (value % 101) / 100.0;
}

CGLLensFlare::CGLLensFlare() {
  const int64_t stored = ov::UserDefaults::standard().getInt(kStyleDefault, 0);
  m_CurrentStyle = stored == 0 ? kDefaultStyle : static_cast<int>(stored);
  m_Observer.observe({OVNotificationName::lensFlareChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void CGLLensFlare::handleNotifications(const ov::Notification& notification) {
  // The chooser's row: only its "id" is read. A row without a number changes nothing.
  const std::optional<int64_t> id = ov::getInt(notification.info(), "id");
  if (!id) return;
  m_CurrentStyle = static_cast<int>(*id);
  createFlares(m_CurrentStyle);
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set(kStyleDefault, static_cast<int64_t>(m_CurrentStyle));
  defaults.synchronize();
}

std::shared_ptr<CGLTexture2D> CGLLensFlare::texture(const std::string& image) {
  if (auto it = m_TextureCache.find(image); it != m_TextureCache.end()) return it->second;
  std::shared_ptr<CGLTexture2D> loaded = CGLTexture2D::initWithImageFile(image);
  // A sprite without its picture comes back 0 x 0: not loaded.
  if (!loaded || loaded->getSize().width <= 0) return nullptr;
  m_TextureCache[image] = loaded;
  return loaded;
}

CGLFlare* CGLLensFlare::append(const std::string& image, int type, float size, float position, float red, float green,
                               float blue, float alpha, bool logFailure) {
  std::shared_ptr<CGLTexture2D> t = texture(image);
  if (!t) {
    if (logFailure) OV_LOG_WARN("Unable to load lens flare image: %s\n", image.c_str());
    return nullptr;
  }
  std::unique_ptr<CGLFlare> element = CGLFlare::make(type, std::move(t), size, position, red, green, blue, alpha);
  if (!element) return nullptr;
  element->setNameString(image);
  m_Flares.push_back(std::move(element));
  return m_Flares.back().get();
}

CGLFlare* CGLLensFlare::createWithFile(const std::string& image, float depth, float brightness, float scale, int type,
                                       float red, float green, float blue) {
  return append(image, type, scale, depth, red, green, blue, brightness, false);
}

CGLFlare* CGLLensFlare::createFlare_filename(  // offered
    const std::string& image, int type, float size, float vectorPosition, float red, float green, float blue,
    float alpha) {
  return append(image, type, size, vectorPosition, red, green, blue, alpha, true);
}

void CGLLensFlare::createPolySpread2(const std::string& image, float brightness, float scale, float, int count,
                                     float spread, float offset, int type) {
  float position = offset, size = 1;
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      size = static_cast<float>(scale - 0.1 - 0.3 * random01());
      position = static_cast<float>(position - (spread / count + 0.2 * random01() - 0.1));
    }
    createWithFile(image, position, brightness, size, type, 1, 1, 1);
  }
}

void CGLLensFlare::createDashSpread(const std::string& image, float brightness, float scale, int count, float spread,
                                    float offset, float offsetY) {
  float position = offset;
  for (int k = 0; k < count; ++k) {
    if (k > 0) position = static_cast<float>(position - (spread / count + 0.2 * random01() - 0.1));
    if (CGLFlare* element = createWithFile(image, position, brightness, scale, 8, 1, 1, 1))
      element->setOffset(0, offsetY);
  }
}

void CGLLensFlare::build(const std::vector<Row>& rows, bool logFailures) {
  for (const Row& row : rows) {
    switch (row.kind) {
      case Row::kPolygonSpread:
        createPolySpread2(row.image, row.brightness, row.size, 0, row.count, row.spread, row.position, row.type);
        break;
      case Row::kDashSpread:
        createDashSpread(row.image, row.brightness, row.size, row.count, row.spread, row.position, row.offsetY);
        break;
      case Row::kElement:
        if (CGLFlare* element = append(row.image, row.type, row.size, row.position, row.red, row.green, row.blue,
                                       row.brightness, logFailures))
          if (row.offsetX != 0 || row.offsetY != 0) element->setOffset(row.offsetX, row.offsetY);
        break;
    }
  }
}

void CGLLensFlare::createFlares(int style) {
  m_Flares.clear();
  // The exit-stage-left builder reports images it cannot load; the others are silent.
  build(styleRows(style), style == 4);
}

void CGLLensFlare::setFrame(const CGLRect& frame, CGLPoint sourceLocation, float scale) {
  m_Frame = frame;
  m_SourceLocation = sourceLocation;
  m_Scale = scale;
}

void CGLLensFlare::draw() { draw(m_Frame, m_SourceLocation, m_Scale, m_Alpha); }

void CGLLensFlare::hide() {
  m_Alpha = 0;
  draw();
}

void CGLLensFlare::draw(const CGLRect& frame, CGLPoint source, float scale, float alpha) {
  if (alpha == 0) return;
  if (m_Flares.empty()) {
    if (m_CurrentStyle == 0) return;
    createFlares(m_CurrentStyle);
  }
  const double dx = source.x - frame.width / 2, dy = frame.height / 2 - source.y;
  if (OVPrefs::getObject().isOn(OVPrefFlag::NightVision) && alpha > 0.1f) alpha = 0.1f;
  CGLDebugGroup group("Drawing lens flare");
  // Sprites face either way; an earlier layer (the Milky Way) leaves culling on.
  glDisable(GL_CULL_FACE);
  for (const auto& element : m_Flares) {
    const double position = element->getVectorPosition();
    element->setScale(1, scale);
    element->drawFlareAt({dx * position, dy * position}, source, scale, alpha);
  }
  glDisable(GL_DEPTH_TEST);
}
