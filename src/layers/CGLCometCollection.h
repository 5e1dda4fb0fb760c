#pragma once
// The comet of the sky: one comet on a parabolic orbit, read from the table
// "NonperiodicComets" (entry 1 is the one shown), placed for the sky date by
// the parabolic method (the parameter s of Barker's equation, the Earth from
// mean elements of 1980.0) and drawn as a tail picture turned away from the
// Sun with its name beside it. It answers its position to the What's Up
// chart and aims the view at itself on "centerComet".
//
// Its brightness is the total magnitude of the table's M1 and K1 (JPL's
// comet magnitude parameters): m = M1 + 5 log10(delta) + K1 log10(r), with
// delta and r its distances from the Earth and the Sun in AU. The head is
// drawn as a star of that magnitude would be, the tail fades with it, and a
// comet fainter than the faintest star shown is not drawn at all. A table
// without M1 and K1 falls back to showing the comet within 4 AU of the Sun.
//
// Positions are of date: the elements are J2000, so the heliocentric
// longitude is carried to the equinox of date before the Earth is taken
// away; the layer draws with the view's of-date celestial model-view.
// Main thread only, with the GL context current for drawing.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skyview/OVSkyLayer.h"

class CGLSkyLabel;
class CGLTexture2D;
class OVFont;

class CGLCometCollection : public OVSkyLayer {
 public:
  static constexpr const char* kTableName = "NonperiodicComets.plist";
  static constexpr const char* kTailImage = "CometISONMix2.512x128.2.alpha.centered.png";
  // The keys of a table entry.
  static constexpr const char* kNameKey = "name";
  static constexpr const char* kPerihelionTimeKey = "epochJD_t";
  static constexpr const char* kPerihelionDistanceKey = "perihelionDistance_\U0001D45E";
  static constexpr const char* kArgOfPerihelionKey = "argOfPerihelion_\U0001D6DA";
  static constexpr const char* kNodeKey = "LLAN_\u03A9";
  static constexpr const char* kInclinationKey = "inclination_i";
  static constexpr const char* kMagnitudeKey = "M1";       // total magnitude at 1 AU from the Sun and the Earth
  static constexpr const char* kMagnitudeSlopeKey = "K1";  // magnitudes per decade of the distance from the Sun

  // The elements of the shown comet (degrees, AU, Julian date).
  struct Elements {
    std::string name;
    double perihelionJD = 0, q = 0, argOfPerihelion = 0, node = 0, inclination = 0;
    // The magnitude parameters, when the entry has both.
    bool hasMagnitude = false;
    double M1 = 0, K1 = 0;
  };

  // The one layer, made (table, label, picture) on the first call.
  static CGLCometCollection& getObject();
  static std::shared_ptr<CGLCometCollection> getShared();
  static bool exists();
  // The planetarium's views.
  static bool drawsIn(const OVSkyPass& pass);
  // Tests: forget it (the GL context must be current when it had drawn).
  static void resetForTesting();

  // A layer over a table already read (tests); `table` is the whole array.
  explicit CGLCometCollection(const std::optional<ov::Value>& table);
  ~CGLCometCollection() override;
  CGLCometCollection(const CGLCometCollection&) = delete;
  CGLCometCollection& operator=(const CGLCometCollection&) = delete;

  // The elements of entry 1, or nothing when the table cannot show a comet:
  // fewer than two entries, entry 1 not a dictionary, or no positive q.
  static std::optional<Elements> readElements(const std::optional<ov::Value>& table);
  const std::optional<Elements>& getElements() const { return m_Elements; }

  // The sky slot: the comet at the sky date.
  void draw(const Visual& visual, const OVSkyPass& pass) override { draw(visual); }
  void draw(const Visual& visual);
  // Draws at a given place (radians, of date).
  void draw(const Visual& visual, double ra, double dec);

  // Right ascension and declination of date (radians) at a Julian date;
  // false, with nothing written, when there is no comet.
  bool calcPosition(double jd, double& ra, double& dec) const;
  // The distances from the Sun and from the Earth (AU) at a Julian date, on
  // the same orbit and Earth as calcPosition; false when there is no comet.
  bool calcDistances(double jd, double& sunDistance, double& earthDistance) const;
  // The total magnitude at a Julian date; nothing without a comet or
  // without magnitude parameters.
  std::optional<double> magnitude(double jd) const;
  // Whether the comet shows at a Julian date: its settings row (flag 22) is
  // on and it is brighter than the faintest star the sky shows now (without
  // magnitude parameters: within kActiveWithin of the Sun). The sky and the
  // What's Up chart show it by this one rule.
  bool shownAt(double jd) const;
  // The position at the sky date (the name is not used).
  bool getObjectLocationWithName(const std::string& name, double& ra, double& dec) const;
  // The tail's turn on the screen, radians clockwise from up.
  double getAngleToSunRads(double ra, double dec) const;
  static double getAngleToSunRadsCEQ(double ra, double dec, double sunRA, double sunDec);
  static double getAngleToSunRadsAzEl(double az, double el, double sunAz, double sunEl);
  // The parabolic parameter s: the root of s^3 + 3 s = W.
  static double calc_s(double jd, double perihelionJD, double q);
  // The Earth's heliocentric longitude (degrees, of date) and distance (AU).
  static void getEarthHCoords(double jd, double& L, double& R);
  // Into 0..360 by whole turns.
  static double clampTo360(double degrees);
  // The tail picture's scale at a field of view (degrees).
  static double tailScale(double fovDegrees);
  // The distance from the Sun (AU) on the parabola at a Julian date.
  static double sunDistance(double jd, double perihelionJD, double q);
  // A comet shows only while active: within this distance of the Sun (AU).
  static constexpr double kActiveWithin = 4.0;
  // How much of its tail a comet shows at a distance from the Sun (AU): all
  // of it within 2 AU, shrinking to nothing at kActiveWithin.
  static double tailLength(double sunDistanceAU);

  // The position computed at the last draw (radians; 0, 0 before any).
  double getCometRARads() const { return m_CometRARads; }
  double getCometDecRads() const { return m_CometDecRads; }
  // Where the head and the name went at the last draw (points from the
  // lower left), and whether anything was drawn.
  struct LastDraw {
    bool drawn = false;
    float x = 0, y = 0;
    double scale = 0, rotationDegrees = 0;
    // The head: its size in pixels across and its light (0..1, the tail's
    // too), and the magnitude it was drawn at (when the table has one).
    double headSize = 0, light = 0;
    std::optional<double> magnitude;
  };
  const LastDraw& lastDraw() const { return m_LastDraw; }

 private:
  void handleNotifications(const ov::Notification& n);
  // Position and distances at a Julian date (steps 1 to 3 of the method).
  bool place(double jd, double& ra, double& dec, double& sunDistance, double& earthDistance) const;

  std::optional<Elements> m_Elements;
  std::shared_ptr<CGLTexture2D> m_CometIcon2D;
  std::shared_ptr<CGLTexture2D> m_Head;  // the star sprite of m_HeadSprite
  const char* m_HeadSprite = nullptr;    // one of the star field's sprite names
  std::unique_ptr<CGLSkyLabel> m_CometName;
  std::shared_ptr<OVFont> m_Font;
  double m_CometRARads = 0, m_CometDecRads = 0;
  LastDraw m_LastDraw;
  ov::ObserverToken m_Observer;
};
