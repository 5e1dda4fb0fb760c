#pragma once
// Texts the panes and the data fan form from record values.

#include <string>

#include "catalogue/ObjectRecord.h"

namespace OVInfoTexts {

// A galaxy: "dsotype" "gala", else "subClass" "Gxy" (catalogue rows carry
// only the class code).
bool isGalaxy(const ObjectRecord& record);
// The distance of a deep-sky object ("distance" in thousands of light
// years): "..." when unknown (0 or less), galaxies in millions of light
// years ("%d m-LY" from 10 on, else "%.1f m-LY"), others in light years
// ("%d LY" above `wholeAbove`, else "%.1f LY").
std::string dsoDistance(const ObjectRecord& record, double wholeAbove);
// "%2.1f"/"%2.2f" of "mag" (else "visualMag"), "..." when it is 0 or absent.
std::string dsoMagnitude(const ObjectRecord& record, int decimals);
// The NGC row: "ngcID", else "NGC<n>" of "ngc" above 0, else "n/a".
std::string ngcText(const ObjectRecord& record);
// The parallax of a star "distance" light years away: "%f asec", or "unknown".
std::string parallaxText(const ObjectRecord& record);

// A meteor shower's peak rate ("zenithHourlyRates"): "<n> an hour" of a
// whole number, the text of any other value ("variable"), empty when absent.
std::string peakRate(const ObjectRecord& record);

// A star's full spectral class: "spec_class" with the luminosity class of
// "lum_class" when that is not part of it already ("M1 Ia-Iab"); empty when
// neither is known.
std::string starClass(const ObjectRecord& record);
// Whether a star identifier text ("hd_num", "sao_num", "smap_num", "name") is a real one (not
// empty, not "none").
bool hasIdentifier(const ObjectRecord& record, const char* key);

// Facts of the solar-system bodies' rows (texts of published values), each
// with its unit, in metric or imperial units (flag 77); empty when the value
// is absent, the text as it is when it holds no number ("chaotic").
// Diameter from "diameter_miles": "4,212 miles" or "6,779 km" (below 100 to a
// tenth: "14.0 miles", "22.5 km").
std::string bodyDiameter(const ObjectRecord& record, bool metric);
// Surface gravity from "gravity_earth_rel": "0.38 g (3.73 m/s²)" or "(12.2 ft/s²)".
std::string bodyGravity(const ObjectRecord& record, bool metric);
// Mass from "mass_earth_rel": "0.107 Earth masses (6.39×10^23 kg)" or "(1.41×10^24 lb)".
std::string bodyMass(const ObjectRecord& record, bool metric);
// Temperatures of "surface_temp" (Celsius, "-173 to 427 C"): "°C", or converted to "°F".
std::string bodyTemperature(const ObjectRecord& record, bool metric);
// A mean distance from the Sun of `au` astronomical units: "1.524 AU (228 million km)" or
// "(142 million miles)".
std::string sunDistance(double au, bool metric);

}  // namespace OVInfoTexts
