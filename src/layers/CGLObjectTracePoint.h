#pragma once
// One point of a traced object's track: a Julian date with the object's
// right ascension and declination (radians), magnitude and distance from
// the Earth.

class CGLObjectTracePoint {
 public:
  CGLObjectTracePoint() = default;
  CGLObjectTracePoint(double jd, double ra, double dec, double mag, double distToEarthAU)
      : m_JD(jd),
        m_RA(static_cast<float>(ra)),
        m_Dec(static_cast<float>(dec)),
        m_Mag(static_cast<float>(mag)),
        m_DistanceFromEarthAU(static_cast<float>(distToEarthAU)) {}

  // Writes the position; answers the Julian date.
  double getCoordinates(double& ra, double& dec) const {
    ra = m_RA;
    dec = m_Dec;
    return m_JD;
  }
  double julianDate() const { return m_JD; }
  float magnitude() const { return m_Mag; }
  float distanceFromEarthAU() const { return m_DistanceFromEarthAU; }

 private:
  double m_JD = 0;
  float m_RA = 0, m_Dec = 0, m_Mag = 0, m_DistanceFromEarthAU = 0;
};
