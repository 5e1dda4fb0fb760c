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

}  // namespace OVInfoTexts
