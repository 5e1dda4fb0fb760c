#pragma once
// The telescope array on the sky (the sky view's slot after the trace
// marker, planetarium only): while a beam is usable (calibrating or
// observing) a crosshair at each beam coloured by its state with its target's
// name beside it, and the Kepler spacecraft's search field (21 modules round
// its published centre, from resources/online/KeplerScanRegion.plist) with its
// name. Beams and field are J2000, precessed to the sky's date when the status
// changes or the date moves by more than a year. Nothing is drawn before the
// client exists (the first "centerSETI" makes it).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "skyview/OVSkyLayer.h"

class CGLOutlineNew;
class CGLSkyImage;
class CGLSkyLabel;
class OVFont;
struct OVArrayStatusRecord;

class OVTelescopeArrayOverlay final : public OVSkyLayer {
 public:
  static constexpr char kMarkerImage[] = "crosshair.white.32.png";
  static constexpr char kFieldTable[] = "online/KeplerScanRegion.plist";

  static std::shared_ptr<OVSkyLayer> makeSkyLayer(OVSkyviewES2& view);
  // The planetarium's views.
  static bool drawsIn(const OVSkyPass& pass);
  OVTelescopeArrayOverlay();
  ~OVTelescopeArrayOverlay() override;

  void draw(const Visual& visual, const OVSkyPass& pass) override;

  // The field's modules as closed outlines of J2000 corners (radians: ra,
  // dec pairs), from the geometry table; none without a usable table.
  static std::vector<std::vector<std::pair<double, double>>> keplerModules(const ov::Dict& geometry);
  // Marker scale and brightness at a field of view (radians).
  static double markerScale(double fov);
  static double markerBrightness(double fov, bool nightVision);
  // Where the last draw put the first three markers (points from the lower
  // left; -1000 when not drawn).
  const std::array<std::array<float, 2>, 3>& glyphLocations() const { return m_ATAGlyphLocationCache; }

 private:
  struct Beam {
    double ra = 0, dec = 0;  // of date
    bool placed = false;
    std::string state;
    std::unique_ptr<CGLSkyLabel> label;
  };
  void rebuild(const std::shared_ptr<const OVArrayStatusRecord>& status, double jd);
  void rebuildField(double jd);

  std::unique_ptr<CGLSkyImage> m_ATAGlyph;
  std::unique_ptr<CGLOutlineNew> m_KeplerScanRegion;
  std::shared_ptr<OVFont> m_Font;
  std::shared_ptr<const OVArrayStatusRecord> m_Shown;
  std::vector<Beam> m_Beams;
  double m_BeamsJD = 0, m_FieldJD = 0;
  std::array<std::array<float, 2>, 3> m_ATAGlyphLocationCache{};
};
