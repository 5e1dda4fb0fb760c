#pragma once
// A node of the 3-D solar system's scene tree: the root ("solar_system") and,
// below it, every body. A node has a name (the lower-case key of every
// lookup), a parent and the children it owns, its size, its place in the
// scene and its distance to the viewer. The tree finds bodies by name
// prefix, sorts every node's children farthest first before drawing, walks
// itself to update positions, projects bodies to the screen, measures their
// apparent size and finds the body nearest a screen point.
//
// Scene units are 1,000,000 km, heliocentric, y toward ecliptic north
// (x = ecliptic x, y = ecliptic z, z = -ecliptic y). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLPlanetDescription.h"

struct Visual;

// Draw states (set by the camera).
using DrawState = int64_t;
inline constexpr DrawState kDrawStateShown = 1;
// The body the camera stands on (the Earth, seen from its surface): not
// itself seen as a body, but its moons are.
inline constexpr DrawState kDrawStateObserverOn = 2;
// Radius units of getRadiusInUnits.
enum RadiusUnit : int { kRadiusMiles = 1, kRadiusKilometres = 2, kRadiusSceneUnits = 3 };

// Where a node projects: screen x and y (points, y down from the top of the
// viewport), the clip z as the depth and the clip w.
struct ScreenLocation {
  double x = 0, y = 0, depth = -1, w = 0;
};

class CGLSystem {
 public:
  static constexpr size_t kNameLength = CGLPlanetDescription::kNameLength;
  static constexpr size_t kParentNameLength = CGLPlanetDescription::kParentNameLength;
  // Picks farther than this from every body find nothing.
  static constexpr double kNoPick = 10000000;

  // The root: its name (cut to 19 characters) and display radius.
  CGLSystem(const char* name, double radius);
  virtual ~CGLSystem();
  CGLSystem(const CGLSystem&) = delete;
  CGLSystem& operator=(const CGLSystem&) = delete;

  // Virtual operations.
  virtual void draw(const Visual& visual, int eyeFrame, int flags) {}
  virtual bool isReflector() const { return false; }
  virtual bool isReflectable() const { return false; }
  virtual void getReflectedColor(float rgb[3]) const {}
  virtual double getRadius(bool scaled) const { return getRadiusInUnits(kRadiusSceneUnits, scaled); }
  virtual double getAngularSize(double x, double y, double z) const;
  virtual void updatePosition(const Visual& visual) {}

  // Tree.
  // Appends the node (taking it) and makes this node its parent; answers it.
  CGLSystem* addChild(std::unique_ptr<CGLSystem> child);
  // Depth first from this node, this node before its children, children in
  // insertion order: the first node whose name begins with `name`. An empty
  // or absent name finds nothing.
  CGLSystem* findByName(const char* name);
  // Rebuilds the draw lists of this node and every node below, farthest from
  // the viewer first. Equal distances keep no particular order.
  void sortByDistance();
  // The children in the last sorted order, but for `except` (a child its
  // owner draws itself at another point of the frame).
  void drawChildren(const Visual& visual, int eyeFrame, int flags, const CGLSystem* except = nullptr);
  // updatePosition on this node, then on every child (parents before moons).
  void updatePositions(const Visual& visual);
  // Sets the distance to the viewer of this node and every node below.
  void measureDistances(const Vec3D& viewer);
  // State 1 is set on every ancestor too.
  void setDrawState(DrawState state);
  DrawState getDrawState() const { return m_DrawState; }
  void setHoverTarget(bool on) { m_HoverTarget = on; }
  void setShadowTarget(bool on) { m_ShadowTarget = on; }
  bool isHoverTarget() const { return m_HoverTarget; }
  bool isShadowTarget() const { return m_ShadowTarget; }

  // Facts.
  const char* getName() const { return m_Name; }
  const char* getDisplayName() const { return m_DisplayName; }
  const char* getParentName() const { return m_ParentName; }
  bool hasParentName() const;  // not "<none>"
  CGLSystem* getParent() const { return m_Parent; }
  const std::vector<std::unique_ptr<CGLSystem>>& getChildren() const { return m_Children; }
  const std::vector<CGLSystem*>& getDrawList() const { return m_DrawList; }
  int32_t getUUID() const { return m_UUID; }
  int64_t getBodyType() const { return m_BodyType; }
  void setBodyType(int64_t type) { m_BodyType = type; }
  uint64_t getFlags() const { return m_Flags; }
  double getDisplayRadius() const { return m_DisplayRadius; }
  double getScale() const { return m_Scale; }
  double getSuperSizeScale() const { return m_SuperSizeScale; }
  double getSystemScale() const { return m_SystemScale; }
  double getAxisRA() const { return m_AxisRA; }
  void setAxis(double ra, double dec) {
    m_AxisRA = ra;
    m_AxisDec = dec;
  }
  double getAxisDec() const { return m_AxisDec; }
  double getRotationAngle() const { return m_HelioRotation; }
  double getParentPixelSize() const { return m_ParentPixelSize; }

  // Position.
  double getDistanceToViewer() const { return m_DistanceToViewer; }
  const Vec3D& getPositionD() const { return m_PositionD; }
  const float* getPosition() const { return m_Position; }
  void setPosition(double x, double y, double z);
  void setPosition(const Vec3D& p) { setPosition(p.x, p.y, p.z); }
  double getDistanceFrom(double x, double y, double z) const;
  const MATRIXD& getModelMatrixD() const { return m_ModelMatrixD; }
  const MATRIX& getModelMatrix() const { return m_ModelMatrix; }
  // RotY(360 - axis RA) x RotZ(90 - axis Dec).
  void getAxisRotation(MATRIXD& out) const;
  // The same pole turned to the mean equator of the engine's date: the poles
  // are J2000 directions, precessed (P x RotY(360 - ra) x RotZ(90 - dec));
  // the Earth's own pole, and the local atmosphere's that rides on it, are
  // the pole of date already and are not turned. Made again only when the
  // date changes.
  const MATRIXD& getAxisRotationOfDate() const;

  // Size.
  // The radius (not the display radius) in miles, kilometres or scene units
  // (0 for another unit); scaled, times the scale and, while "large Sun and
  // Moon" is on, the super-size scale.
  virtual double getRadiusInUnits(int unit, bool scaled) const { return radiusInUnits(unit, scaled, false); }
  // Apparent diameter (radians) seen from a point, at least as seen from
  // 0.000001 scene units.
  double getAngularSizeFrom(const Vec3D& p) const { return getAngularSize(p.x, p.y, p.z); }
  // Pixels across on a screen whose larger side is `screenSide`, seen from a
  // point with a field of view (radians).
  double getPixelSize(const Vec3D& from, double fovRadians, double screenSide) const;

  // Projection with a projection-view matrix onto a viewport (points). A
  // clip w of exactly 0 answers (0, 0) at depth -1.
  ScreenLocation getScreenLocation(const MATRIXD& projectionView, double viewportWidth, double viewportHeight) const;
  // How the bodies are drawn, for picks on their discs: where the viewer
  // stands (scene units), the projection's focal length in points (half the
  // viewport's height times the projection's y scale) and the smallest
  // radius, in points, within which a drawn body answers however small.
  struct DrawnDiscs {
    Vec3D viewer;
    double focal = 0;
    double smallestRadius = 0;
  };
  // The body under a cursor (points, y from the bottom of a screen
  // `screenHeight` high) among this node's children and the moons of those
  // shown or stood on. With `discs`: a body whose drawn disc covers the
  // point, the one nearest the viewer when several do; else a body whose
  // dot of the smallest radius covers it, a planet before its moons (their
  // dots stand within the planet's at wide fields), the nearest centre
  // first. Otherwise, and without `discs`, the body whose centre is nearest,
  // closer than `maxDistance`; nothing otherwise. Bodies behind the viewer,
  // and the body the viewer stands on, are never candidates.
  CGLSystem* getClosestObjectToScreenLocation(const MATRIXD& projectionView, double viewportWidth,
                                              double viewportHeight, double screenHeight, double cursorX,
                                              double cursorY, double maxDistance, const DrawnDiscs* discs = nullptr);

 protected:
  // A body: the defaults of a node, named and sized by its description.
  CGLSystem();
  void applyDescription(const CGLPlanetDescription& d);
  void setDistanceToViewer(double d) { m_DistanceToViewer = d; }
  void setParentPixelSize(double p) { m_ParentPixelSize = p; }
  void setHelioRecord(const Vec3D& vector, double longitude, double latitude, double distance, double rotation);
  static void copyName(char* field, size_t length, const char* text);
  // The radius conversion, with "large Sun and Moon" read ignoring Clear or not.
  double radiusInUnits(int unit, bool scaled, bool largeIgnoringClear) const;

  char m_ParentName[kParentNameLength + 1] = "<none>";
  DrawState m_DrawState = kDrawStateShown;
  double m_DisplayRadius = 0;
  double m_Radius = 0;
  double m_Scale = 1;
  double m_SuperSizeScale = 1;
  uint64_t m_Flags = 0;
  char m_DisplayName[kNameLength + 1] = "";
  char m_Name[kNameLength + 1] = "";
  CGLSystem* m_Parent = nullptr;
  double m_AxisRA = 0, m_AxisDec = 0;
  mutable MATRIXD m_AxisOfDate{};
  mutable double m_AxisOfDateJD = 0, m_AxisOfDateRA = 0, m_AxisOfDateDec = 0;
  mutable bool m_AxisOfDateMade = false;
  std::vector<CGLSystem*> m_DrawList;
  int32_t m_UUID = 0;
  double m_SystemScale = 1;
  double m_HelioLongitude = 0, m_HelioLatitude = 0, m_HelioDistance = 0;
  Vec3D m_HelioVector;
  double m_HelioRotation = 0;
  Vec3D m_PositionD;
  float m_Position[3] = {0, 0, 0};
  MATRIX m_ModelMatrix;
  MATRIXD m_ModelMatrixD;
  bool m_HoverTarget = false, m_ShadowTarget = false;
  std::vector<std::unique_ptr<CGLSystem>> m_Children;
  double m_ParentPixelSize = -1;
  int64_t m_BodyType = kBodyTypeUnset;
  double m_DistanceToViewer = 0;
};
