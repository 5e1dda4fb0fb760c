#pragma once
// A body of the 3-D solar system: a scene node configured by its planet
// description. It obtains the GL programs and textures the description
// names, builds three levels of detail of its sphere, keeps its position up
// to date from the astronomy engine, and offers the steps every body class
// combines in its own draw: the level of detail, the point sprite standing
// in for a body too small to see, the name label and the light a moon gets
// from its planet. Its own draw does nothing.
//
// The surface map is decoded the first time the body is drawn more than a
// few pixels wide; until then the body wears a 1 x 1 texture of its colour,
// so start-up decodes no map. Likewise a level of detail's sphere is built
// the first time that level is chosen. Main thread, GL context current.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "solar3d/CGLPlanetDescription.h"
#include "solar3d/CGLSystem.h"

class CGLSkyLabel;
class CGLSphereVR;
class CGLTexture2D;
namespace ov {
struct Image;
}

// The uniforms a body program may have, in the order of the location record.
enum class BodyUniform : int {
  // clang-format off
  Modelview, Projection, TranslationMatrix, NormalMatrix, RotationMatrix, ModelviewTransProjectionMatrix,
  ShadowModelviewTransProjectionMatrix, ShadowFBOTexture, EyepointPosition, NoAtmo, RotatedLightPosition,
  LightPosition, RotatedCameraPosition, DiurnalRotationMatrix, AxialTiltAndDiurnalMatrix, AxialTiltMatrix,
  ShadowAxialTiltMatrix, ObliquityMatrix, RotatedSunPositionTestMatrix, AtmoRefractedColor, DiurnalSunPosition,
  RingTexture, RingBrightness, EarthDay, EarthNight, EarthCloud, AtmosphereIntensity, DayIntensity,
  ReflectedColor, Reflectable, BacklightSourceLocation, ReflectedLightSourceVector,
  ParentReflectedPhaseIntensity, SurfaceTexture, CloudTexture, NightCloudLevel, IsCloudMap, AlphaLevel,
  LocationTexture, TopographyTexture, ContourMap, UseBumpmapping, UseClouds, v3InvWavelength, v3CameraPos,
  fCameraHeight, fCameraHeight2, fOuterRadius, fOuterRadius2, fInnerRadius, fKrESun, fKmESun, fKr4PI, fKm4PI,
  fScale, fScaleDepth, fScaleOverScaleDepth, fXBias, fYBias, fZBias, fSurfaceBrightness, fAtmoIntensity,
  fGroundAtmoIntensity, fPlanetIntensity, fOverallIntensity, iMode, g, g2,
  // clang-format on
  Count
};

// The 68 uniform locations of one body program; -1 until looked up, and -1
// for a uniform the program lacks (GL ignores setting it).
struct _UniformHandles {
  std::array<int32_t, static_cast<size_t>(BodyUniform::Count)> location;
  _UniformHandles() { reset(); }
  void reset() { location.fill(-1); }
  int32_t operator[](BodyUniform u) const { return location[static_cast<size_t>(u)]; }
  // Looks the uniforms up in the program (nothing for program 0).
  void lookUp(uint32_t program, std::initializer_list<BodyUniform> uniforms);
  static const char* name(BodyUniform u);
};

// Attribute locations of "Position", "Normal", "Tangent", "TextureCoord".
struct _AttributeHandles {
  int32_t Position = -1, Normal = -1, Tangent = -1, TextureCoord = -1;
};

// One ring of a body: a closed strip of 2n + 2 vertices in the body's
// equatorial plane (y is the pole), inner vertices with texture v = 0, outer
// with v = 1, u running once around.
struct RingRecord {
  float inner = 0, outer = 0, alpha = 0;
  std::vector<float> vertices;  // 11 floats a vertex
  int32_t vertexCount = 0;
  uint32_t vao = 0, buffer = 0;
};

struct GlobeLevel {
  std::unique_ptr<CGLSphereVR> globe;
  std::unique_ptr<CGLSphereVR> shell;  // the atmosphere shell, none without one
  uint32_t globeVAO = 0;
  uint32_t shellVAO = 0;
};

class CGLPlanetVR : public CGLSystem {
 public:
  // Apparent size thresholds of the levels of detail (share of the field of view).
  static constexpr double kFinestAbove = 0.15, kMiddleAbove = 0.075;
  static constexpr double kFinestAboveWithShell = 0.075, kMiddleAboveWithShell = 0.0375;
  // Below this many pixels across a body keeps its colour texture.
  static constexpr double kMapAbovePixels = 4;
  // A point sprite hides below this many pixels in spaceflight (except planets).
  static constexpr double kSmallestSprite = 0.01;

  // Builds the body from the bundle's description "<descriptionName>.xml".
  // A missing description, one that does not parse or one without a
  // positive radius or a name stops the program naming the file.
  explicit CGLPlanetVR(const char* descriptionName);
  ~CGLPlanetVR() override;

  bool isReflector() const override { return (m_Flags & kReflector) != 0; }
  bool isReflectable() const override { return (m_Flags & kReflectable) != 0; }
  void getReflectedColor(float rgb[3]) const override;
  void updatePosition(const Visual& visual) override;

  const CGLPlanetDescription& description() const { return m_Description; }
  bool isShadowCaster() const { return (m_Flags & kShadowCaster) != 0; }
  void setFlags(uint64_t bits, bool add) { m_Flags = add ? (m_Flags | bits) : bits; }

  // The level of detail for the main viewpoint's view of the body.
  void chooseLevelOfDetail();
  // The level chooseLevelOfDetail would choose now (-1 for a body without
  // spheres), and choosing it, its spheres built on first use: a body whose
  // globe may not be drawn picks the level when placed and builds it only
  // when it draws.
  int levelOfDetailNow() const;
  void useLevelOfDetail(int level);
  int currentLevel() const;
  // Level 0 (finest), 1 or 2 for an apparent size r (angular size over the
  // field of view).
  static int levelForApparentSize(double r, bool hasShell);

  // The point sprite and the label. Pass 2 or 3 turns the sprites' depth
  // test on, 0 off, 1 keeps it.
  void drawPointSprite(const Visual& visual, int pass);
  void drawLabelIfVisible(const Visual& visual, int pass);
  void drawLabel(int pass, double x, double y, double pixelSize);
  // The sprite size law (before the device factor); nothing for no sprite.
  // In spaceflight it reads the body's pixel size against the sprite
  // texture's width (0: no texture, no sprite), outside it the field of view
  // (radians) against the description's limits (degrees).
  static std::optional<double> pointSpriteSize(const CGLPlanetDescription& d, double textureWidth, bool spaceflight,
                                               double pixelSize, double fovRadians);
  static bool spriteDepthTest();

  // With the surface program current: the light this body receives from a
  // reflector parent.
  void setReflectedLighting(const Visual& visual);
  // The parent's phase as this body sees it, 1 - u.s: u the unit vector to
  // the parent, s the unit vector to the Sun (0 to 2).
  static double reflectedPhase(const Vec3D& toParent, const Vec3D& toSun);

  // Pixels across for the main viewpoint.
  double getPixelSizeForMainViewpoint() const;
  // The globe's diameter on the screen in pixels as the frame's projection
  // draws it (the pixel size above measures the angle against the longer
  // screen side and grows faster than the projected disc up close).
  double getProjectedDiameter(const Visual& visual) const;
  // Refreshes the parent's pixel size (0 without a parent body).
  void storeParentPixelSize();

  // Rings: the strips are built for every ring entry when the description
  // asks for solid rings with at least three segments.
  static constexpr int kMinRingSegments = 3;
  static constexpr int64_t kMaxRingSegments = 100000;
  static void buildRingStrip(float inner, float outer, int segments, std::vector<float>& vertices);
  // How many ring strips a description makes: none without solid rings,
  // with fewer than three segments or without a ring entry.
  static size_t ringStripsToBuild(const CGLPlanetDescription& d, uint64_t flags);
  void initializeRingVAO(int segments, int ring);
  int getRingCount() const { return m_RingCount; }
  const RingRecord& getRing(int i) const { return m_Rings[i]; }
  // Whether the ring pass draws anything: solid rings and a built strip.
  bool hasRingPass() const;
  // Pass 0 the normal draw, 1 the shadow map; `bodyMatrix` places the body
  // (projection-view x model; in the shadow pass the whole shadow matrix).
  void drawRingPass(const Visual& visual, const MATRIXD& bodyMatrix, int pass);
  void drawRings(const Visual& visual, const MATRIXD& bodyMatrix, uint32_t program, const _UniformHandles& uniforms,
                 bool shadow);
  // The rings' brightness for the Sun's elevation over their plane: |n.s|
  // over 20 degrees' worth, within 0.4 to 0.9 (n the unit pole, s the unit
  // vector to the Sun, both in the scene frame).
  static double ringBrightness(const Vec3D& pole, const Vec3D& toSun);
  // The body's pole in the scene frame (the ecliptic tilt, then the pole).
  Vec3D getPoleInScene(const Visual& visual) const;
  // The shadow-map pass: the globe with the globe shadow program, then the
  // rings with the ring shadow program, through V x M x O x Y x Z x D (V the
  // shadow view's projection-view); that matrix is kept for the normal pass.
  void drawGlobeGeometry(const Visual& shadowVisual);
  const MATRIX& getShadowMatrix() const { return m_ShadowMatrix; }

  uint32_t getSurfaceProgram() const { return m_SurfaceProgram; }
  uint32_t getSkyProgram() const { return m_SkyProgram; }
  uint32_t getSurfaceTexture() const { return m_SurfaceTexture; }
  bool hasSurfaceMap() const { return m_SurfaceMapLoaded; }
  const GlobeLevel* getCurrentModel() const { return m_CurrentModel; }
  const char* getDrawingText() const { return m_DrawingText.c_str(); }
  CGLSkyLabel* getLabel() const { return m_Label.get(); }
  bool hasPointTexture() const { return m_PointTexture != nullptr; }
  // The downloaded cloud map: a JPEG of at most 16 MiB that ends with its
  // end-of-image marker (a cut-off transfer does not) and decodes to a 2:1
  // map at most 4096 pixels wide. What is wrong with it, or nothing (and the
  // decoded picture in `decoded`).
  static constexpr size_t kMaxCloudMapBytes = 16u << 20;
  static constexpr int kMaxCloudMapWidth = 4096;
  static std::optional<std::string> cloudMapProblem(const std::vector<uint8_t>& bytes, ov::Image& decoded);
  // The maps only a drawn globe wears (night lights, topography, clouds),
  // loaded by the first globe draw (beginGlobe), once; the active texture
  // unit and its binding stay as they were.
  void loadGlobeMaps();
  // Wears another texture in place of the surface map (the body owns it).
  void replaceSurfaceTexture(uint32_t texture);

 protected:
  // Decodes the surface map once the body is wide enough on screen: wider
  // than a few pixels and within the view (a body behind the viewer or off
  // the screen keeps its colour until it shows).
  void loadSurfaceMapIfWide(const Visual& visual, double pixelSize);
  // A moon's offset from its planet turned from the planet's equator into
  // the ecliptic scene frame (by the planet's pole and the ecliptic tilt).
  Vec3D turnedByParentPole(const Vec3D& offset) const;
  // The GL state of a globe: depth test (less or equal), no blending, back
  // faces culled, the surface map on unit 0 (the globe's other maps loaded).
  void beginGlobe();
  // Back to the state around the bodies: blending on, no culling.
  static void endGlobe();
  static void sendMatrix(int32_t location, const MATRIXD& m);
  // The surface program's "Position", "Normal", "Tangent" and "TextureCoord".
  void lookUpAttributes();
  static void sendVector(int32_t location, const Vec3D& v);
  // The offset from the parent of a moon is turned from its planet's
  // equator into the ecliptic, except where the engine answers it in the
  // ecliptic already (Pluto's moon).
  bool offsetNeedsParentPole() const;

  CGLPlanetDescription m_Description;
  bool m_LabelForced = false;
  uint32_t m_SkyProgram = 0, m_SurfaceProgram = 0, m_RingShadowProgram = 0, m_GlobeShadowProgram = 0, m_RingProgram = 0;
  uint32_t m_SurfaceTexture = 0, m_SurfaceTexture2 = 0, m_NightTexture = 0, m_CloudTexture = 0, m_TopographyTexture = 0,
           m_RingTexture = 0;
  bool m_SurfaceMapLoaded = false;
  bool m_SurfaceMapFailed = false;
  bool m_GlobeMapsLoaded = false;
  std::unique_ptr<CGLSkyLabel> m_Label;
  std::unique_ptr<CGLTexture2D> m_PointTexture;
  GlobeLevel m_Levels[3];
  GlobeLevel* m_CurrentModel = nullptr;
  _UniformHandles m_UniformHandles;
  _AttributeHandles m_AttributeHandles;
  MATRIX m_ShadowMatrix;
  MATRIXD m_ShadowMatrixD;
  RingRecord m_Rings[CGLPlanetDescription::kMaxRings];
  int m_RingCount = 0;
  _UniformHandles m_RingUniforms, m_RingShadowUniforms, m_GlobeShadowUniforms;
  std::string m_DescriptionName;
  std::string m_DrawingText;  // "Drawing <display name>", the text of the body's GL debug group

 private:
  void loadDescriptionFile(const char* descriptionName);
  void loadShaders();
  void buildGlobeMeshes();
  // Level i of the globe, its spheres and vertex arrays built on first use.
  GlobeLevel& builtLevel(int i);
  void initializeVAO(GlobeLevel& level);
  void initializeShadowPrograms();
  void buildRings();
  void loadTextures();
  void createLabel();
  uint32_t loadBundleTexture(const std::string& file, int unit);
  // The cloud map from the documents folder on unit 3, or 0 (logged) when
  // there is none or it is refused.
  uint32_t loadDownloadedCloudMap(const std::string& file);
};
