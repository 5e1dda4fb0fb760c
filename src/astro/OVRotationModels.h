#pragma once
// Prime-meridian angles W of the Sun, the Moon, the planets and their
// satellites: a constant plus a daily rate, with periodic terms for some
// bodies, as functions of the Julian date. Radians; the sign is the one the
// 3-D scene turns the body's model by (the Sun, Venus, the Earth, Pluto and
// the Moon come back negated, in (-2 pi, 0]; the others in [0, 2 pi)).
//
// Uranus, Hyperion, Titania, Nereid, Phobos and Deimos have no model (their
// rotation stays 0). The pole directions are not modelled.

double sunRotation(double jd);
double mercuryRotation(double jd);
double venusRotation(double jd);
double earthRotation(double jd);
double marsRotation(double jd);
// Only rotation system 2 of Jupiter and system 1 of Saturn are modelled.
double jupiterRotation(int system, double jd);
double saturnRotation(int system, double jd);
double neptuneRotation(double jd);
double plutoRotation(double jd);
double moonRotation(double jd);
double ioRotation(double jd);
double europaRotation(double jd);
double ganymedeRotation(double jd);
double callistoRotation(double jd);
double mimasRotation(double jd);
double enceladusRotation(double jd);
double tethysRotation(double jd);
double dioneRotation(double jd);
double rheaRotation(double jd);
double titanRotation(double jd);
double iapetusRotation(double jd);
double phoebeRotation(double jd);
double mirandaRotation(double jd);
double arielRotation(double jd);
double umbrielRotation(double jd);
double oberonRotation(double jd);
double tritonRotation(double jd);
double charonRotation(double jd);
