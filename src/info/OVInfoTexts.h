#pragma once
// Texts the panes and the data fan form from a typed record's values.

#include <string>

#include "catalogue/SkyObject.h"

namespace OVInfoTexts {

// The distance of a deep-sky object (thousands of light years): "..." when
// unknown (0 or less), galaxies in millions of light years ("%d m-LY" from 10
// on, else "%.1f m-LY"), others in light years ("%d LY" above `wholeAbove`,
// else "%.1f LY").
std::string dsoDistance(const SkyObject& object, double wholeAbove);
// "%2.1f"/"%2.2f" of the magnitude, "..." when it is 0 or unknown.
std::string dsoMagnitude(const SkyObject& object, int decimals);
// The NGC row: the NGC identifier, else "NGC<n>" of the number above 0, else "n/a".
std::string ngcText(const DeepSkyFacts& facts);
// The parallax of a star at its distance (light years): "%f asec", or "unknown".
std::string parallaxText(const SkyObject& object);

// A meteor shower's peak rate: "<n> an hour" of a whole number, the text of
// any other value ("variable"), empty when absent.
std::string peakRate(const GeneralFacts& facts);

// A star's full spectral class: the spectral class with the luminosity class
// when that is not part of it already ("M1 Ia-Iab"); empty when neither is known.
std::string starClass(const StarFacts& facts);
// Whether a star identifier text (HD, SAO, Skymap, Bayer) is a real one (not
// empty, not "none").
bool hasIdentifier(const SkyText& identifier);

// Facts of the solar-system bodies' rows (texts of published values), each
// with its unit, in metric or imperial units (flag 77); empty when the value
// is absent, the text as it is when it holds no number ("chaotic").
// Diameter from miles: "4,212 miles" or "6,779 km" (below 100 to a
// tenth: "14.0 miles", "22.5 km").
std::string bodyDiameter(const BodyFacts& facts, bool metric);
// Surface gravity, times the Earth's and, worked from the body's own figure in
// m/s², in m/s² or ft/s² to that figure's significant digits: "0.38 g (3.71
// m/s²)" or "(12.2 ft/s²)"; the g alone where the figure is missing.
std::string bodyGravity(const BodyFacts& facts, bool metric);
// Mass from Earth masses: "0.107 Earth masses (6.39×10^23 kg)" or "(1.41×10^24 lb)".
std::string bodyMass(const BodyFacts& facts, bool metric);
// Temperatures (Celsius, "-173 to 427 C"): "°C", or converted to "°F".
std::string bodyTemperature(const BodyFacts& facts, bool metric);
// A mean distance from the Sun of `au` astronomical units: "1.524 AU (228 million km)" or
// "(142 million miles)".
std::string sunDistance(double au, bool metric);

}  // namespace OVInfoTexts
