/*
 * Turns one catalogue query into packed records and builds everything drawn from them: points,
 * symbols, name labels and sky pictures. Vertex i and record i describe the same object, and
 * symbols, labels and picking all rely on that. A draw first fetches the field of view, which
 * decides how strongly points, symbols and pictures show. Records stay packed until one is asked
 * for; its unpacked copy then takes over, holding pick results and favourite changes from the
 * cloud, and look-ups read it first.
 */
#include "layers/CGLDSOCollection.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/CGLTexture3D.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XmlStartTags.h"

namespace {

// The NGC collection's query, and the columns of the others (the catalogue
// number column is added to them).
constexpr char kNGCQuery[] =
    "SELECT ngcID, messierID, caldwellID, bestname, propername, safepropername, subClass, uuid, rating, "
    "datatype, RA_HHMMSS, DEC_DDMMSS, visualMag, longdesc, favorite, viewed, distanceKLY, constellationAbbr, "
    "objClass, sizeMxM, skyImageFile, mediumGeneralImage, sizehint from DSO where messierID IS NULL AND "
    "caldwellID = 0 ORDER BY ngcID asc";
// sizehint is selected only by the NGC query above, so the rows of these other queries arrive
// without it.
constexpr char kColumns[] =
    "ngcID, bestname, propername, safepropername, subClass, uuid, rating, datatype, RA_HHMMSS, DEC_DDMMSS, "
    "visualMag, longdesc, favorite, viewed, distanceKLY, constellationAbbr, objClass, sizeMxM, skyImageFile, "
    "mediumGeneralImage";

// This is the order in which setCornersToRectCoords fills its twelve numbers; changing it would
// turn or twist the pictures.
const char* const kCorners[4] = {"ll", "ul", "lr", "ur"};

// A missing key and an empty string look the same to the callers, which test the result with
// empty().
std::string text(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toString() : std::string();
}

// A name that stays inside its folder.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

// The order of the NGC collection: NGC objects by number (a suffixed one
// after its plain number), then the others (IC first) by the letters and the
// number of their name.
struct SortKey {
  // 0 is for objects with an NGC number, whose prefix stays empty, so the number decides and then
  // the name. 1 is for those sorted by the letters of their name.
  int group = 0;
  std::string prefix;
  int64_t number = 0;
  std::string name;
  bool operator<(const SortKey& o) const {
    return std::tie(group, prefix, number, name) < std::tie(o.group, o.prefix, o.number, o.name);
  }
};

// "IC 342" gives the prefix "IC" and the number 342, so it comes before "IC 1396", which plain
// text order would put first. A name with no digits after its letters and spaces keeps the number
// 0, because from_chars leaves the value alone when it fails.
SortKey sortKey(const ObjectRecord& r) {
  SortKey key;
  key.name = text(r, "bestname");
  if (const ov::Value* ngc = ov::find(r, "ngcID"); ngc && ngc->intValue()) {
    key.number = *ngc->intValue();
    return key;
  }
  key.group = 1;
  size_t i = 0;
  while (i < key.name.size() && std::isalpha(static_cast<unsigned char>(key.name[i]))) ++i;
  key.prefix = key.name.substr(0, i);
  while (i < key.name.size() && key.name[i] == ' ') ++i;
  const char* begin = key.name.data() + i;
  std::from_chars(begin, key.name.data() + key.name.size(), key.number);
  return key;
}

}  // namespace

CGLDSOCollection::CGLDSOCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                                   const std::string& shader)
    : CGLDSOCollection(catalog, sqlID, prefix, shader, readRecords(catalog, sqlID)) {}

// m_Self holds this object's address in a shared pointer. Callbacks keep only a weak pointer to
// it, so they can tell whether the collection still exists before they use it.
CGLDSOCollection::CGLDSOCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                                   const std::string& shader, PackedRecords records)
    : m_Catalog(catalog),
      m_SQLID(sqlID),
      m_Prefix(prefix),
      m_Records(std::move(records)),
      m_Self(std::make_shared<CGLDSOCollection*>(this)) {
  initialize(shader);
}

// The observer goes first so that no new notification arrives, then m_Self, so that a block
// already queued for the main thread finds its weak pointer expired and does nothing. The GL
// context must be current for the two deletes.
CGLDSOCollection::~CGLDSOCollection() {
  m_Observer.reset();
  m_Self.reset();
  if (m_VertexBufferObject) glDeleteBuffers(1, &m_VertexBufferObject);
  if (m_VertexArrayObject) glDeleteVertexArrays(1, &m_VertexArrayObject);
}

// The order matters. The symbols need the class configuration, the buffer fill needs the symbols
// and the buffer object made by initializeShader, and the labels take their colours from the
// finished vertices. Observing starts last, when everything a cloud change could touch is in
// place.
void CGLDSOCollection::initialize(const std::string& shader) {
  m_MaxScale = 0.75;
  m_DSOConfigDict = OVDSOUtilities::getObject(true)->configuration();
  for (size_t i = 0; i < m_Records.size(); ++i) {
    const std::optional<ov::Value> dict = m_Records.value(i, "skyImageDictKey");
    if (dict && dict->dict()) initSkyImage(i, *dict->dict());
  }
  loadGlyphs();
  m_PointSize = 6.0f;
  initializeShader(shader);
  initializeBufferData();
  initializeLabels();
  std::weak_ptr<CGLDSOCollection*> self = m_Self;
  m_Observer.observe({OVNotificationName::cloudRecordsChanged}, [self](const ov::Notification& n) {
    if (auto alive = self.lock()) (*alive)->handleNotifications(n);
  });
}

// ------------------------------------------------------------------ loading

PackedRecords CGLDSOCollection::readRecords(const std::string& catalog, const std::string& column) {
  // The column name is pasted into the SQL text, so it has to be a real column of DSO.
  // "caldwellID", for example, adds that column to the list and ends the query with "where
  // caldwellID>0 ORDER BY caldwellID asc".
  const std::string sql = column == "ngcID" ? std::string(kNGCQuery)
                                            : "SELECT " + std::string(kColumns) + ", " + column + " from DSO where " +
                                                  column + ">0 ORDER BY " + column + " asc";
  const OVDSOUtilities& utilities = *OVDSOUtilities::getObject(true);
  const bool ngc = column == "ngcID";
  // Each row is prepared and packed as it is read: the whole catalogue is
  // never held as dictionaries.
  PackedRecords records;
  std::vector<std::pair<SortKey, size_t>> keys;
  const bool read = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename)
                        ->forEachRowFromDB(sql, [&](ObjectRecord&& r) {
                          // The catalogue number; an object of the NGC collection outside the NGC
                          // (an IC object, say) is known by its own designation.
                          if (const ov::Value* id = ov::find(r, column))
                            r["primaryIDKey"] = *id;
                          else
                            r["primaryIDKey"] = text(r, "bestname");
                          utilities.massageData(r);
                          // These limits are 20 and 5 degrees in radians. setFadeValues reads them
                          // in place of its fallbacks, so the labels of this one object get a real
                          // fade range.
                          if (text(r, "bestname") == "M43") {
                            r["fadeInTopFOV"] = 0.3490658503988659;
                            r["fadeInBottomFOV"] = 0.08726646259971647;
                            r["alignTop"] = 20;
                          }
                          if (const std::string file = text(r, "skyImageFile"); !file.empty())
                            if (auto dict = loadSkyImageFile(catalog, file)) r["skyImageDictKey"] = std::move(*dict);
                          // This has to come before the push_back: records.size() is then the
                          // index this row is about to get.
                          if (ngc) keys.emplace_back(sortKey(r), records.size());
                          records.push_back(r);
                        });
  // Rows packed before the failure are thrown away too. The collection is still built, only with
  // no objects.
  if (!read) {
    OV_LOG_ERROR("deep sky: the %s objects cannot be read from the catalogue", catalog.c_str());
    return {};
  }
  if (ngc) {
    // The query puts every object without an NGC number first; each is
    // filed by its own designation instead.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // order[n] is the old index of the row that moves to place n. Objects with equal keys keep the
    // order of the query, because the sort is stable.
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const auto& [key, index] : keys) order.push_back(index);
    keys = {};
    records.reorder(order);
  }
  records.shrinkToFit();
  return records;
}

// The first request unpacks the record and keeps the copy in m_Unpacked; later requests return
// that same copy. Callers may change it, and the packed original is not updated, so code that
// reads m_Records directly misses those changes. An index past the end gives nullptr.
ObjectRecord* CGLDSOCollection::objectAtIndex(size_t index) {
  if (index >= m_Records.size()) return nullptr;
  auto live = m_Unpacked.find(index);
  if (live == m_Unpacked.end()) live = m_Unpacked.emplace(index, m_Records.at(index)).first;
  return &live->second;
}

ObjectRecord CGLDSOCollection::recordAt(size_t index) const {  // offered
  if (auto live = m_Unpacked.find(index); live != m_Unpacked.end()) return live->second;
  return m_Records.at(index);
}

// Each start tag replaces what was kept before, so a file with several elements yields the
// attributes of the last one. Text without any element yields nothing. The values are kept as
// strings.
std::optional<ov::Dict> CGLDSOCollection::readSkyImageFile(const char* text, size_t size) {
  std::optional<ov::Dict> kept;
  ov::forEachStartTag(text, size, [&](const pugi::xml_node& node) {
    ov::Dict attributes;
    for (const pugi::xml_attribute& a : node.attributes()) attributes[a.name()] = std::string(a.value());
    kept = std::move(attributes);
  });
  return kept;
}

std::optional<ov::Dict> CGLDSOCollection::loadSkyImageFile(const std::string& catalog, const std::string& file) {
  // The name comes from the catalogue and becomes part of a path, so one with a slash, a backslash
  // or only dots as a folder step is refused before a path is built.
  if (!isPlainFileName(file)) {
    OV_LOG_WARN("deep sky: \"%s\" is not the name of a sky-image file", file.c_str());
    return std::nullopt;
  }
  const std::string path = ov::Paths::resourcePath("DSOData/" + catalog + "/SkyImages/" + file);
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) {
    OV_LOG_WARN("deep sky: no sky-image file %s for the %s catalogue", file.c_str(), catalog.c_str());
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto dict = readSkyImageFile(bytes.data(), bytes.size());
  if (!dict) OV_LOG_WARN("deep sky: the sky-image file %s holds no element", file.c_str());
  return dict;
}

// Keeps the record's index as the link back from picture to object; getSkyImageWithID searches by
// it. The entry is added even when both pictures are missing, and drawing then skips it.
void CGLDSOCollection::initSkyImage(size_t record, const ov::Dict& dict) {
  SkyImage image;
  image.dict = dict;
  image.record = record;
  auto range = [&](const char* key, double fallback) {
    const ov::Value* v = ov::find(dict, key);
    const std::optional<double> d = v ? v->doubleValue() : std::nullopt;
    return d && std::isfinite(*d) ? *d : fallback;
  };
  // Each image has its own range; a missing one is the whole sky.
  image.maxFOV = range("visibilityRangeMaxFOV", 100);
  image.minFOV = range("visibilityRangeMinFOV", 1);

  // Used only in the warnings below: the real picture's name if there is one, else the enhanced
  // one's.
  const std::string name = text(dict, "realImage").empty() ? text(dict, "enhancedImage") : text(dict, "realImage");
  const bool common = text(dict, "objectType") == "globular" && text(dict, "useCommonGlobularImage") == "Y";
  if (!common) {
    // The pictures: one missing or unreadable leaves that slot empty, never
    // shows a stand-in.
    auto picture = [&](const char* key) -> std::unique_ptr<CGLTexture3D> {
      const std::string file = text(dict, key);
      if (!isPlainFileName(file)) {
        OV_LOG_WARN("deep sky: the sky image of %s names no %s picture", name.c_str(), key);
        return nullptr;
      }
      const std::string path = "DSOData/" + m_Catalog + "/SkyImages/" + file;
      if (ov::Paths::resourcePath(path).empty()) {
        OV_LOG_WARN("deep sky: the sky-image picture %s is missing", path.c_str());
        return nullptr;
      }
      auto quad = CGLTexture3D::initWithImageName(path, "defaultShader", 1.0);
      if (!quad || quad->getSize().width <= 0) {
        OV_LOG_WARN("deep sky: the sky-image picture %s cannot be read", path.c_str());
        return nullptr;
      }
      // A picture is placed by its four corners alone, so one missing corner drops it; drawn
      // without them it would have no proper place on the sky.
      if (!setCornersToRectCoords(*quad, dict)) {
        OV_LOG_WARN("deep sky: the sky image %s lacks a corner", path.c_str());
        return nullptr;
      }
      return quad;
    };
    image.realImage = picture("realImage");
    image.enhancedImage = picture("enhancedImage");
  }
  // The objects asking for the common globular pictures show none: no such
  // pictures exist.
  m_SkyImages.push_back(std::move(image));
}

// Reads a pair such as "ll_ra" and "ll_dec" in degrees and gives the point on the sphere of
// kSkyRadius. When either is missing or not finite it returns false and leaves the outputs
// unwritten.
bool CGLDSOCollection::getCornerInRectCoords(const ov::Dict& corners, const std::string& whichCorner, double& sx,
                                             double& sy, double& sz) {
  const ov::Value* ra = ov::find(corners, whichCorner + "_ra");
  const ov::Value* dec = ov::find(corners, whichCorner + "_dec");
  const std::optional<double> r = ra ? ra->doubleValue() : std::nullopt;
  const std::optional<double> d = dec ? dec->doubleValue() : std::nullopt;
  if (!r || !d || !std::isfinite(*r) || !std::isfinite(*d)) return false;
  sphericalToXYZ(sx, sy, sz, *r * kRadiansPerDegree, *d * kRadiansPerDegree, kSkyRadius);
  return true;
}

// Corner i fills three numbers from 3 * i, so "ul" (i = 1) goes to places 3 to 5. The image is
// touched only after all four corners have been read, so a failure leaves it as it was.
bool CGLDSOCollection::setCornersToRectCoords(CGLDisplayable& image, const ov::Dict& corners) {
  double xyz[12];
  for (int i = 0; i < 4; ++i)
    if (!getCornerInRectCoords(corners, kCorners[i], xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2])) return false;
  image.setCornerDataOnly(xyz);
  return true;
}

void CGLDSOCollection::loadGlyphs() {
  for (const auto& [code, entry] : m_DSOConfigDict) {
    const ov::Value* file = entry.dict() ? ov::find(*entry.dict(), "filename") : nullptr;
    if (!file || !file->isString()) continue;
    const std::string& name = *file->string();
    // Several classes may name the same picture, and it is loaded once. One that failed is not
    // remembered, so the next class naming it tries and warns again.
    if (std::any_of(m_Glyphs.begin(), m_Glyphs.end(), [&](const auto& g) { return g.first == name; })) continue;
    // Symbols are drawn from a few points to a few dozen: filtered from
    // smaller copies of the picture, so a small one stays a smooth outline.
    auto glyph = CGLTexture2D::initWithImageFile(name, 0, true);
    if (!glyph || glyph->getSize().width <= 0) {
      OV_LOG_WARN("deep sky: the symbol %s of class %s cannot be loaded", name.c_str(), code.c_str());
      continue;
    }
    m_Glyphs.emplace_back(name, std::move(glyph));
  }
}

void CGLDSOCollection::initializeShader(const std::string& shader) {
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  if (!registry->hasKey(shader)) registry->createNewShaderInstance(shader, shader, kShaderAttributes);
  m_Shader = registry->getShader(shader, false);
  // With a handle of 0 drawPointsWith returns at once. Names, symbols and sky pictures do not use
  // this program and still draw.
  m_ShaderHandle = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (m_ShaderHandle) {
    const uint32_t p = m_ShaderHandle;
    m_UniformHandles.Modelview = glGetUniformLocation(p, "Modelview");
    m_UniformHandles.Projection = glGetUniformLocation(p, "Projection");
    m_UniformHandles.PointSize = glGetUniformLocation(p, "PointSize");
    m_UniformHandles.Intensity = glGetUniformLocation(p, "Intensity");
    m_UniformHandles.Texture = glGetUniformLocation(p, "uTexture");
    m_UniformHandles.TintColor = glGetUniformLocation(p, "TintColor");
    m_UniformHandles.DimmestMagnitudeToShow = glGetUniformLocation(p, "DimmestMagnitudeToShow");
    m_UniformHandles.CurveCoefficient = glGetUniformLocation(p, "CurveCoefficient");
    m_AttributeHandles.Position = glGetAttribLocation(p, "Position");
    m_AttributeHandles.Color = glGetAttribLocation(p, "Color");
    m_AttributeHandles.Size = glGetAttribLocation(p, "Size");
    m_AttributeHandles.Magnitude = glGetAttribLocation(p, "Magnitude");
  } else {
    OV_LOG_ERROR("deep sky: no program \"%s\"; the %s points are not drawn", shader.c_str(), m_Catalog.c_str());
  }
  if (!m_VertexArrayObject) glGenVertexArrays(1, &m_VertexArrayObject);
  if (!m_VertexBufferObject) glGenBuffers(1, &m_VertexBufferObject);
  glBindVertexArray(m_VertexArrayObject);
  // The buffer has to be bound before the attribute pointers are set, because
  // glVertexAttribPointer stores the buffer bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  auto attribute = [](int32_t location, int size, size_t offset) {
    // GL gives -1 for an attribute the program does not use; cast to unsigned it would be an
    // invalid index.
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, sizeof(_DSOVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(m_AttributeHandles.Position, 3, offsetof(_DSOVertex, position));
  attribute(m_AttributeHandles.Color, 4, offsetof(_DSOVertex, color));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Starts from a fixed colour and replaces only the components the class entry holds, so a class
// without an entry keeps 1, 0.5, 1. Alpha is 1 in either case.
void CGLDSOCollection::getItemColor(const ov::Dict* entry, float& r, float& g, float& b, float& a) {
  r = 1.0f, g = 0.5f, b = 1.0f, a = 1.0f;
  if (!entry) return;
  auto component = [&](const char* key, float& into) {
    if (const ov::Value* v = ov::find(*entry, key)) into = v->toFloat(into);
  };
  component("pointred", r);
  component("pointgreen", g);
  component("pointblue", b);
}

// Builds one vertex for each record, in the same order. The first loop also counts the objects
// using each symbol; the batch slots can be made only after that, so glyphSlot is filled in by a
// second loop.
void CGLDSOCollection::initializeBufferData() {
  const size_t count = m_Records.size();
  m_VertexList.assign(count, _DSOVertex{});
  std::vector<size_t> perGlyph(m_Glyphs.size(), 0);
  std::vector<int> glyphIndex(count, -1);
  // A missing value counts as 0, so a record without coordinates lands at right ascension 0,
  // declination 0 and is not left out.
  auto number = [&](size_t i, const char* key) {
    const std::optional<ov::Value> v = m_Records.value(i, key);
    return v ? v->toDouble() : 0.0;
  };
  for (size_t i = 0; i < count; ++i) {
    _DSOVertex& v = m_VertexList[i];
    double x = 0, y = 0, z = 0;
    sphericalToXYZ(x, y, z, number(i, "RA_Radians"), number(i, "DEC_Radians"), kSkyRadius);
    v.position[0] = static_cast<float>(x);
    v.position[1] = static_cast<float>(y);
    v.position[2] = static_cast<float>(z);
    const std::optional<ov::Value> subClassValue = m_Records.value(i, "subClass");
    const std::string subClass = subClassValue ? subClassValue->toString() : std::string();
    const ov::Value* entryValue = ov::find(m_DSOConfigDict, subClass);
    const ov::Dict* entry = entryValue ? entryValue->dict() : nullptr;
    getItemColor(entry, v.color[0], v.color[1], v.color[2], v.color[3]);
    // A row without a magnitude is faint, not as bright as magnitude 0.
    const std::optional<ov::Value> mag = m_Records.value(i, "visualMag");
    const std::optional<float> magnitude = mag ? mag->floatValue() : std::nullopt;
    v.magnitude = magnitude && std::isfinite(*magnitude) ? *magnitude : kFaintMagnitude;
    // Turns the scale round so that brighter objects get larger numbers: magnitude 8 gives 56 and
    // magnitude 12 gives 52.
    v.brightness = 64.0f - v.magnitude;
    const ov::Value* messier = entry ? ov::find(*entry, "messierID") : nullptr;
    v.messierID = messier ? messier->toInt32() : 0;
    v.subclass = getSubclassCode(subClass);
    const std::optional<ov::Value> sizehint = m_Records.value(i, "sizehint");
    v.sizehint = sizehint ? sizehint->toInt32() : 0;
    v.glyph = nullptr;
    v.glyphSlot = -1;
    const ov::Value* file = entry ? ov::find(*entry, "filename") : nullptr;
    if (file && file->isString()) {
      for (size_t g = 0; g < m_Glyphs.size(); ++g) {
        if (m_Glyphs[g].first != *file->string()) continue;
        v.glyph = m_Glyphs[g].second.get();
        glyphIndex[i] = static_cast<int>(g);
        ++perGlyph[g];
      }
    }
  }
  // One batch slot per symbol that some object shows.
  std::vector<int> slotOf(m_Glyphs.size(), -1);
  for (size_t g = 0; g < m_Glyphs.size(); ++g) {
    // A symbol no object shows gets no slot. For the others the count tells the batch how many
    // sprites the slot may have to hold.
    if (perGlyph[g] == 0) continue;
    const CGLSize size = m_Glyphs[g].second->getSize();
    slotOf[g] = m_GlyphBatch.addSlot(m_Glyphs[g].second->getGLTextureName(),
                                     static_cast<float>(size.width / size.height), perGlyph[g]);
  }
  for (size_t i = 0; i < m_VertexList.size(); ++i)
    if (glyphIndex[i] >= 0) m_VertexList[i].glyphSlot = slotOf[static_cast<size_t>(glyphIndex[i])];

  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  // Uploaded once and not changed afterwards. m_VertexList stays in memory because symbols and
  // picking project the positions on the CPU.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VertexList.size() * sizeof(_DSOVertex)), m_VertexList.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CGLDSOCollection::setFadeValues(CGLSkyLabel& label, const ObjectRecord& record, double scale) {
  auto limit = [&](const char* key, double fallback) {
    const ov::Value* v = ov::find(record, key);
    const double d = v ? v->toDouble() : 0.0;
    // A limit of 0 counts as missing, the same as an absent or non-finite one.
    return d != 0 && std::isfinite(d) ? d : fallback;
  };
  // Compared with the FOV in radians, so the fallbacks never fade a label.
  label.setFollowsListFade(false);
  // The scale moves both limits. Proper names use 0.7, so the range of 20 to 5 degrees set for M43
  // becomes 14 to 3.5 degrees, and its proper name follows only in a closer view.
  label.setFadeRange(2, limit("fadeInTopFOV", 70) * scale, limit("fadeInBottomFOV", 55) * scale);
}

void CGLDSOCollection::initializeLabels() {
  // What the labels read of a record.
  static constexpr const char* kLabelKeys[] = {"RA_Radians", "DEC_Radians",  "bestname",
                                               "propername", "fadeInTopFOV", "fadeInBottomFOV"};
  for (size_t i = 0; i < m_Records.size(); ++i) {
    // Only the keys listed above are fetched for each record, which avoids unpacking whole records
    // just to make labels.
    ObjectRecord r;
    for (const char* key : kLabelKeys)
      if (std::optional<ov::Value> v = m_Records.value(i, key)) r.emplace(key, std::move(*v));
    const _DSOVertex& v = m_VertexList[i];
    const double ra = ov::find(r, "RA_Radians") ? ov::find(r, "RA_Radians")->toDouble() : 0.0;
    const double dec = ov::find(r, "DEC_Radians") ? ov::find(r, "DEC_Radians")->toDouble() : 0.0;
    CGLSkyLabel& name = m_DSONames.addLabel(text(r, "bestname"), false, ra, dec, v.color[0], v.color[1], v.color[2]);
    setFadeValues(name, r, 1.0);
    // m_DSONames gets a label for every record, but m_DSOProperNames only for those with a proper
    // name, so a position in the second list is not a record index. Proper names take half the
    // colour of the point.
    if (ov::find(r, "propername")) {
      CGLSkyLabel& proper = m_DSOProperNames.addLabel(text(r, "propername"), false, ra, dec, v.color[0] / 2,
                                                      v.color[1] / 2, v.color[2] / 2);
      setFadeValues(proper, r, 0.7);
    }
  }
  // The names' size and place never change: set once.
  m_DSONames.setScaleRange(0.35, 0.75, 45 * kRadiansPerDegree);
  m_DSOProperNames.setScaleRange(0.35, 0.75, 45 * kRadiansPerDegree);
  // The two lists have different vertical offsets, 35 and 10, which keeps an object's two names on
  // separate lines when both settings are on.
  m_DSONames.setOffset(35, 35);
  m_DSOProperNames.setOffset(35, 10);
}

// ---------------------------------------------------------------- look-ups

std::optional<int64_t> CGLDSOCollection::recordInt(size_t index, std::string_view key) const {
  // An unpacked copy wins over the packed record, since it may have been changed. Nothing is
  // unpacked here, so a search through the whole collection stays light.
  if (auto live = m_Unpacked.find(index); live != m_Unpacked.end()) {
    const ov::Value* v = ov::find(live->second, key);
    return v ? v->intValue() : std::nullopt;
  }
  return m_Records.intValue(index, key);
}

// Walks the records from the start and unpacks only the match. A record without a uuid yields an
// empty optional, which equals no number and is passed over.
ObjectRecord* CGLDSOCollection::getObjectForUUID(int64_t uuid) {
  for (size_t i = 0; i < m_Records.size(); ++i)
    if (recordInt(i, "uuid") == uuid) return objectAtIndex(i);
  return nullptr;
}

ObjectRecord* CGLDSOCollection::getImageWithID(int64_t messierID) {  // offered
  // Searches from the end, so the last of several matches wins. The test runs before the
  // decrement, which makes an empty collection stop at once although the index is unsigned.
  for (size_t i = m_Records.size(); i-- > 0;)
    if (recordInt(i, "messierID") == messierID) return objectAtIndex(i);
  return nullptr;
}

// Picks the record as getImageWithID does, from the end, and then looks for the picture of that
// record only. If it has none the answer is nullptr, even when another record shares the number.
CGLDSOCollection::SkyImage* CGLDSOCollection::getSkyImageWithID(int64_t messierID) {
  for (size_t i = m_Records.size(); i-- > 0;)
    if (recordInt(i, "messierID") == messierID) {
      for (SkyImage& image : m_SkyImages)
        if (image.record == i) return &image;
      return nullptr;
    }
  return nullptr;
}

// The match is exact, including case. The three star classes share code 12, and an unknown or
// empty class gives 0.
uint64_t CGLDSOCollection::getSubclassCode(const std::string& s) {
  static const std::map<std::string, uint64_t, std::less<>> codes = {
      {"Gxy", 1},    {"PN", 2},     {"Ast", 3},   {"OC", 4},   {"OC+Neb", 5}, {"GC", 6},  {"SNR", 7},
      {"GxyCld", 8}, {"HIIRgn", 9}, {"MWSC", 10}, {"Neb", 11}, {"*", 12},     {"**", 12}, {"***", 12},
  };
  auto it = codes.find(s);
  return it == codes.end() ? 0 : it->second;
}

// ------------------------------------------------------------ fade rules

double CGLDSOCollection::updateIntensity(double F, double maximum, double L, double S, int which) {
  // Any other rule number gives full strength, limited to the maximum. Raising the upper bound to
  // at least 0 keeps clamp's bounds in order, which it requires.
  if (which != 1 && which != 2) return std::clamp(1.0, 0.0, std::max(maximum, 0.0));
  // Runs from 0 at the wide limit L to 1 at the narrow limit S: L = 80, S = 10 and F = 45 give
  // 0.5. Rule 2 takes the reverse, growing with the field. Equal limits would divide by zero, so
  // they act as a step at S.
  const double e = L == S ? (F <= S ? 1.0 : 0.0) : (L - F) / (L - S);
  return std::clamp(which == 1 ? e : 1 - e, 0.0, std::max(maximum, 0.0));
}

// Joins two fades as the view narrows: in between the first pair of limits, out between the
// second. With 80, 60, 20 and 10, a field of 70 gives 0.5, 40 gives 1, and 15 gives 0.5 again on
// the way out.
double CGLDSOCollection::updateIntensity(double F, double maximum, double inLargest, double inSmallest,
                                         double outLargest, double outSmallest) {
  const double i = F > outLargest ? updateIntensity(F, maximum, inLargest, inSmallest, 1)
                                  : updateIntensity(F, maximum, outLargest, outSmallest, 2);
  // Rounding to float can lift the value slightly, as 0.1 becomes 0.1000000015, so the maximum is
  // applied once more.
  return std::min(static_cast<double>(static_cast<float>(i)), maximum);
}

double CGLDSOCollection::updateScale(double F, int type, double L, double S, double minScale, double maxScale) {
  // The share of the way from the wide limit to the narrow one. With limits 80 and 2, a field of
  // 41 gives 0.5, and a maximum of 0.75 makes that 0.375. At 80 degrees the share is 0 and
  // minScale is returned as it is.
  const double r = L == S ? 1.0 : (L - F) / (L - S);
  const double s = type == 1 ? r : type == 2 ? maxScale - r : 1.0;
  return s < minScale ? minScale : s * maxScale;
}

// --------------------------------------------------------------- drawing

bool CGLDSOCollection::flag(OVPrefFlag f) const { return OVPrefs::getObject().isOn(f); }

// Clears the figures of the last pass and takes the field of view in degrees, which the fade rules
// expect. The test is written as !(fov > 0) so that NaN fails too. On false nothing may be drawn,
// as no fade can be worked out.
bool CGLDSOCollection::beginPass() {
  m_Pass = Pass{};
  double az = 0, el = 0, fov = 0;
  if (!OVViewpointQueries::get().currentLookAngle(az, el, fov) || !(fov > 0)) return false;
  m_Pass.fov = fov / kRadiansPerDegree;
  return true;
}

void CGLDSOCollection::draw(const MATRIXD& modelview, const MATRIXD& projection, bool) {
  if (!beginPass()) return;
  // The NGC collection draws no points, names or symbols here. Sky pictures lie outside this test,
  // so they appear for it as well and do not depend on the DeepSky setting.
  if (flag(OVPrefFlag::DeepSky) && m_SQLID != "ngcID") {
    drawPoints(modelview, projection);
    drawNames(modelview, projection);
    // Symbols take over from the points as the view narrows. At 75 degrees the points have faded
    // to 0.33 and the symbols have reached about 0.07 before their own factors; below 70 degrees
    // only the symbols are left.
    drawGlyphs(modelview, projection, 80, 2, 80, 10, 80);
  }
  drawSkyImages(modelview, projection);
}

void CGLDSOCollection::drawPoints(const MATRIXD& modelview, const MATRIXD& projection) {
  // Full strength from 85 degrees up, nothing from 70 degrees down, and 0.5 at 77.5.
  const double intensity = updateIntensity(m_Pass.fov, 1, 85, 70, 2);
  if (intensity <= 0) return;
  drawPointsWith(modelview, projection, m_PointSize, static_cast<float>(intensity));
}

void CGLDSOCollection::drawPointsWith(const MATRIXD& modelview, const MATRIXD& projection, float pointSize,
                                      float intensity) {
  if (!m_ShaderHandle || m_VertexList.empty()) return;
  CGLDebugGroup group("Drawing deep-sky points");
  MATRIX mv, p;
  matrixFromD(mv, modelview);
  matrixFromD(p, projection);
  glUseProgram(m_ShaderHandle);
  glUniformMatrix4fv(m_UniformHandles.Modelview, 1, GL_FALSE, mv.f);
  glUniformMatrix4fv(m_UniformHandles.Projection, 1, GL_FALSE, p.f);
  glUniform1f(m_UniformHandles.PointSize, pointSize);
  glUniform1f(m_UniformHandles.Intensity, intensity);
  glEnable(GL_BLEND);
  // With this blend a source of 0.5 over a background of 0.5 gives 0.75, so overlapping points
  // brighten without passing 1. The blend mode, the disabled depth test and the bound program and
  // vertex array stay set on return, so whatever draws next has to set its own.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(m_VertexArrayObject);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(m_VertexList.size()));
  m_Pass.pointIntensity = intensity;
}

void CGLDSOCollection::drawNames(const MATRIXD& modelview, const MATRIXD& projection) {
  CGLDebugGroup group("Drawing deep-sky names");
  if (flag(OVPrefFlag::DeepSkyCatalogueNumbers)) {
    m_DSONames.draw(modelview, projection);
    m_Pass.identifiers = true;
  }
  if (flag(OVPrefFlag::DeepSkyNames)) {
    m_DSOProperNames.draw(modelview, projection);
    m_Pass.properNames = true;
  }
}

void CGLDSOCollection::drawGlyphs(const MATRIXD& modelview, const MATRIXD& projection, double scaleWidestFOV,
                                  double scaleNarrowestFOV, double intensityWidestFOV, double intensityNarrowestFOV,
                                  double dotsNarrowestFOV) {
  const double F = m_Pass.fov;
  if (F > dotsNarrowestFOV) return;
  float W = 0, H = 0, viewW = 0, viewH = 0;
  getScreenSize(W, H);
  getViewportSize(viewW, viewH);
  // The scale of small objects and of the others, and the fade: the same
  // for every object of the pass.
  const double scaleSmall = updateScale(F, 1, scaleWidestFOV, scaleNarrowestFOV, 0.02, 0.35);
  const double scaleLarge = updateScale(F, 1, scaleWidestFOV, scaleNarrowestFOV, 0.02, m_MaxScale);
  const double intensity = updateIntensity(F, 1, intensityWidestFOV, intensityNarrowestFOV, 1);
  m_GlyphBatch.begin();
  for (const _DSOVertex& v : m_VertexList) {
    if (v.glyphSlot < 0) continue;
    float x = 0, y = 0, depth = 0;
    projectToScreen(modelview, projection, v.position[0], v.position[1], v.position[2], x, y, depth);
    // Drops symbols behind the view or off the screen. The two tests on y are negated so that a
    // NaN is dropped as well.
    if (depth < 0 || x < 0 || x >= W || !(y > 0) || !(y < H)) continue;
    // Brighter than magnitude 7 counts fully, then the factor falls evenly: 12.5 gives 5.5 / 11 =
    // 0.5, and from magnitude 18 on the symbol is skipped. It acts on both opacity and size.
    const double t = v.magnitude < 7 ? 1.0 : (11 - (v.magnitude - 7)) / 11;
    // The 1.25 lets bright objects reach full opacity before the field fade ends: with t = 1 an
    // intensity of 0.8 is enough.
    const double alpha = std::min(1.0, t * intensity * 1.25);
    if (t <= 0 || alpha <= 0) continue;
    // For example, t = 0.5 and a pass scale of 0.6 give 0.3, which in a view 1000 high makes a
    // symbol 30 tall.
    const double scale = t * (v.sizehint == 1 ? scaleSmall : scaleLarge);
    // A symbol of scale s is s tenths of the view's height tall.
    m_GlyphBatch.add(v.glyphSlot, x, y, static_cast<float>(0.1 * scale * viewH), v.color[0], v.color[1], v.color[2],
                     static_cast<float>(alpha));
  }
  m_Pass.glyphs = m_GlyphBatch.spriteCount();
  if (m_Pass.glyphs == 0) return;
  CGLDebugGroup group("Drawing deep-sky symbols");
  m_Pass.glyphDrawCalls = m_GlyphBatch.draw(viewW, viewH);
}

void CGLDSOCollection::drawSkyImages(const MATRIXD& modelview, const MATRIXD& projection) {
  if (m_SkyImages.empty() || m_Pass.fov <= 0) return;
  const bool enhanced = flag(OVPrefFlag::EnhancedDeepSkyImages);
  CGLDebugGroup group("Drawing sky images");
  for (SkyImage& image : m_SkyImages) {
    // The setting chooses one picture, and the other does not stand in for it: an image without
    // the chosen kind is skipped.
    CGLTexture3D* picture = enhanced ? image.enhancedImage.get() : image.realImage.get();
    if (!picture) continue;
    // Pictures stop at 0.75. With the default range of 100 to 1 degrees, a field of 50.5 gives
    // 0.5, and the limit is reached at 25.75 degrees and holds below it.
    const double intensity = updateIntensity(m_Pass.fov, 0.75, image.maxFOV, image.minFOV, 1);
    // Set before the test, so a picture that has faded out also stores its zero strength.
    picture->setMainIntensity(intensity);
    if (intensity <= 0) continue;
    picture->draw(modelview, projection, -1);
    ++m_Pass.skyImages;
  }
}

// ---------------------------------------------------------------- picking

ObjectRecord* CGLDSOCollection::getClosestObjectToScreenLocation(const MATRIXD& modelview, const MATRIXD& projection,
                                                                 double, double cursorX, double cursorY, double) {
  // Also the largest distance accepted. Every object in front of the view takes part, whatever its
  // magnitude and whether or not its symbol is showing.
  double best = 100000;
  size_t chosen = m_VertexList.size();
  float bestX = 0, bestY = 0;
  for (size_t i = 0; i < m_VertexList.size(); ++i) {
    const _DSOVertex& v = m_VertexList[i];
    float x = 0, y = 0, depth = 0;
    projectToScreen(modelview, projection, v.position[0], v.position[1], v.position[2], x, y, depth);
    const double d = std::hypot(x - cursorX, y - cursorY);
    if (d < best && depth > 0) {
      best = d;
      chosen = i;
      bestX = x;
      bestY = y;
    }
  }
  // chosen starts at the vertex count, so when nothing qualified, or the collection is empty, it
  // is past the last record and the answer is nullptr.
  if (chosen >= m_Records.size()) return nullptr;
  ObjectRecord& r = *objectAtIndex(chosen);
  // The results are written into the unpacked record itself and stay there until the object is
  // picked again, so they describe the last pick only.
  r["closestDistance"] = best;
  r["pickSX"] = static_cast<double>(bestX);
  r["pickSY"] = static_cast<double>(bestY);
  if (const ov::Value* combo = ov::find(r, "comboname")) r["really_shortdesc"] = *combo;
  return &r;
}

// -------------------------------------------------------------- cloud data

void CGLDSOCollection::handleNotifications(const ov::Notification& n) {
  if (n.name != OVNotificationName::cloudRecordsChanged) return;
  const ov::Value* changed = ov::find(n.info(), OVNotificationKey::cloudRecordsChangedOrAdded);
  if (!changed || !changed->array()) return;
  // The cloud posts from its own thread; the records are the main thread's.
  std::weak_ptr<CGLDSOCollection*> self = m_Self;
  // The block holds its own copy of the records, because the notification may be gone by the time
  // it runs. Whether the collection still exists is checked inside the block, on the main thread.
  ov::dispatchMain([self, records = *changed->array()] {
    if (auto alive = self.lock()) (*alive)->applyCloudRecords(records);
  });
}

// "ATTR1234" gives 1234. The prefix alone, "ATTR12x" and a number too large for 64 bits give
// nothing. The check for a digit is needed because from_chars would accept a minus sign, as in
// "ATTR-5".
std::optional<int64_t> CGLDSOCollection::objectUUIDFromCloudUUID(const std::string& cloudUUID) {
  static constexpr std::string_view kPrefix = "ATTR";
  if (cloudUUID.size() <= kPrefix.size() || cloudUUID.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  const char* begin = cloudUUID.data() + kPrefix.size();
  const char* end = cloudUUID.data() + cloudUUID.size();
  if (!std::isdigit(static_cast<unsigned char>(*begin))) return std::nullopt;
  int64_t uuid = 0;
  const auto [stop, error] = std::from_chars(begin, end, uuid);
  if (error != std::errc() || stop != end) return std::nullopt;
  return uuid;
}

void CGLDSOCollection::applyCloudRecords(const ov::Array& records) {
  for (const ov::Value& record : records) {
    // A record as the cloud hands it over keeps its values under "fields".
    const ov::Dict* dict = record.dict();
    if (!dict) continue;
    // A record without "fields" is read directly, so both shapes are accepted.
    if (const ov::Value* fields = ov::find(*dict, "fields"); fields && fields->dict()) dict = fields->dict();
    const ov::Value* name = ov::find(*dict, "m_CloudUUID");
    if (!name || !name->isString()) continue;
    const std::optional<int64_t> uuid = objectUUIDFromCloudUUID(*name->string());
    ObjectRecord* object = uuid ? getObjectForUUID(*uuid) : nullptr;
    // Records with a foreign identifier, or for objects outside this collection, are passed over
    // and the rest still apply.
    if (!object) continue;
    // "m_Favorite" is preferred to "favorite". With neither present the object's mark is set to 0,
    // so a record lacking both clears it. The change goes to the unpacked copy in memory; nothing
    // is written to the database here.
    const ov::Value* favourite = ov::find(*dict, "m_Favorite");
    if (!favourite) favourite = ov::find(*dict, "favorite");
    (*object)["favorite"] = favourite ? favourite->toInt() : 0;
  }
}
