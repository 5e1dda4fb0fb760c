#pragma once
// One catalogue of deep-sky objects as a sky layer ("Messier", "Caldwell";
// CGLNGCCollection serves "NGC"). It loads the catalogue's rows from the
// built-in catalogue once, keeps them as prepared object records (packed:
// see PackedRecords), and draws
// them four ways: coloured points at wide fields of view, class symbols
// ("glyphs") when zoomed in, name labels, and photographs ("sky images")
// placed on the sky by their corners. It also answers which object lies
// nearest a tap.
//
// Positions are J2000: the layer draws and picks with the view's catalogue
// model-view (Visual::catalogueModelview) and its projection. Points are in
// the drawing frame (x toward RA 0, y the pole, z toward RA 270 degrees) on
// the sphere of radius kSkyRadius. Screen positions are points from the lower
// left, y up. Fields of view (FOV) are degrees in the fade and scale rules.
//
// Sky images: a row's "skyImageFile" names an XML file in
// "DSOData/<catalogue>/SkyImages/" whose last element's attributes describe
// the image: "realImage" and "enhancedImage" (pictures in the same folder),
// the corners "ll_ra", "ll_dec", "ul_ra", "ul_dec", "lr_ra", "lr_dec",
// "ur_ra", "ur_dec" (J2000 degrees), and "visibilityRangeMaxFOV" /
// "visibilityRangeMinFOV" (degrees; 100 and 1 when absent). The built-in
// data holds none; files added later need no code change.
//
// Main thread only, with the GL context current; the GL objects go with the
// collection.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/MATRIXD.h"
#include "catalogue/ObjectRecord.h"
#include "catalogue/PackedRecords.h"
#include "core/OVPrefFlag.h"
#include "gfx/CGLShaderLocations.h"
#include "gfx/CGLSkyLabels.h"
#include "layers/CGLDSOGlyphBatch.h"
#include "platform/foundation/NotificationCenter.h"

class CGLDisplayable;
class CGLShader;
class CGLSkyLabel;
class CGLTexture2D;
class CGLTexture3D;

// One object as the layer keeps it; also the vertex format of its GL buffer
// (Position: 3 floats at byte 0, Color: 4 floats at byte 12, stride 64).
struct _DSOVertex {
  float position[3];
  float color[4];       // the class's point colour, alpha 1
  float magnitude;      // visual; kFaintMagnitude for a row without one
  float brightness;     // 64 - magnitude
  int32_t messierID;    // the class entry's "messierID", 0 when absent
  uint64_t subclass;    // CGLDSOCollection::getSubclassCode
  CGLTexture2D* glyph;  // the class's symbol (owned by the collection), or none
  int32_t sizehint;     // 1 for small objects
  int32_t glyphSlot;    // the symbol's slot in the collection's glyph batch, -1 for none
};
static_assert(sizeof(_DSOVertex) == 64, "the vertex format is 64 bytes");

// The program's attribute locations (-1 where it has none).
struct _DSOAttributeHandles {
  int32_t Position = -1, Normal = -1, Tangent = -1, TextureCoord = -1, Color = -1, Size = -1, Magnitude = -1,
          Intensity = -1;
};

class CGLDSOCollection {
 public:
  static constexpr double kSkyRadius = 23936;
  // The magnitude a row without one is drawn and labelled with.
  static constexpr float kFaintMagnitude = 15;
  // Position and Color bound at 0 and 2.
  static constexpr unsigned kShaderAttributes = 17;

  // A photograph of an object and where it lies: the dictionary read from its
  // file, the two pictures (either may be missing) and its visibility range.
  struct SkyImage {
    ov::Dict dict;
    std::unique_ptr<CGLTexture3D> realImage, enhancedImage;
    double maxFOV = 100, minFOV = 1;  // degrees
    size_t record = 0;                // the object's index
  };

  // What the last pass drew: for tests and benchmarks.
  struct Pass {
    double fov = 0;                                 // degrees; 0 when no pass ran (no viewpoint)
    float pointIntensity = 0;                       // 0 when no points were drawn
    bool identifiers = false, properNames = false;  // label lists drawn
    size_t glyphs = 0;                              // symbols drawn
    int glyphDrawCalls = 0;
    size_t skyImages = 0;  // photographs drawn
    size_t names = 0;      // labels drawn one by one (NGC)
  };

  // Loads the catalogue of column `sqlID` and sets up the drawing (the
  // program of key `shader`, the vertex buffer, the labels, the symbols);
  // observes "cloudRecordsChanged".
  CGLDSOCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                   const std::string& shader);
  // The same with the records readRecords answered (read on another thread, say).
  CGLDSOCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                   const std::string& shader, PackedRecords records);
  // The prepared records of catalogue column `sqlID`, in the collection's
  // order, with their sky-image files read; none (logged) when the catalogue
  // cannot be read. No GL: any thread.
  static PackedRecords readRecords(const std::string& catalog, const std::string& sqlID);
  virtual ~CGLDSOCollection();
  CGLDSOCollection(const CGLDSOCollection&) = delete;
  CGLDSOCollection& operator=(const CGLDSOCollection&) = delete;

  // One pass: with flag 50 on, points, names and symbols (not for the NGC
  // column); the sky images always. `lookAngleIsMoving` is the manager's.
  virtual void draw(const MATRIXD& modelview, const MATRIXD& projection, bool lookAngleIsMoving);
  // The record nearest the cursor (points, y from the bottom) of those in
  // front of the viewer, with "closestDistance", "pickSX", "pickSY" and
  // "really_shortdesc" set in it; nothing when no object is in front. The
  // bias and the maximum distance are not used.
  virtual ObjectRecord* getClosestObjectToScreenLocation(const MATRIXD& modelview, const MATRIXD& projection,
                                                         double magnitudeBias, double cursorX, double cursorY,
                                                         double maxDistance);

  // Records, in the collection's order. They are kept packed; a record
  // asked for by objectAtIndex (or picked, or found by a look-up) is unpacked
  // once and kept, so the pointer stays valid and changes made through it
  // stay with the collection.
  size_t recordCount() const { return m_Records.size(); }
  ObjectRecord* objectAtIndex(size_t index);
  // A copy of a record (with any change made through objectAtIndex), or an
  // empty one past the end; keeps nothing unpacked.
  ObjectRecord recordAt(size_t index) const;
  const std::string& getCatalog() const { return m_Catalog; }
  const std::string& getSQLID() const { return m_SQLID; }
  const std::string& getPrefix() const { return m_Prefix; }
  // The first record with that "uuid", or none.
  ObjectRecord* getObjectForUUID(int64_t uuid);
  // A number of the record at `index`, read without unpacking it.
  std::optional<int64_t> recordNumber(size_t index, std::string_view key) const { return recordInt(index, key); }
  // The last record with that "messierID", or none.
  ObjectRecord* getImageWithID(int64_t messierID);
  const std::vector<_DSOVertex>& getVertexList() const { return m_VertexList; }
  const std::vector<SkyImage>& getSkyImages() const { return m_SkyImages; }
  // The sky image of the last record with that "messierID" (its corners
  // and pictures, for the placement tool), or none.
  SkyImage* getSkyImageWithID(int64_t messierID);
  CGLSkyLabels& getNames() { return m_DSONames; }
  CGLSkyLabels& getProperNames() { return m_DSOProperNames; }
  const Pass& lastPass() const { return m_Pass; }

  // ------------------------------------------------------------ sky images
  // The attributes of the last element of a sky-image file's text; nothing
  // without an element (or before the first one the text breaks off in).
  static std::optional<ov::Dict> readSkyImageFile(const char* text, size_t size);
  // Reads "DSOData/<catalogue>/SkyImages/<file>"; nothing when the name is
  // not a plain file name or the file is missing or holds no element.
  std::optional<ov::Dict> load(const std::string& file) const { return loadSkyImageFile(m_Catalog, file); }
  static std::optional<ov::Dict> loadSkyImageFile(const std::string& catalog, const std::string& file);
  // One corner ("ll", "ul", "lr", "ur") from the keys "<corner>_ra" and
  // "<corner>_dec" (degrees) on the sky sphere; false when either is missing
  // or not a finite number.
  static bool getCornerInRectCoords(const ov::Dict& corners, const std::string& whichCorner, double& sx, double& sy,
                                    double& sz);
  // Places the image's corners (ll, ul, lr, ur); false, leaving it alone,
  // when a corner is missing.
  static bool setCornersToRectCoords(CGLDisplayable& image, const ov::Dict& corners);

  // ----------------------------------------------------- fades and classes
  // Fade by FOV F between the limits L (largest) and S: e = (L - F) / (L - S)
  // for which 1, 1 - e for which 2, 1 for any other; clamped to 0..maximum.
  static double updateIntensity(double fov, double maximum, double largestFOV, double smallestFOV, int which);
  // Fading in from inLargest to inSmallest, then out from outLargest to
  // outSmallest; single precision, at most maximum.
  static double updateIntensity(double fov, double maximum, double fadeInLargestFOV, double fadeInSmallestFOV,
                                double fadeOutLargestFOV, double fadeOutSmallestFOV);
  // s = (L - F) / (L - S) for type 1, maxScale - that for type 2, 1 for any
  // other; minScale when s is below it, else s x maxScale.
  static double updateScale(double fov, int type, double largestFOV, double smallestFOV, double minScale,
                            double maxScale);
  // The code of a "subClass": 1 galaxy ... 12 stars; 0 for "NF" and unknown.
  static uint64_t getSubclassCode(const std::string& subClass);
  // The point colour of a class entry of "dso_config" ((1, 0.5, 1) without one).
  static void getItemColor(const ov::Dict* entry, float& r, float& g, float& b, float& a);
  // Label fade: mode 2 between the record's "fadeInTopFOV" and
  // "fadeInBottomFOV" (70 and 55 when absent or 0) times the scale.
  static void setFadeValues(CGLSkyLabel& label, const ObjectRecord& record, double scale);

  // --------------------------------------------------------------- passes
  virtual void drawPoints(const MATRIXD& modelview, const MATRIXD& projection);
  void drawNames(const MATRIXD& modelview, const MATRIXD& projection);
  void drawGlyphs(const MATRIXD& modelview, const MATRIXD& projection, double scaleWidestFOV, double scaleNarrowestFOV,
                  double intensityWidestFOV, double intensityNarrowestFOV, double dotsNarrowestFOV);
  void drawSkyImages(const MATRIXD& modelview, const MATRIXD& projection);

  // ------------------------------------------------------------ cloud data
  void handleNotifications(const ov::Notification& notification);
  // Copies the favourite mark of each cloud record ("ATTR<uuid>") into the
  // record of that object, when this collection has it.
  void applyCloudRecords(const ov::Array& records);
  // The object identifier of a cloud record name "ATTR<uuid>"; nothing for
  // any other text.
  static std::optional<int64_t> objectUUIDFromCloudUUID(const std::string& cloudUUID);

 protected:
  // Reads the view's FOV into the pass; false (and nothing to draw but the
  // sky images) without a viewpoint.
  bool beginPass();
  // Uploads the matrices, PointSize and Intensity and draws every point.
  void drawPointsWith(const MATRIXD& modelview, const MATRIXD& projection, float pointSize, float intensity);
  // The flag as read for drawing (Clear counts).
  bool flag(OVPrefFlag f) const;

  std::string m_Catalog, m_SQLID, m_Prefix;
  PackedRecords m_Records;
  // The records handed out unpacked, by index.
  std::map<size_t, ObjectRecord> m_Unpacked;
  std::vector<SkyImage> m_SkyImages;
  std::vector<_DSOVertex> m_VertexList;
  ov::Dict m_DSOConfigDict;
  CGLSkyLabels m_DSONames, m_DSOProperNames;
  float m_PointSize = 6.0f;
  double m_MaxScale = 0.75;
  Pass m_Pass;

 private:
  void initialize(const std::string& shader);
  // A number of the record at `index`, unpacked or not.
  std::optional<int64_t> recordInt(size_t index, std::string_view key) const;
  void loadGlyphs();
  void initSkyImage(size_t record, const ov::Dict& dict);
  void initializeShader(const std::string& shader);
  void initializeBufferData();
  void initializeLabels();

  // Symbols by file name, one texture each, shared by the classes naming it.
  std::vector<std::pair<std::string, std::unique_ptr<CGLTexture2D>>> m_Glyphs;
  CGLDSOGlyphBatch m_GlyphBatch;
  std::shared_ptr<CGLShader> m_Shader;
  uint32_t m_ShaderHandle = 0;
  CGLUniformHandles m_UniformHandles;
  _DSOAttributeHandles m_AttributeHandles;
  uint32_t m_VertexArrayObject = 0, m_VertexBufferObject = 0;
  ov::ObserverToken m_Observer;
  // Lets work dispatched to the main thread see whether the collection is gone.
  std::shared_ptr<CGLDSOCollection*> m_Self;
};
