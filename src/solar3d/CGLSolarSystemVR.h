#pragma once
// The owner of the 3-D solar system: builds the scene tree once, moves every
// body to its place for the sky's date once a frame, draws the tree farthest
// first for each view, measures how much of the Sun's disc the bodies cover,
// finds bodies by name and is a pick source (the body under a tap answers its
// catalogue record; it registers on "pickManagerReady", or when made after
// it, and tells the pick cursors where a body is). Main thread; made after
// the GL context exists.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/Vec3D.h"
#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickDataManager.h"
#include "skyview/OVSkyLayer.h"
#include "solar3d/CGLSystem.h"

class OVSkyviewES2;

class CGLSolarSystemVR : public OVPickDelegate {
 public:
  // A pick answers the body within this many points of the cursor.
  static constexpr double kPickDistance = 20;
  // However small a body is drawn, a press this close to its centre (points) is on it.
  static constexpr double kSmallestPickRadius = 6;
  // The lens flare's scale is 1 at this field of view (25 degrees).
  static constexpr float kLensFlareReferenceFOV = 0.4363323129985824f;
  static constexpr float kLensFlareMostScale = 1.0f;
  static constexpr double kLensFlareReach = 80;
  // The Sun's mean angular radius (0.267 degrees).
  static constexpr double kSunSemiDiameter = 0.00465;

  // With create on, builds the scene on the first call; with it off, the
  // controller only once it exists.
  static CGLSolarSystemVR* getObject(bool create);
  static void resetForTesting();
  // The sky view's solar-system slot (made at its start, with the GL
  // context): builds the scene, then for each view places the bodies before
  // the view's matrices are built and draws them in the view.
  static std::shared_ptr<OVSkyLayer> makeSkyLayer(OVSkyviewES2& skyview);
  // The scene and what its first frame on the ground draws that the scene
  // makes on first use (the Moon's feature labels), made before the sky view
  // (the slot's ahead work).
  static void makeAhead();

  CGLSolarSystemVR();
  ~CGLSolarSystemVR() override;
  CGLSolarSystemVR(const CGLSolarSystemVR&) = delete;
  CGLSolarSystemVR& operator=(const CGLSolarSystemVR&) = delete;

  // The first node, depth first from the root, whose name begins with the
  // name; none for an empty name or no match.
  CGLSystem* getObjectByName(const std::string& name) const;
  // The body's position; (0, 0, 0) without such a body.
  Vec3D getWorldLocationD(const std::string& name) const;
  void getWorldLocation(const std::string& name, float out[3]) const;

  // Once a frame before drawing: the Sun's RA and Dec into the global state,
  // every body's position (parents before moons), then every body's distance
  // from the main viewpoint.
  void updateHeliocentricLocations(const Visual& visual);
  // Flags with bit 0: the shadow-map pass (nothing without a shadow map).
  // Otherwise the bodies farthest first, then, with flag 84 and the Sun not
  // wholly covered, the Sun's lens flare at the strength the bodies leave it.
  void draw(const Visual& visual, int vrFrameToUpdate, void* view, int flags);
  void drawSortedSolarsystem(const Visual& visual, int vrFrameToUpdate, int flags);

  // How much of the Sun's disc the bodies cover, seen from a point: 0 to 1
  // in `percentCovered`; true when some body covers any of it. False, with
  // nothing written, without a Sun. Only bodies that are shown, in front of
  // the viewer and nearer than the Sun count.
  bool isSunOccluded(const Vec3D& viewer, const MATRIXD& projectionView, double& percentCovered) const;
  bool isSunOccluded(int viewpointID, const Visual& visual, int occlusionBasis, double& percentCovered) const;
  // The coverage of the Sun by one body: 0.5 minus the angular gap between
  // the body's limb and the Sun's centre over the Sun's angular diameter,
  // clamped to 0..1.
  static double coverage(double bodyAngularSize, double bodyRadius, double distanceFromSunLine, double sunAngularSize);
  // The Sun's last covered fraction (from the last draw).
  double getSunCoveredFraction() const { return m_SunCovered; }

  // The lens flare: its scale for a field of view (five times larger with
  // large Sun and Moon, but never above kLensFlareMostScale, so that its
  // glows never flood the view), and the screen point (points from the top
  // left) of the Sun's origin, none when it lies behind the viewer.
  static float lensFlareScale(double fovRadians, bool largeSunAndMoon);
  static std::optional<std::pair<double, double>> lensFlareSource(const MATRIXD& projectionView, double width,
                                                                  double height);
  // How much of the flare shows for a source (points from the top left) on
  // or beside a width x height view: all of it on the view, fading to none
  // kLensFlareReach points beyond its edge, the band in which the edge
  // glows fade too.
  static double lensFlareReachFade(double x, double y, double width, double height);
  // The Sun's upper limb is below the local horizon at the current place
  // and time.
  OVPickPrecedence pickPrecedence() const override { return OVPickPrecedence::SolarSystem; }
  static bool isSunBelowHorizon();

  // Pick source: the catalogue record of the body nearest the cursor within
  // 20 points (cursor y from the bottom); the bias and the maximum distance
  // are not used.
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                            BottomLeftPoint cursor, double maxDistance) override;
  CGLSystem* getClosestBodyToScreenLocation(const Visual& visual, double cursorX, double cursorY);

  CGLSystem& root() { return *m_SolarSystem; }
  const std::vector<std::string>& getOccluderNames() const { return m_ObjectNames; }

  CGLSystem *m_Sun = nullptr, *m_Mercury = nullptr, *m_Venus = nullptr, *m_Earth = nullptr, *m_Mars = nullptr,
            *m_Jupiter = nullptr, *m_Saturn = nullptr, *m_Uranus = nullptr, *m_Neptune = nullptr, *m_Pluto = nullptr,
            *m_LocalAtmosphere = nullptr;

 private:
  void initializeSystem();
  void initializePlanetsNStuff();
  void drawLensFlare(const Visual& visual, double covered);

  std::vector<std::string> m_ObjectNames;
  std::vector<const CGLSystem*> m_Occluders;  // the nodes of m_ObjectNames
  std::unique_ptr<CGLSystem> m_SolarSystem;
  double m_SunCovered = 0;
  ov::ObserverToken m_PickObserver;
};
