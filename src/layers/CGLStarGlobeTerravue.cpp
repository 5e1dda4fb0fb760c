/*
 * Draws the catalogue's stars as GL points, writes text tags beside stars in narrow views and
 * finds the star nearest a cursor. A worker may read the main file early; init takes that result
 * or loads the file itself, then fills one vertex buffer in catalogue order, so that a cell is a
 * range of the buffer. drawStars works out the box of visible cells in m_Limits and drawStarTags
 * reuses it, so the stars must come first. Sizes and magnitude limits follow the field of view and
 * the preferences, and the static helpers share them with the shader uniforms.
 */
#include "layers/CGLStarGlobeTerravue.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/Utf8.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFont.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "skyview/Visual.h"

namespace {

// A limiting magnitude equal to this means automatic: getStarScale applies no factor for it, and
// getDimmestMagnitude never picks it because its own value stays below 12.
constexpr float kAutomaticLimit = 100;
// The point's size and light as StarSphereDot.vert computes them.
constexpr float kSizeFactor = 0.0316f, kSizePower = 2.55f, kSmallestPoint = 1.5f, kLargestPoint = 64.0f;
// Sent to the shader and also used by lightForMagnitude, so the two stay in step through this one
// constant.
constexpr float kCurveCoefficient = 7.5f;
// The order matters: the star render model, 0 to 4, indexes both this table and m_Sprites.
constexpr const char* kSpriteNames[5] = {"mediumDot.128.png", "starCenter.bw.64.png", "hexaSpike.3.png",
                                         "multiSpikey.bw.64.png", "fuzzyStar.64.png"};

// Rows follow the result of colourClass, 0 to 5. The vertex buffer takes the first three numbers
// of a row and puts the star's size in the fourth place.
constexpr float kNormalColours[6][4] = {{0.402941f, 0.45f, 1.0f, 1.0f},
                                        {0.807843f, 0.843137f, 1.0f, 1.0f},
                                        {1.0f, 1.0f, 1.0f, 1.0f},
                                        {0.992157f, 0.870588f, 0.588235f, 1.0f},
                                        {0.984314f, 0.831373f, 0.594118f, 1.0f},
                                        {1.0f, 0.558824f, 0.558824f, 1.0f}};
constexpr float kEnhancedColours[6][4] = {{0.273529f, 0.370588f, 1.0f, 1.0f}, {0.721569f, 0.772549f, 1.0f, 1.0f},
                                          {1.0f, 0.937255f, 0.929412f, 1.0f}, {1.0f, 0.870588f, 0.564706f, 1.0f},
                                          {1.0f, 0.635294f, 0.264706f, 1.0f}, {1.0f, 0.398824f, 0.105882f, 1.0f}};

struct CatalogueFiles {
  std::string main, extended;
};
CatalogueFiles& catalogueFiles() {
  static CatalogueFiles files;
  return files;
}

// The main file as a start reads it ahead.
struct CatalogueReading {
  // Kept with the result so that a reading of another file can be recognised and dropped.
  std::string path;
  std::unique_ptr<StarCatalogue> catalogue = std::make_unique<StarCatalogue>();
  StarCatalogue::LoadResult loaded = StarCatalogue::LoadResult::CannotOpen;
  std::vector<uint32_t> byMagnitude;
};

struct CatalogueAhead {
  // Guards only the future. The worker fills a CatalogueReading of its own and hands it over
  // through the future, so the stars need no lock.
  std::mutex lock;
  std::future<std::unique_ptr<CatalogueReading>> reading;
};
// Never destroyed before the worker ends: the future, destroyed with the
// statics at exit, waits for it.
CatalogueAhead& catalogueAhead() {
  static CatalogueAhead ahead;
  return ahead;
}

std::string mainCatalogueFile() {
  const CatalogueFiles& chosen = catalogueFiles();
  return chosen.main.empty() ? ov::Paths::resourcePath(StarCatalogue::kBaseName, "bin") : chosen.main;
}

// The reading ahead of `path`, or nothing (none, or of another file).
std::unique_ptr<CatalogueReading> takeReadingAhead(const std::string& path) {
  std::future<std::unique_ptr<CatalogueReading>> reading;
  {
    // The future is moved out under the lock but waited for after it is released, so a slow read
    // does not block another thread that needs the lock.
    std::lock_guard<std::mutex> hold(catalogueAhead().lock);
    reading = std::move(catalogueAhead().reading);
  }
  // A future that was never set or has already been taken is not valid, and calling get on it
  // would be an error.
  if (!reading.valid()) return nullptr;
  std::unique_ptr<CatalogueReading> read = reading.get();
  return read && read->path == path ? std::move(read) : nullptr;
}

void uniform1f(int32_t location, float v) {
  if (location >= 0) glUniform1f(location, v);
}

// UTF-16 code units to UTF-8 in `out`; an unpaired surrogate becomes '?'.
void appendUTF16(std::string& out, const uint8_t* units, int count) {
  for (int i = 0; i < count; ++i) {
    // Each unit is stored low byte first.
    uint32_t c = static_cast<uint32_t>(units[2 * i] | (units[2 * i + 1] << 8));
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const uint32_t low = static_cast<uint32_t>(units[2 * i + 2] | (units[2 * i + 3] << 8));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // A surrogate pair carries 10 bits in each half: D83D and DE00 give 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. The extra step of i skips the low half just used.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = '?';
    ov::appendUtf8(out, c);
  }
}

bool isValidUTF8(const char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 0xC3 shifted right by 5 is 6, so 2 bytes. A
    // continuation byte such as 0x80 matches no case and gives 0, which is refused.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Checking the length here keeps the loop below from reading past n.
    if (len == 0 || i + len > n) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the process's renderer

CGLStarGlobeTerravue* CGLStarGlobeTerravue::createStarGlobe(const AttributeLocations& attributes) {
  return &ov::Singleton<CGLStarGlobeTerravue>::get([&] { return new CGLStarGlobeTerravue(attributes); },
                                                   [](CGLStarGlobeTerravue& globe) { globe.init(); });
}

CGLStarGlobeTerravue* CGLStarGlobeTerravue::getStarGlobe() { return ov::Singleton<CGLStarGlobeTerravue>::existing(); }

void CGLStarGlobeTerravue::resetForTesting() {
  ov::Singleton<CGLStarGlobeTerravue>::reset();
  // No reading is started for an empty path, so this call matches nothing: it waits for a pending
  // worker and discards what it read.
  takeReadingAhead({});
}

void CGLStarGlobeTerravue::readCatalogueAhead() {
  std::string path = mainCatalogueFile();
  if (path.empty()) return;
  // The task works on its own path and reading and touches neither the globe nor GL, which is what
  // allows it to run off the main thread.
  std::future<std::unique_ptr<CatalogueReading>> reading = std::async(std::launch::async, [path = std::move(path)] {
    auto read = std::make_unique<CatalogueReading>();
    read->path = path;
    read->loaded = read->catalogue->load(path);
    read->byMagnitude = orderByMagnitude(*read->catalogue);
    return read;
  });
  // Declared before the lock so that it is destroyed after the lock is released: the destructor of
  // a replaced std::async future waits for its worker, and that wait must not happen while the
  // mutex is held.
  std::future<std::unique_ptr<CatalogueReading>> dropped;
  std::lock_guard<std::mutex> hold(catalogueAhead().lock);
  dropped = std::exchange(catalogueAhead().reading, std::move(reading));
}

void CGLStarGlobeTerravue::useCatalogueFiles(const std::string& mainFile, const std::string& extendedFile) {  // offered
  catalogueFiles() = {mainFile, extendedFile};
}

CGLStarGlobeTerravue::CGLStarGlobeTerravue(const AttributeLocations& attributes) : m_Attributes(attributes) {
  // The same string serves tag after tag, so reserving room once saves allocations while drawing.
  m_TagText.reserve(64);
}

CGLStarGlobeTerravue::~CGLStarGlobeTerravue() {
  if (m_VertexBuffer) glDeleteBuffers(1, &m_VertexBuffer);
  if (m_VertexArray) glDeleteVertexArrays(1, &m_VertexArray);
  for (uint32_t t : m_Sprites)
    if (t) glDeleteTextures(1, &t);
}

void CGLStarGlobeTerravue::init() {
  for (size_t i = 0; i < m_Sprites.size(); ++i) m_Sprites[i] = loadTexture(kSpriteNames[i], kSpriteUnit);

  const CatalogueFiles& chosen = catalogueFiles();
  const std::string mainFile = mainCatalogueFile();
  OV_ASSERT(!mainFile.empty());
  loadICStars(mainFile);
  // The main file decides the pair: with a chosen main file the chosen extended path is used even
  // when it is empty, never the bundled one.
  m_Catalogue.setExtendedPath(chosen.main.empty() ? ov::Paths::resourcePath(StarCatalogue::kBaseName, "ed")
                                                  : chosen.extended);
  createCellBuffers();
}

std::vector<uint32_t> CGLStarGlobeTerravue::orderByMagnitude(const StarCatalogue& catalogue) {
  const auto& stars = catalogue.stars();
  std::vector<uint32_t> order(stars.size());
  std::iota(order.begin(), order.end(), 0u);
  // Each cell is sorted within its own span, so cell.first and cell.count address the same stars
  // here as in the catalogue. Lower codes are brighter and come first, which drawStarTags relies
  // on to stop early; the stable sort keeps catalogue order among equal codes.
  for (int n = 0; n < StarCatalogue::kCells; ++n) {
    const StarCell& cell = catalogue.cell(n);
    auto begin = order.begin() + cell.first;
    std::stable_sort(begin, begin + cell.count,
                     [&](uint32_t a, uint32_t b) { return stars[a].magnitudeCode < stars[b].magnitudeCode; });
  }
  return order;
}

uint32_t CGLStarGlobeTerravue::loadICStars(const std::string& path) {
  StarCatalogue::LoadResult loaded = StarCatalogue::LoadResult::CannotOpen;
  if (std::unique_ptr<CatalogueReading> read = takeReadingAhead(path)) {
    // A failed early read brings its result along, so the checks below treat both paths alike.
    loaded = read->loaded;
    m_Catalogue.takeStarsFrom(*read->catalogue);
    m_ByMagnitude = std::move(read->byMagnitude);
  } else {
    loaded = m_Catalogue.load(path);
    m_ByMagnitude = orderByMagnitude(m_Catalogue);
  }
  // A built-in catalogue that breaks its own layout stops the program.
  OV_ASSERT(loaded != StarCatalogue::LoadResult::NoCellHeaders);
  OV_ASSERT(loaded != StarCatalogue::LoadResult::RecordInEmptyCell);
  // Unlike the two layout errors above, a file that cannot be opened is only logged.
  if (loaded == StarCatalogue::LoadResult::CannotOpen) OV_LOG_ERROR("stars: cannot read %s", path.c_str());
  if (m_Catalogue.skippedRecords())
    OV_LOG_ERROR("stars: %u records of %s lie outside their cells and are left out", m_Catalogue.skippedRecords(),
                 path.c_str());
  return m_Catalogue.recordCount();
}

// ---------------------------------------------------------------- tables

int CGLStarGlobeTerravue::colourClass(uint8_t colourCode) {
  // Larger codes give smaller values and lower classes: code 30 gives 0 and class 0, code 15 gives
  // 1.0 and class 3. Infinity fails every comparison and ends in class 5.
  const float b = 30.0f / static_cast<float>(colourCode) - 1.0f;  // code 0: infinity
  if (b < 0.1f) return 0;
  if (b < 0.15f) return 1;
  if (b < 0.5f) return 2;
  if (b < 1.1f) return 3;
  if (b < 1.4f) return 4;
  return 5;
}

float CGLStarGlobeTerravue::sizeOfCode(int code) {
  const int i = std::clamp(code, 0, kSizeTableEntries - 1);
  // The size falls in a straight line from 1 at code 0 and would pass below 0.1 at code 108, where
  // the floor takes over.
  return std::max(0.1f, 1.0f - 1.1f * static_cast<float>(i) / 131.0f);
}

const float* CGLStarGlobeTerravue::classColour(int colourClass, bool enhanced) {
  // The class indexes the table unchecked, so it must be 0 to 5, as colourClass returns.
  return enhanced ? kEnhancedColours[colourClass] : kNormalColours[colourClass];
}

float CGLStarGlobeTerravue::getStarScale() {
  // Remembers the last valid choice, so a setting outside 0 to 3 keeps the previous scale, or 1.8
  // when there has been none.
  static float lastRenderScale = 1.8f;
  double fov = 0;
  if (!currentFieldOfView(fov)) return 1;
  const OVPrefs& prefs = OVPrefs::getObject();
  const float limit = prefs.getStarLimitingMagnitude();
  const float L = limit == kAutomaticLimit ? 1.0f : limit / 7.0f;
  // Points grow as the view narrows: 40 degrees gives 0.5, 20 gives 1 and 8 or less gives 2.5,
  // while 80 or more stays at 0.25.
  const float D = std::clamp(static_cast<float>(20.0 / (fov * kDegreesPerRadian)), 0.25f, 2.5f);
  static constexpr float kTablet[4] = {0.5f, 0.8f, 1.3f, 1.8f}, kPhone[4] = {1.1f, 1.3f, 1.6f, 1.75f};
  const int setting = prefs.getStarRenderScale();
  if (setting >= 0 && setting < 4) lastRenderScale = isIPad() ? kTablet[setting] : kPhone[setting];
  return L * D * lastRenderScale;
}

float CGLStarGlobeTerravue::getDimmestMagnitude() {
  double fov = 0;
  float dimmest = 7;
  if (currentFieldOfView(fov)) {
    const double a = fov * kDegreesPerRadian;
    // The limit rises evenly as the field shrinks from 57 degrees: 31 degrees gives 7 + 26 / 52 *
    // 4.5 = 9.25, and 5 degrees gives 11.5.
    if (a < 57) dimmest = static_cast<float>(7 + (57 - a) / 52 * 4.5);
  }
  // The user's limit can only lower the computed one.
  return std::min(dimmest, OVPrefs::getObject().getStarLimitingMagnitude());
}

namespace {

// The StarScale uniform: the point-scale factor for the device class.
float starScaleUniform() {
  return (getDeviceClass() == OVDeviceClassPhone ? 1250.0f : 2750.0f) * CGLStarGlobeTerravue::getStarScale();
}

// The Boost uniform: the stellar-luminosity setting, raised at narrow fields.
float boostUniform() {
  double fov = 0;
  const bool haveView = currentFieldOfView(fov);
  const float F = static_cast<float>(fov * kDegreesPerRadian);
  // The field term is 1 at 6 degrees and 2 at 2 degrees; from 10 degrees up it is zero or
  // negative, so the luminosity setting wins if it is positive.
  return std::max(OVPrefs::getObject().getStellarLuminosity(), haveView ? (6 - F) * 0.25f + 1 : 0.0f);
}

}  // namespace

float CGLStarGlobeTerravue::pointSizeForMagnitude(float m) {
  // The size-table entry of the magnitude code (m + 2) x 10, without its rounding.
  const float code = std::clamp((m + 2) * 10, 0.0f, static_cast<float>(kSizeTableEntries - 1));
  // Must stay the same formula as sizeOfCode. Magnitude 1 gives code 30 and a size of about 0.748.
  const float size = std::max(0.1f, 1.0f - 1.1f * code / 131.0f);
  return std::clamp(starScaleUniform() * kSizeFactor * std::pow(size, kSizePower), kSmallestPoint, kLargestPoint);
}

float CGLStarGlobeTerravue::lightForMagnitude(float m) {
  // A star at the dimmest magnitude gets no light. With a limit of 7 and a boost of 1, magnitude 1
  // gives 6 / 7.5 = 0.8.
  return std::clamp((getDimmestMagnitude() - m) * boostUniform() / kCurveCoefficient, 0.0f, 1.0f);
}

const char* CGLStarGlobeTerravue::spriteName() {
  return kSpriteNames[std::clamp(OVPrefs::getObject().getStarRenderModel(), 0, 4)];
}

bool CGLStarGlobeTerravue::getStarTagScale(float m, float f, float& scale, float& alpha) {
  if (m <= 0) {
    // The brightest stars take the largest tag (4 / m would be infinite or negative).
    scale = 0.7f;
    alpha = 1;
    return true;
  }
  // f is the field of view in radians and the constant is 30 degrees, so the scale doubles when
  // the field halves and shrinks as the magnitude grows. At 30 degrees, magnitude 5 gives 0.8, cut
  // to 0.24 by the factor for bright stars.
  float s = (0.5235988f / f) * (4.0f / m);
  float a = s - 0.275f - 1.6f;
  if (m < 6.5f) {
    s *= 0.3f;
  } else {
    // Only stars of magnitude 6.5 or dimmer can be refused here; the caller takes a refusal as the
    // end of the cell.
    if (a <= 0 || s < 0.275f) return false;
    s /= isIPad() ? 8.0f : 10.0f;
  }
  if (m <= 6.5f || a > 1) a = 1;
  // Below 0.275 the tag fades out instead of shrinking away at once: 0.24 gives an alpha of about
  // 0.49, and 0.20625 or less gives 0.
  if (s < 0.275f)
    a = std::clamp((s - 0.20625f) / 0.06875f, 0.0f, 1.0f);
  else if (s > 0.7f)
    s = 0.7f;
  scale = s;
  alpha = a;
  return true;
}

// ---------------------------------------------------------------- buffers

void CGLStarGlobeTerravue::createCellBuffers() {
  // Colours are baked into the vertices, so a change of this flag shows only after the buffer is
  // filled again.
  const bool enhanced = OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::EnhancedStarColours);
  const auto& stars = m_Catalogue.stars();
  std::vector<StarVertex> vertices(stars.size());
  for (size_t i = 0; i < stars.size(); ++i) {
    const StarRecord& s = stars[i];
    StarVertex& v = vertices[i];
    v.position[0] = s.x;
    // The buffer uses other axes than the catalogue: (1, 2, 3) is stored as (1, 3, -2). Code that
    // projects stars on the CPU uses the catalogue's own axes with catalogueModelview, so the two
    // must not be mixed.
    v.position[1] = s.z;
    v.position[2] = -s.y;
    const float* c = classColour(colourClass(s.colourCode), enhanced);
    v.color[0] = c[0];
    v.color[1] = c[1];
    v.color[2] = c[2];
    // The fourth colour component carries the point size, not an opacity.
    v.color[3] = sizeOfCode(s.magnitudeCode);
    v.magnitude = s.magnitude();
  }
  const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(StarVertex));
  if (!m_VertexArray) glGenVertexArrays(1, &m_VertexArray);
  glBindVertexArray(m_VertexArray);
  // The first call allocates the buffer and later calls overwrite it in place, which fits as long
  // as the number of stars has not grown since.
  if (!m_VertexBuffer) {
    glGenBuffers(1, &m_VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STATIC_DRAW);
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  }
  const auto stride = static_cast<GLsizei>(sizeof(StarVertex));
  auto bind = [&](int32_t location, GLint size, size_t offset) {
    // A negative location means that the program does not use the attribute.
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  bind(m_Attributes.Position, 3, offsetof(StarVertex, position));
  bind(m_Attributes.StarColor, 4, offsetof(StarVertex, color));
  bind(m_Attributes.Magnitude, 1, offsetof(StarVertex, magnitude));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------- drawing

CGLStarGlobeTerravue::Limits_str CGLStarGlobeTerravue::cellBox(const double centre[3], double fov) {
  Limits_str limits;
  const double w = static_cast<double>(std::tan(static_cast<float>(fov / 2))) * kSkyRadius;
  const double degrees = fov * kDegreesPerRadian;
  const double margin = degrees > 70 ? 3840 : degrees > 30 ? 2560 : 1280;
  // A field of view of 180 degrees or more (no finite half-width) takes the whole grid.
  const bool all = !(w >= 0 && w < 1e9);
  // Each axis is turned into a range of cell indices. With c = 10000, w = 5000 and a margin of
  // 1280, lo is 5000 and gives 3720 / 5120, cut to 0, plus 4 = 4; hi is 15000 and gives 3 + 4 = 7.
  // The outer limits keep the indices within 0 to 9, since a margin of 3840 at the low edge would
  // give -1.
  for (int k = 0; k < 3; ++k) {
    const double c = centre[k];
    const int64_t lo = all ? -23936 : std::max<int64_t>(static_cast<int64_t>(c - w), -23936);
    const int64_t hi = all ? 23936 : std::min<int64_t>(static_cast<int64_t>(c + w), 23936);
    limits.first[k] = std::max<int64_t>(0, static_cast<int64_t>((static_cast<double>(lo) - margin) / 5120) + 4);
    limits.last[k] = std::min<int64_t>(9, static_cast<int64_t>((static_cast<double>(hi) + margin) / 5120) + 4);
  }
  return limits;
}

void CGLStarGlobeTerravue::updateVisibleCells(const Visual& visual) {
  double direction[3];
  viewDirectionInCatalogueAxes(visual.catalogueModelview, direction);
  // Scaling the view direction to the sky's radius puts the box's centre where the viewer looks,
  // in the same units as the cells.
  for (int k = 0; k < 3; ++k) m_ViewCentre[k] = kSkyRadius * direction[k];
  // The box reaches the screen's corners (the half-diagonal), not only the
  // top and bottom edges: a wide window shows more than its field of view.
  double fov = 0;
  if (!currentFieldOfView(fov))
    fov = 3.14159265358979323846;  // no viewpoint: every cell
  else
    fov = std::max(fov, 2 * viewHalfDiagonal(visual.projection));
  m_Limits = cellBox(m_ViewCentre, fov);
}

void CGLStarGlobeTerravue::draw(const Visual& visual, const UniformLocations& u) {
  const OVPrefs& prefs = OVPrefs::getObject();
  double fov = 0;
  const bool haveView = currentFieldOfView(fov);
  drawStars(visual, u, haveView, fov);
  // Tags follow the stars because they read the m_Limits that drawStars has just set.
  if (haveView && fov * kDegreesPerRadian < 30 && !prefs.isOn(OVPrefFlag::Clear)) drawStarTags(visual);
}

void CGLStarGlobeTerravue::drawStars(const Visual& visual, const UniformLocations& u, bool haveView, double fov) {
  CGLDebugGroup group("Drawing Stars");
  const OVPrefs& prefs = OVPrefs::getObject();
  const int model = std::clamp(prefs.getStarRenderModel(), 0, 4);
  glActiveTexture(GL_TEXTURE0 + kSpriteUnit);
  glBindTexture(GL_TEXTURE_2D, m_Sprites[static_cast<size_t>(model)]);
  // Unit 0 is made active again so that later texture binds do not replace the sprite.
  glActiveTexture(GL_TEXTURE0);
  if (u.StarModel >= 0) glUniform1i(u.StarModel, model);

  uniform1f(u.Boost, boostUniform());
  if (u.Color >= 0) glUniform4f(u.Color, 1, 1, 1, 1);
  uniform1f(u.StarScale, starScaleUniform());
  uniform1f(u.CurveCoefficient, kCurveCoefficient);
  uniform1f(u.DimmestMagnitudeToShow, getDimmestMagnitude());

  updateVisibleCells(visual);
  size_t ranges = 0;
  for (int64_t x = m_Limits.first[0]; x <= m_Limits.last[0]; ++x)
    for (int64_t y = m_Limits.first[1]; y <= m_Limits.last[1]; ++y)
      for (int64_t z = m_Limits.first[2]; z <= m_Limits.last[2]; ++z) {
        // The three indices are the digits of the cell number: x 4, y 5, z 6 is cell 456.
        const StarCell& cell = m_Catalogue.cell(static_cast<int>(100 * x + 10 * y + z));
        if (!cell.present || cell.count <= 0) continue;
        // Cells whose stars lie side by side in the buffer are joined into one draw call: a range
        // starting at 100 with 40 stars absorbs a cell whose first star is 140. Empty cells were
        // skipped above and do not break a run.
        if (ranges && m_Ranges[ranges - 1].first + m_Ranges[ranges - 1].count == cell.first) {
          m_Ranges[ranges - 1].count += static_cast<uint32_t>(cell.count);
        } else {
          m_Ranges[ranges++] = {cell.first, static_cast<uint32_t>(cell.count)};
        }
      }
  // When the box holds most of the sky, one call for every star costs less
  // than many for part of them (the view clips the rest).
  uint64_t inBox = 0;
  for (size_t i = 0; i < ranges; ++i) inBox += m_Ranges[i].count;
  // With a single range there is no call to save, so it is left as it is.
  if (ranges > 1 && 2 * inBox >= m_Catalogue.stars().size()) {
    m_Ranges[0] = {0, static_cast<uint32_t>(m_Catalogue.stars().size())};
    ranges = 1;
  }
  glBindVertexArray(m_VertexArray);
  for (size_t i = 0; i < ranges; ++i)
    glDrawArrays(GL_POINTS, static_cast<GLint>(m_Ranges[i].first), static_cast<GLsizei>(m_Ranges[i].count));
  m_LastDrawCalls = static_cast<int>(ranges);
}

void CGLStarGlobeTerravue::drawStarTags(const Visual& visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  const uint32_t kind = prefs.getStarTagFlags();
  double fov = 0;
  // Leaving before the loops spares the walk over the cells when no tag could be drawn.
  if (!prefs.isOn(OVPrefFlag::StarTags) || kind == 0 || !currentFieldOfView(fov)) return;
  const std::shared_ptr<OVFont> font = OVThemeManager::getObject().getFont("ArialGreekMed");
  if (!font) return;
  OVColor colour;
  OVThemeManager::getObject().getColor(58, colour);
  float width = 0, height = 0;
  getScreenSize(width, height);
  const auto& stars = m_Catalogue.stars();
  for (int64_t x = m_Limits.first[0]; x <= m_Limits.last[0]; ++x)
    for (int64_t y = m_Limits.first[1]; y <= m_Limits.last[1]; ++y)
      for (int64_t z = m_Limits.first[2]; z <= m_Limits.last[2]; ++z) {
        const StarCell& cell = m_Catalogue.cell(static_cast<int>(100 * x + 10 * y + z));
        for (int i = 0; i < cell.count; ++i) {
          // m_ByMagnitude gives the stars of the cell from the brightest down, while the vertex
          // buffer keeps catalogue order.
          const StarRecord& star = stars[m_ByMagnitude[cell.first + static_cast<uint32_t>(i)]];
          const float m = star.magnitude();
          float scale = 0, alpha = 0;
          // From the brightest: the first star without a tag ends the cell.
          if (m >= 10 || !getStarTagScale(m, static_cast<float>(fov), scale, alpha)) break;
          float sx = 0, sy = 0, depth = 0;
          projectSkyPointToScreen(visual.catalogueModelview, visual.projection, star.x, star.y, star.z, sx, sy, depth);
          // The shift comes before the bounds test, so the test applies to the text's place: a
          // star at -5 still gets its tag at 3.
          sx += 8;
          // This skips one star and does not end the cell, since a dimmer star may still be on the
          // screen.
          if (depth <= 0 || sx < 0 || sx > width || sy < 0 || sy > height) continue;
          if (!getStarTagText(star, kind, m_TagText)) continue;
          font->setScale(scale);
          // A fading tag is darkened through its colour, and the theme's own alpha is passed on
          // unchanged.
          font->setColorRed(colour.red * alpha, colour.green * alpha, colour.blue * alpha, colour.alpha);
          font->drawStringAt({sx, sy}, m_TagText);
        }
      }
}

bool CGLStarGlobeTerravue::getStarTagText(const StarRecord& star, uint32_t kind, std::string& text) const {
  text.clear();
  char buffer[32];
  const float m = star.magnitude();
  ExtendedStarRecordBytes record;
  namespace X = ExtendedStarRecord;
  // The kind must be exactly one of these values; a combination of them reaches the default and
  // gives no tag.
  switch (kind) {
    case 1:
      std::snprintf(buffer, sizeof buffer, "%0.1f", m);
      text = buffer;
      return true;
    case 2: {
      // The magnitude is tested first, so dim stars cost no read of the extended record.
      if (m >= 6.5f || !readExtendedRecord(star.identifier, record)) return false;
      int32_t units = 0;
      std::memcpy(&units, record.data() + X::kDesignationUTF16Length, sizeof units);
      // The stored length is clamped to the field's size, so a wrong count cannot read beyond it.
      appendUTF16(text, record.data() + X::kDesignationUTF16,
                  std::clamp<int32_t>(units, 0, static_cast<int32_t>(X::kDesignationUTF16Units)));
      return !text.empty();
    }
    case 4: {
      if (m >= 6.5f || !readExtendedRecord(star.identifier, record)) return false;
      const char* d = reinterpret_cast<const char*>(record.data() + X::kDesignation);
      // The field may be filled to its end without a terminator, hence the bounded length.
      const size_t n = strnlen(d, X::kDesignationBytes);
      if (n == 0 || !isValidUTF8(d, n)) return false;
      text.assign(d, n);
      return true;
    }
    case 8:
      if (star.distance < 1) return false;
      std::snprintf(buffer, sizeof buffer, "%0d", star.distance);
      text = buffer;
      return true;
    case 16:
      if (star.hd == 0) return false;
      std::snprintf(buffer, sizeof buffer, "%0u", star.hd);
      text = buffer;
      return true;
    case 32: {
      if (!readExtendedRecord(star.identifier, record)) return false;
      int32_t sao = 0;
      std::memcpy(&sao, record.data() + X::kSAO, sizeof sao);
      if (sao < 1) return false;
      std::snprintf(buffer, sizeof buffer, "%0d", sao);
      text = buffer;
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- picking

uint32_t CGLStarGlobeTerravue::findClosestStar(const Visual& visual, double magnitudeBias, double cursorX,
                                               double cursorY, double skyX, double skyY, double skyZ, double& x,
                                               double& y, double& z) const {
  // Only the cell that contains the sky point is searched, which keeps a pick cheap; a negative
  // number means that the point lies outside the grid.
  const int n = StarCatalogue::cellOf(skyX, skyY, skyZ);
  if (n < 0) return 0;
  const StarCell& cell = m_Catalogue.cell(n);
  if (!cell.present) return 0;
  // A positive bias asks for brighter stars: with a limit of 9 and a bias of 2, a star must be
  // below magnitude 7.
  const double limit = getDimmestMagnitude() - magnitudeBias;
  // The starting value is also the greatest screen distance at which a star can be chosen.
  double best = 5120;
  const StarRecord* found = nullptr;
  for (int i = 0; i < cell.count; ++i) {
    const StarRecord& s = m_Catalogue.stars()[cell.first + static_cast<uint32_t>(i)];
    double sx = 0, sy = 0, depth = 0;
    projectSkyPointToScreenD(visual.catalogueModelview, visual.projection, s.x, s.y, s.z, sx, sy, depth);
    const double d = std::hypot(sx - cursorX, sy - cursorY);
    // The strict comparison lets the earlier star in catalogue order win a tie.
    if (d < best && s.magnitude() < limit) {
      best = d;
      found = &s;
    }
  }
  // x, y and z are left untouched when nothing is found, so the caller must test the identifier
  // first.
  if (!found) return 0;
  x = found->x;
  y = found->y;
  z = found->z;
  return found->identifier;
}
