#pragma once
// Positions of the satellites of Mars, Jupiter, Saturn, Uranus, Neptune and
// Pluto relative to their planet at a Julian date `jd` of universal time
// (the theories take it as it is). The dispatchers answer the scene frame in
// millions of km and, where the satellite has a rotation model, its rotation
// angle in radians; an unknown name leaves the outputs at 0.

#include <string>

// Mean orbital elements: semi-major axis (AU), eccentricity, inclination,
// longitude of periapsis, longitude of the ascending node, mean anomaly in
// [0, 2 pi) (radians).
struct OrbitalElements {
  double a = 0;
  double e = 0;
  double i = 0;
  double pomega = 0;
  double node = 0;
  double M = 0;
};

void getGalileanMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation);
void getMarsMoonLocation(const std::string& name, double jd, double& x, double& y, double& z);
void getSaturnMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation);
void getUranusMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation);
void getNeptuneMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation);

// Charon's position about Pluto: an ecliptic (z-up) vector in astronomical
// units.
void charonEclipticVector(double& x, double& y, double& z, double jd);

// The Galilean satellites in Jupiter's equatorial frame (AU).
void ioPosition(double& x, double& y, double& z, double jd);
void europaPosition(double& x, double& y, double& z, double jd);
void ganymedePosition(double& x, double& y, double& z, double jd);
void callistoPosition(double& x, double& y, double& z, double jd);

// Element theories.
void phobosElements(OrbitalElements& el, double jd);
void deimosElements(OrbitalElements& el, double jd);
void mimasElements(OrbitalElements& el, double jd);
void enceladusElements(OrbitalElements& el, double jd);
void tethysElements(OrbitalElements& el, double jd);
void dioneElements(OrbitalElements& el, double jd);
void rheaElements(OrbitalElements& el, double jd);
void titanElements(OrbitalElements& el, double jd);
void hyperionElements(OrbitalElements& el, double jd);
void iapetusElements(OrbitalElements& el, double jd);
void phoebeElements(OrbitalElements& el, double jd);
void mirandaElements(OrbitalElements& el, double jd);
void arielElements(OrbitalElements& el, double jd);
void umbrielElements(OrbitalElements& el, double jd);
void titaniaElements(OrbitalElements& el, double jd);
void oberonElements(OrbitalElements& el, double jd);
void tritonOrbit(OrbitalElements& el, double jd);
void nereidOrbit(OrbitalElements& el, double jd);
void charonOrbit(OrbitalElements& el, double jd);
