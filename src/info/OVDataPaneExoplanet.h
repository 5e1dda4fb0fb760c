#pragma once
// What the exoplanet panes share (OVExoplanetSystemDataViewController, a host
// star with its planets, and OVExoplanetDataViewController, one planet): the
// archive record made ready to aim at and the readers of the kind's facts.
// Values missing or of the wrong type read as absent.

#include <string>

#include "catalogue/SkyObject.h"

// An archive record made ready to aim at: its J2000 place under the six
// position keys (radians), the archive's degrees gone, marked an exoplanet.
ObjectRecord exoplanetAimRecord(const SkyObject& object);

namespace OVDataPaneExoplanet {
// The text, or the fallback when the record has none.
inline std::string textOr(const SkyText& t, const char* fallback = "") { return t.value_or(fallback); }
// The object's exoplanet facts (empty ones for an object of another kind).
inline const ExoplanetFacts& exoplanet(const SkyObject& o) { return o.factsOr<ExoplanetFacts>(); }
}  // namespace OVDataPaneExoplanet
